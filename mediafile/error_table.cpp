#include "error_table.h"

#include <array>

#include "qovcom/combase.h"
#include "qovcom/com_ptr.h"
#include "qovcom/errorinfo.h"
#include "qovcom/task_memory.h"
#include "qovwmv/qovwmvfile.h"

namespace qovwmv {

namespace {

constexpr std::array<ErrorRow, 25> kRows = {{
    {0, S_OK, nullptr},
    {1, MakeHResult(0x80040301), u"Busy error."},
    {2, MakeHResult(0x80040302), u"Memory error."},
    {3, MakeHResult(0x80040303), u"File access error."},
    {4, MakeHResult(0x80040304), u"File format error."},
    {5, MakeHResult(0x80040305), u"Video format unsupported."},
    {6, MakeHResult(0x80040306), u"Audio format unsupported."},
    {7, MakeHResult(0x80040307), u"Invalid operation."},
    {8, MakeHResult(0x80040308), u"Invalid argument."},
    {9, MakeHResult(0x80040309), u"Control not installed."},
    {10, MakeHResult(0x8004030A), u"Index out of range."},
    {11, MakeHResult(0x80040401), u"QuickTime container not correct."},
    {12, MakeHResult(0x80040402), u"QuickTime video description not correct."},
    {13, MakeHResult(0x80040403), u"QuickTime audio description not correct."},
    {14, MakeHResult(0x80040404), u"QuickTime audio codec not installed."},
    {15, MakeHResult(0x80040405), u"QuickTime video codec is not installed."},
    {16, MakeHResult(0x80040501), u"AVI container not correct."},
    {17, MakeHResult(0x80040502), u"ACM audio codec is not installed."},
    {18, MakeHResult(0x80040503), u"ACM video codec is not installed."},
    {19, MakeHResult(0x80040601), u"DVD content protected data."},
    {20, MakeHResult(0x80040701), u"Output Driver error."},
    {21, MakeHResult(0x80040702), u"Input Driver error."},
    {22, MakeHResult(0x80040703), u"Mixer Driver error."},
    {23, MakeHResult(0x80040704), u"Aspi Driver error."},
    {24, MakeHResult(0x80040705), u"The stream is closed or unavailable."},
}};

// Every code without a row of its own.
constexpr ErrorRow kDefaultRow = {0xFFFFFFFFu, MakeHResult(0x80040300), u"Unexpected error."};

// The description is copied by the record, so the table's constant text can be handed over.
LPOLESTR Writable(const OLECHAR* text) { return const_cast<LPOLESTR>(text); }

void PublishRecord(const ErrorRow& row) {
  ComPtr<ICreateErrorInfo> record;
  if (FAILED(CreateErrorInfo(record.ReleaseAndGetAddressOf())) || !record) return;
  record->SetGUID(IID_IWMVFile);
  LPOLESTR source = nullptr;
  if (SUCCEEDED(ProgIDFromCLSID(CLSID_WMVFile, &source)) && source) {
    record->SetSource(source);
    CoTaskMemFree(source);
  }
  record->SetDescription(Writable(row.message));
  ComPtr<IErrorInfo> published;
  if (SUCCEEDED(record.As(IID_IErrorInfo, &published))) SetErrorInfo(0, published.Get());
}

}  // namespace

const ErrorRow& LookUpErrorRow(uint32_t code) {
  return code < kRows.size() ? kRows[code] : kDefaultRow;
}

HRESULT ReportError(uint32_t code) {
  const ErrorRow& row = LookUpErrorRow(code);
  if (code == 0) return row.result;
  PublishRecord(row);
  return row.result;
}

}  // namespace qovwmv
