// SetWMVProfileNum: a profile of the table (or the custom profile) becomes the writer's, and
// the writer's first audio and first video input formats become the formats the object writes.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "codec_catalog_text.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// The name of the catalogue entry at `index`, "Unknown" outside the list.
template <class Entries>
const OLECHAR* CatalogName(const Entries& entries, int32_t index) {
  const bool inside = index >= 0 && static_cast<size_t>(index) < entries.size() && entries[static_cast<size_t>(index)]->name;
  return inside ? entries[static_cast<size_t>(index)]->name.Get() : u"Unknown";
}

// Where the picture header lies in a VIDEOINFOHEADER.
constexpr size_t kPictureHeaderOffset = offsetof(VIDEOINFOHEADER, bmiHeader);

}  // namespace

HRESULT CWMVFile::SetWMVProfileNum(LONG nProfile) {
  return Locked([&]() -> HRESULT {
    const bool custom = nProfile == kCustomProfileNumber;
    // An empty table is reported before the state.
    if (profileTable.count() == 0 && !custom) return ReportError(ErrorCode::kUnexpected);
    if (state != kFileClosed) return ReportError(ErrorCode::kInvalidOperation);

    if (custom) {
      if (const ErrorCode built = BuildCustomProfile(); built != ErrorCode::kNone) return ReportError(built);
      profileNumber = 0;
      videoCodecName = CatalogString(CatalogName(codecCatalog->videoCodecs, encoding.currentVideoCodec));
      audioCodecName = CatalogString(CatalogName(codecCatalog->audioCodecs, encoding.currentAudioCodec));
      currentProfile = profileTable.custom.values;
    } else {
      profileNumber = std::clamp<int32_t>(nProfile, 1, profileTable.count());
      const ProfileRow& row = profileTable.rows[static_cast<size_t>(profileNumber - 1)];
      lastResult = profileManager->LoadProfileByData(row.profileText.Get(), wmProfile.ReleaseAndGetAddressOf());
      if (FAILED(lastResult) || !wmProfile) return ReportError(ErrorCode::kUnexpected);
      currentProfile = row.values;
      videoCodecName = CatalogString(u"Windows Media Video 9");
      audioCodecName = CatalogString(u"Windows Media Audio 9");
    }
    if (const ErrorCode handed = HandProfileToWriter(); handed != ErrorCode::kNone) return ReportError(handed);
    const ErrorCode taken = TakeWriterInputFormats();
    return taken == ErrorCode::kNone ? S_OK : ReportError(taken);
  });
}

ErrorCode CWMVFile::HandProfileToWriter() {
  if (!wmProfile) return ErrorCode::kUnexpected;
  if (FAILED(lastResult = writer->SetProfile(wmProfile.Get()))) return ErrorCode::kUnexpected;
  // From here on the flags say whether the writer has such an input.
  currentProfile.hasAudio = VARIANT_FALSE;
  currentProfile.hasVideo = VARIANT_FALSE;

  qovcom::BstrOwner name =
      ReadCodecText([&](WCHAR* text, DWORD* length) { return lastResult = wmProfile->GetName(text, length); });
  if (!name) return ErrorCode::kUnexpected;
  profileName = std::move(name);

  // The writer keeps its own reference.
  wmProfile.Reset();
  return ErrorCode::kNone;
}

ErrorCode CWMVFile::TakeWriterInputFormats() {
  DWORD inputCount = 0;
  if (FAILED(lastResult = writer->GetInputCount(&inputCount))) return ErrorCode::kUnexpected;
  for (DWORD input = 0; input < inputCount; ++input) {
    ComPtr<IWMInputMediaProps> props;
    if (FAILED(lastResult = writer->GetInputProps(input, props.ReleaseAndGetAddressOf())) || !props)
      return ErrorCode::kUnexpected;
    GUID majorType{};
    if (FAILED(lastResult = props->GetType(&majorType))) return ErrorCode::kUnexpected;
    DWORD size = 0;
    if (FAILED(lastResult = props->GetMediaType(nullptr, &size))) return ErrorCode::kUnexpected;
    MediaTypeCopy type;
    if (!type.Allocate(size)) return ErrorCode::kUnexpected;
    if (FAILED(lastResult = props->GetMediaType(type.Get(), &size))) return ErrorCode::kUnexpected;

    // Only the first audio input and the first video input count; a format block too short
    // for what is taken from it is refused rather than read past.
    if (majorType == WMMEDIATYPE_Audio && !currentProfile.hasAudio) {
      const uint8_t* format = type.FormatBlock(sizeof(WAVEFORMATEX));
      if (!format) return ErrorCode::kUnexpected;
      std::memcpy(&file.sourceWaveFormat, format, sizeof(WAVEFORMATEX));
      currentProfile.hasAudio = VARIANT_TRUE;
    } else if (majorType == WMMEDIATYPE_Video && !currentProfile.hasVideo) {
      const uint8_t* format = type.FormatBlock(kPictureHeaderOffset + sizeof(BITMAPINFOHEADER));
      if (!format) return ErrorCode::kUnexpected;
      std::memcpy(&file.sourceVideoHeader, format + kPictureHeaderOffset, sizeof(BITMAPINFOHEADER));
      currentProfile.hasVideo = VARIANT_TRUE;
    }
  }
  return ErrorCode::kNone;
}

}  // namespace qovwmv
