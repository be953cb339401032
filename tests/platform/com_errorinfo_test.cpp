// Error records: building and reading a record, the per-thread slot, reference balance.
#include <gtest/gtest.h>

#include <thread>

#include "qovcom/errorinfo.h"

namespace {

// {8A8B9C9D-0001-0002-0304-05060708090A}
constexpr GUID kSomeInterface = {0x8A8B9C9D, 0x0001, 0x0002, {3, 4, 5, 6, 7, 8, 9, 10}};

// An IErrorInfo that only counts references, to see what the thread slot holds.
class CountingErrorInfo : public IErrorInfo {
 public:
  // Refuses every interface, so no reference can be gained this way and the count moves only
  // through AddRef and Release.
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Never deletes, so the count can still be read after the slot has let go; the objects are
  // locals of the tests.
  ULONG Release() override { return --refs; }
  HRESULT GetGUID(GUID*) override { return E_NOTIMPL; }
  HRESULT GetSource(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetDescription(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetHelpFile(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetHelpContext(DWORD*) override { return E_NOTIMPL; }
  // Starts at 1 for the test's own reference. A count of 2 means the slot holds the record and 1
  // means it does not.
  ULONG refs = 1;
};

// Clears the thread's record before and after each test.
class ErrorInfoTest : public testing::Test {
 protected:
  void SetUp() override { SetErrorInfo(0, nullptr); }
  void TearDown() override { SetErrorInfo(0, nullptr); }
};

// Returns one reference that the caller must release. The two interfaces belong to the same
// object, so releasing create leaves the one held through record.
IErrorInfo* BuildRecord(const char16_t* description) {
  ICreateErrorInfo* create = nullptr;
  EXPECT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetGUID(kSomeInterface);
  create->SetSource(const_cast<LPOLESTR>(u"QovWMVFile.WMVFile.1"));
  create->SetDescription(const_cast<LPOLESTR>(description));
  create->SetHelpContext(7);
  IErrorInfo* record = nullptr;
  EXPECT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&record)), S_OK);
  create->Release();
  return record;
}

TEST_F(ErrorInfoTest, RecordKeepsWhatWasSet) {
  IErrorInfo* record = BuildRecord(u"Invalid operation.");
  GUID guid = GUID_NULL;
  ASSERT_EQ(record->GetGUID(&guid), S_OK);
  EXPECT_EQ(guid, kSomeInterface);
  BSTR text = nullptr;
  ASSERT_EQ(record->GetDescription(&text), S_OK);
  EXPECT_EQ(BstrToUtf8(text), "Invalid operation.");
  SysFreeString(text);
  ASSERT_EQ(record->GetSource(&text), S_OK);
  EXPECT_EQ(BstrToUtf8(text), "QovWMVFile.WMVFile.1");
  SysFreeString(text);
  ASSERT_EQ(record->GetHelpFile(&text), S_OK);
  EXPECT_EQ(text, nullptr);  // never set
  DWORD context = 0;
  ASSERT_EQ(record->GetHelpContext(&context), S_OK);
  EXPECT_EQ(context, 7u);
  EXPECT_EQ(record->GetDescription(nullptr), E_INVALIDARG);
  EXPECT_EQ(record->GetGUID(nullptr), E_INVALIDARG);

  // Both interfaces lead to the same record; others are refused.
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(record->QueryInterface(IID_ICreateErrorInfo, reinterpret_cast<void**>(&create)), S_OK);
  // A null description clears the text, and reading it back through the other interface shows that
  // both share one state.
  ASSERT_EQ(create->SetDescription(nullptr), S_OK);
  ASSERT_EQ(record->GetDescription(&text), S_OK);
  EXPECT_EQ(text, nullptr);
  create->Release();
  // Points at something valid beforehand, to prove that a refused query sets the pointer to null.
  void* other = &context;
  EXPECT_EQ(record->QueryInterface(IID_ISupportErrorInfo, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // Zero means that no earlier call on the record kept a reference.
  EXPECT_EQ(record->Release(), 0u);
}

TEST_F(ErrorInfoTest, GetHandsTheRecordOverAndClearsIt) {
  // A non-null pointer that is never followed; it only shows that GetErrorInfo overwrites it with
  // null when the slot is empty.
  IErrorInfo* none = reinterpret_cast<IErrorInfo*>(this);
  EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
  EXPECT_EQ(none, nullptr);

  IErrorInfo* record = BuildRecord(u"Unexpected error.");
  ASSERT_EQ(SetErrorInfo(0, record), S_OK);
  IErrorInfo* got = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  EXPECT_EQ(got, record);
  // The first read moved the slot's reference to got, so a second one finds nothing.
  EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
  got->Release();
  // Two references were out, one from BuildRecord and one handed over by the slot; this is the
  // last.
  EXPECT_EQ(record->Release(), 0u);
}

TEST_F(ErrorInfoTest, SlotBalancesReferences) {
  CountingErrorInfo first, second;
  ASSERT_EQ(SetErrorInfo(0, &first), S_OK);
  EXPECT_EQ(first.refs, 2u);
  ASSERT_EQ(SetErrorInfo(0, &second), S_OK);  // replacing releases the previous record
  EXPECT_EQ(first.refs, 1u);
  EXPECT_EQ(second.refs, 2u);
  ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);
  EXPECT_EQ(second.refs, 1u);
  // Setting the record already held keeps one reference for the slot.
  ASSERT_EQ(SetErrorInfo(0, &first), S_OK);
  // Without a release of the old reference the count would be 3 after this call.
  ASSERT_EQ(SetErrorInfo(0, &first), S_OK);
  EXPECT_EQ(first.refs, 2u);
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(first.refs, 1u);
}

TEST_F(ErrorInfoTest, RecordsBelongToTheirThread) {
  CountingErrorInfo mine, theirs;
  ASSERT_EQ(SetErrorInfo(0, &mine), S_OK);
  // Starts as S_OK, so the S_FALSE expected below can only come from the other thread.
  HRESULT seenByOther = S_OK;
  std::thread other([&] {
    IErrorInfo* got = nullptr;
    seenByOther = GetErrorInfo(0, &got);
    SetErrorInfo(0, &theirs);  // left in place: released when the thread ends
  });
  // Both checks that follow need the thread to have ended: seenByOther is written there, and the
  // slot's reference on theirs is dropped at its exit.
  other.join();
  EXPECT_EQ(seenByOther, S_FALSE);
  EXPECT_EQ(theirs.refs, 1u);
  IErrorInfo* got = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  // The other thread's read and write left this thread's slot as it was.
  EXPECT_EQ(got, &mine);
  got->Release();
  EXPECT_EQ(mine.refs, 1u);
}

TEST_F(ErrorInfoTest, RefusesBadArguments) {
  CountingErrorInfo record;
  // The first parameter is reserved and must be 0. The count checked next shows that a refused
  // call takes no reference.
  EXPECT_EQ(SetErrorInfo(1, &record), E_INVALIDARG);
  EXPECT_EQ(record.refs, 1u);
  IErrorInfo* got = nullptr;
  EXPECT_EQ(GetErrorInfo(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(GetErrorInfo(1, &got), E_INVALIDARG);
  EXPECT_EQ(CreateErrorInfo(nullptr), E_INVALIDARG);
}

}  // namespace
