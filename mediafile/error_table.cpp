/*
 * Turns the small error codes of the module into an HRESULT and a thread error record. ReportError
 * looks up the row of a code, publishes its message through PublishRecord and returns the row's
 * result. The lookup goes by position in a constant table, with one default row for the values
 * outside it. Publishing is best effort and has no influence on the result returned.
 */
#include "error_table.h"

#include <array>

#include "qovcom/combase.h"
#include "qovcom/com_ptr.h"
#include "qovcom/errorinfo.h"
#include "qovcom/task_memory_owner.h"
#include "qovwmv/qovwmvfile.h"

namespace qovwmv {

namespace {

// Row n must hold code n, because LookUpErrorRow indexes the array and does not compare the code
// member. A row inserted in the middle would shift the results and messages of those after it.
constexpr std::array<ErrorRow, 25> kRows = {{
    {ErrorCode::kNone, S_OK, nullptr},
    {ErrorCode::kBusy, WMVFileResult::Busy, u"Busy error."},
    {ErrorCode::kMemory, WMVFileResult::Memory, u"Memory error."},
    {ErrorCode::kFileAccess, WMVFileResult::FileAccess, u"File access error."},
    {ErrorCode::kFileFormat, WMVFileResult::FileFormat, u"File format error."},
    {ErrorCode::kVideoUnsupported, WMVFileResult::VideoUnsupported, u"Video format unsupported."},
    {ErrorCode::kAudioUnsupported, WMVFileResult::AudioUnsupported, u"Audio format unsupported."},
    {ErrorCode::kInvalidOperation, WMVFileResult::InvalidOperation, u"Invalid operation."},
    {ErrorCode::kInvalidArgument, WMVFileResult::InvalidArgument, u"Invalid argument."},
    {ErrorCode::kNotInstalled, WMVFileResult::NotInstalled, u"Control not installed."},
    {ErrorCode::kIndexOutOfRange, WMVFileResult::IndexOutOfRange, u"Index out of range."},
    {ErrorCode::kQuickTimeContainer, WMVFileResult::QuickTimeContainer, u"QuickTime container not correct."},
    {ErrorCode::kQuickTimeVideoDescription, WMVFileResult::QuickTimeVideoDescription, u"QuickTime video description not correct."},
    {ErrorCode::kQuickTimeAudioDescription, WMVFileResult::QuickTimeAudioDescription, u"QuickTime audio description not correct."},
    {ErrorCode::kQuickTimeAudioCodec, WMVFileResult::QuickTimeAudioCodec, u"QuickTime audio codec not installed."},
    {ErrorCode::kQuickTimeVideoCodec, WMVFileResult::QuickTimeVideoCodec, u"QuickTime video codec is not installed."},
    {ErrorCode::kAviContainer, WMVFileResult::AviContainer, u"AVI container not correct."},
    {ErrorCode::kAcmAudioCodec, WMVFileResult::AcmAudioCodec, u"ACM audio codec is not installed."},
    {ErrorCode::kAcmVideoCodec, WMVFileResult::AcmVideoCodec, u"ACM video codec is not installed."},
    {ErrorCode::kDvdProtected, WMVFileResult::DvdProtected, u"DVD content protected data."},
    {ErrorCode::kOutputDriver, WMVFileResult::OutputDriver, u"Output Driver error."},
    {ErrorCode::kInputDriver, WMVFileResult::InputDriver, u"Input Driver error."},
    {ErrorCode::kMixerDriver, WMVFileResult::MixerDriver, u"Mixer Driver error."},
    {ErrorCode::kAspiDriver, WMVFileResult::AspiDriver, u"Aspi Driver error."},
    {ErrorCode::kStreamUnavailable, WMVFileResult::StreamUnavailable, u"The stream is closed or unavailable."},
}};

// Every code without a row of its own.
constexpr ErrorRow kDefaultRow = {ErrorCode::kUnexpected, WMVFileResult::Unexpected, u"Unexpected error."};

// The description is copied by the record, so the table's constant text can be handed over.
LPOLESTR Writable(const OLECHAR* text) { return const_cast<LPOLESTR>(text); }

// Without a record object there is nothing to publish and the function just returns. A missing
// source is tolerated, and the record goes out with its message alone.
void PublishRecord(const ErrorRow& row) {
  ComPtr<ICreateErrorInfo> record;
  if (FAILED(CreateErrorInfo(record.ReleaseAndGetAddressOf())) || !record) return;
  record->SetGUID(IID_IWMVFile);
  qovcom::TaskMemoryText source;
  if (SUCCEEDED(ProgIDFromCLSID(CLSID_WMVFile, source.Out())) && source.Get()) record->SetSource(source.Get());
  record->SetDescription(Writable(row.message));
  ComPtr<IErrorInfo> published;
  // SetErrorInfo takes its own reference, so both local pointers may be released on return.
  if (SUCCEEDED(record.As(IID_IErrorInfo, &published))) SetErrorInfo(0, published.Get());
}

}  // namespace

const ErrorRow& LookUpErrorRow(ErrorCode code) {
  // The unsigned conversion lets one comparison cover both ends: -1 becomes 4294967295 and gets
  // the default row. So does 28, the code of a refused custom profile, which clients therefore see
  // as "Unexpected error.".
  const auto index = static_cast<uint32_t>(code);
  return index < kRows.size() ? kRows[index] : kDefaultRow;
}

HRESULT ReportError(ErrorCode code) {
  const ErrorRow& row = LookUpErrorRow(code);
  // Returns before publishing, as this row has no message to give.
  if (code == ErrorCode::kNone) return row.result;
  PublishRecord(row);
  return row.result;
}

}  // namespace qovwmv
