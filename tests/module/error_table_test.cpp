// The error table of IWMVFile: every code's result and message, the published record's
// identifier and source, and code 0 leaving the thread's record alone.
#include <gtest/gtest.h>

#include <string>

#include "error_table.h"
#include "module_fixture.h"
#include "qovcom/com_ptr.h"
#include "qovcom/errorinfo.h"
#include "qovwmv/qovwmvfile.h"

namespace {

// Codes and results are kept unsigned so that values with the top bit set, such as 0x80040301, fit
// the braces of a row without narrowing; the tests cast them to ErrorCode and HRESULT where they
// are used.
struct ErrorCase {
  uint32_t code;
  uint32_t result;
  const char16_t* message;
};

// A result can't be computed from its code: code 10 gives 0x8004030A, but code 11 starts another
// range at 0x80040401. The last row passes a result value as a code, which must get the default
// row and not that of code 7.
const ErrorCase kErrorTable[] = {
    {1, 0x80040301, u"Busy error."},
    {2, 0x80040302, u"Memory error."},
    {3, 0x80040303, u"File access error."},
    {4, 0x80040304, u"File format error."},
    {5, 0x80040305, u"Video format unsupported."},
    {6, 0x80040306, u"Audio format unsupported."},
    {7, 0x80040307, u"Invalid operation."},
    {8, 0x80040308, u"Invalid argument."},
    {9, 0x80040309, u"Control not installed."},
    {10, 0x8004030A, u"Index out of range."},
    {11, 0x80040401, u"QuickTime container not correct."},
    {12, 0x80040402, u"QuickTime video description not correct."},
    {13, 0x80040403, u"QuickTime audio description not correct."},
    {14, 0x80040404, u"QuickTime audio codec not installed."},
    {15, 0x80040405, u"QuickTime video codec is not installed."},
    {16, 0x80040501, u"AVI container not correct."},
    {17, 0x80040502, u"ACM audio codec is not installed."},
    {18, 0x80040503, u"ACM video codec is not installed."},
    {19, 0x80040601, u"DVD content protected data."},
    {20, 0x80040701, u"Output Driver error."},
    {21, 0x80040702, u"Input Driver error."},
    {22, 0x80040703, u"Mixer Driver error."},
    {23, 0x80040704, u"Aspi Driver error."},
    {24, 0x80040705, u"The stream is closed or unavailable."},
    // No row of their own: the default row.
    {25, 0x80040300, u"Unexpected error."},
    {28, 0x80040300, u"Unexpected error."},
    {40, 0x80040300, u"Unexpected error."},
    {static_cast<uint32_t>(-1), 0x80040300, u"Unexpected error."},
    {0x80040307, 0x80040300, u"Unexpected error."},
};

// The thread's record, taken over (and so cleared); null when there is none.
ComPtr<IErrorInfo> TakeRecord() {
  // GetErrorInfo moves the record out of the thread and leaves the pointer null when there is
  // none, so callers test the pointer and the HRESULT is not needed. A second call without a new
  // report in between returns null.
  ComPtr<IErrorInfo> record;
  GetErrorInfo(0, record.ReleaseAndGetAddressOf());
  return record;
}

// GetDescription hands the caller a string to free, so the text is copied before SysFreeString.
std::u16string Description(IErrorInfo* record) {
  BSTR text = nullptr;
  record->GetDescription(&text);
  std::u16string result = BstrToU16(text);
  SysFreeString(text);
  return result;
}

class ErrorTableTest : public ModuleTest {};

TEST_F(ErrorTableTest, EveryCodeGivesItsResultAndPublishesItsMessage) {
  for (const ErrorCase& c : kErrorTable) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(qovwmv::ReportError(static_cast<qovwmv::ErrorCode>(c.code)), static_cast<HRESULT>(c.result));
    // Taking the record in each round empties the thread, so a code that published nothing would
    // fail here instead of passing on the previous row's record.
    ComPtr<IErrorInfo> record = TakeRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(Description(record.Get()), c.message);
    GUID guid = GUID_NULL;
    ASSERT_EQ(record->GetGUID(&guid), S_OK);
    EXPECT_EQ(guid, IID_IWMVFile);
    // The non-null start value shows that GetHelpFile really wrote null; the 7 in context does the
    // same for the zero below.
    BSTR helpFile = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(record->GetHelpFile(&helpFile), S_OK);
    EXPECT_EQ(helpFile, nullptr);
    DWORD context = 7;
    ASSERT_EQ(record->GetHelpContext(&context), S_OK);
    EXPECT_EQ(context, 0u);
  }
}

TEST_F(ErrorTableTest, CodeZeroSucceedsAndLeavesAnEarlierRecordInPlace) {
  EXPECT_EQ(qovwmv::ReportError(static_cast<qovwmv::ErrorCode>(0)), S_OK);
  // With no earlier record, code 0 must not create one. The second half reports 7 and then 0, and
  // the record of 7 must survive.
  EXPECT_FALSE(TakeRecord());
  EXPECT_EQ(qovwmv::ReportError(static_cast<qovwmv::ErrorCode>(7)), static_cast<HRESULT>(0x80040307));
  EXPECT_EQ(qovwmv::ReportError(static_cast<qovwmv::ErrorCode>(0)), S_OK);
  ComPtr<IErrorInfo> record = TakeRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(Description(record.Get()), u"Invalid operation.");
}

TEST_F(ErrorTableTest, SourceIsTheRegisteredProgrammaticIdentifier) {
  // Before registration there is no programmatic identifier to name.
  EXPECT_EQ(qovwmv::ReportError(static_cast<qovwmv::ErrorCode>(7)), static_cast<HRESULT>(0x80040307));
  ComPtr<IErrorInfo> record = TakeRecord();
  ASSERT_TRUE(record);
  BSTR source = reinterpret_cast<BSTR>(1);
  ASSERT_EQ(record->GetSource(&source), S_OK);
  EXPECT_EQ(source, nullptr);

  // A fresh report follows registration because the first record has already been taken. The
  // source pointer is null by now, so reusing it leaks nothing.
  Register();
  EXPECT_EQ(qovwmv::ReportError(static_cast<qovwmv::ErrorCode>(7)), static_cast<HRESULT>(0x80040307));
  record = TakeRecord();
  ASSERT_TRUE(record);
  ASSERT_EQ(record->GetSource(&source), S_OK);
  EXPECT_EQ(BstrToU16(source), u"QovWMVFile.WMVFile.1");
  SysFreeString(source);
  EXPECT_EQ(Description(record.Get()), u"Invalid operation.");
}

}  // namespace
