// Building the custom profile: an empty version 9 profile of a profile manager of its own, the
// video stream and the audio stream the settings ask for, then the profile's document text,
// read back for the numbers a WMVFile reports.
#include "custom_profile.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <vector>

#include "stream_config_helpers.h"
#include "wmf_profile_manager.h"

namespace qovwmv {

namespace {

// VBR modes of NewCodecVideoStream by "VideoModeIndex": one pass with a quality, two passes
// with a peak bitrate and buffer, two passes with neither.
constexpr DWORD kVideoVbrModes[] = {1, 2, 3};

// A position inside a list of `size` entries.
bool Inside(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// Numbers and names the configured stream, then adds it to the profile.
ErrorCode AddNamedStream(IWMProfile* profile, IWMStreamConfig* config, WORD number, const char16_t* name) {
  // Number and name are set before AddStream, so the profile receives a complete configuration.
  // The name matters later too: ReadCustomProfileText recognises the streams by its first five
  // characters. A failure to set either is reported as kMemory, a refusal by AddStream as
  // kCustomProfileRefused.
  if (FAILED(config->SetStreamNumber(number)) || FAILED(config->SetStreamName(name))) return ErrorCode::kMemory;
  return SUCCEEDED(profile->AddStream(config)) ? ErrorCode::kNone : kCustomProfileRefused;
}

// Whether the video settings describe a picture and a frame rate a stream can carry.
bool IsUsableVideoShape(const EncodingSettings& settings, bool uncompressed, WORD bitCount) {
  const int32_t width = settings.videoWidth, height = settings.videoHeight;
  const double rate = settings.videoFrameRate;
  // The frame duration, 10^7 / rate in 100-ns units, is stored as a positive 32-bit number.
  if (!std::isfinite(rate) || rate <= 0.0) return false;
  // A rate of 25 gives 400000 units and passes. A rate of 20000000 gives 0.5, below one unit, and
  // 0.004 gives 2500000000, beyond 2^31 - 1; both are refused. The division is reached only with a
  // finite rate above 0.
  const double frameDuration = 10000000.0 / rate;
  if (frameDuration < 1.0 || frameDuration >= 2147483648.0) return false;
  if (!uncompressed)
    return width >= kMinCodecVideoSide && width <= kMaxCodecVideoSide && height >= kMinCodecVideoSide &&
           height <= kMaxCodecVideoSide;
  if (width <= 0 || height <= 0 || width > kMaxRawVideoSide || height > kMaxRawVideoSide) return false;
  // Computed in double, so the product cannot wrap before it is compared. For 24 bits at 1920 x
  // 1080, 25 frames per second need 1244160000 bit/s and fit, while 100 frames per second need
  // 4976640000 and are refused.
  const double bitrate = static_cast<double>(bitCount) * width * height * rate;
  return bitrate <= static_cast<double>(std::numeric_limits<uint32_t>::max());
}

// Position 0 of the catalogue stands for uncompressed video, built from a raw format index; later
// positions go through the codec builder. The shape is checked before either builder runs, so a
// bad size or rate is reported as kInvalidArgument and not as kCustomProfileRefused.
ErrorCode AddVideoStream(const EncodingSettings& settings, const CodecCatalog& catalog, IWMProfile* profile) {
  const int32_t codec = settings.currentVideoCodec;
  if (!Inside(codec, catalog.videoCodecs.size())) return kCustomProfileRefused;
  const auto language = static_cast<LCID>(settings.videoLanguage);
  ComPtr<IWMStreamConfig> config;
  HRESULT built = S_OK;
  if (codec == 0) {
    GUID subtype{};
    DWORD compression = 0;
    WORD bitCount = 0;
    if (FAILED(RawVideoFormatAt(static_cast<DWORD>(settings.videoFormat), &subtype, &compression, &bitCount)))
      return kCustomProfileRefused;
    if (!IsUsableVideoShape(settings, true, bitCount)) return ErrorCode::kInvalidArgument;
    built = NewRawVideoStream(config.ReleaseAndGetAddressOf(), profile, subtype, compression, bitCount, nullptr, 0,
                              settings.videoWidth, settings.videoHeight, settings.videoFrameRate, language);
  } else {
    DWORD mode = 0;
    if (settings.videoIsVBR != VARIANT_FALSE) {
      // The mode index is checked only when VBR is on; without VBR the mode stays 0 and any stored
      // index is ignored. Index 1, for example, selects mode 2, and index 3 is refused.
      if (!Inside(settings.videoModeIndex, std::size(kVideoVbrModes))) return kCustomProfileRefused;
      mode = kVideoVbrModes[settings.videoModeIndex];
    }
    if (!IsUsableVideoShape(settings, false, 0)) return ErrorCode::kInvalidArgument;
    const CVideoCodecInfo& entry = *catalog.videoCodecs[static_cast<size_t>(codec)];
    // The builder takes a codec index one lower than codecNumber: an entry with codecNumber 5 is
    // passed as 4.
    built = NewCodecVideoStream(
        config.ReleaseAndGetAddressOf(), catalog.codecInfo.Get(), profile, static_cast<DWORD>(entry.codecNumber - 1),
        static_cast<DWORD>(settings.videoBitrate), static_cast<DWORD>(settings.videoBufferWindow), settings.videoWidth,
        settings.videoHeight, settings.videoFrameRate, static_cast<DWORD>(settings.videoQuality),
        static_cast<DWORD>(settings.videoKeyInterval), settings.videoIsVBR == VARIANT_TRUE, mode,
        static_cast<DWORD>(settings.videoVBRQuality), static_cast<DWORD>(settings.videoMaxBitrate),
        static_cast<DWORD>(settings.videoMaxBuffer), language);
  }
  // A builder that reports success but leaves no configuration counts as failed, since
  // AddNamedStream dereferences it.
  if (FAILED(built) || !config) return kCustomProfileRefused;
  return AddNamedStream(profile, config.Get(), kCustomVideoStreamNumber, kCustomVideoStreamName);
}

ErrorCode AddAudioStream(const EncodingSettings& settings, const CodecCatalog& catalog, IWMProfile* profile,
                         WORD streamNumber) {
  const int32_t codec = settings.currentAudioCodec;
  if (!Inside(codec, catalog.audioCodecs.size())) return kCustomProfileRefused;
  const CAudioCodecFormats& entry = *catalog.audioCodecs[static_cast<size_t>(codec)];
  // Two indexes are in play: currentAudioFormat is a position in this codec's format list, while
  // the formatIndex found in that entry is the number the stream builders work with. Only the
  // position is checked against the list.
  if (!Inside(settings.currentAudioFormat, entry.formats.size())) return kCustomProfileRefused;
  const AudioFormatEntry& format = entry.formats[static_cast<size_t>(settings.currentAudioFormat)];
  const auto language = static_cast<LCID>(settings.audioLanguage);
  ComPtr<IWMStreamConfig> config;
  HRESULT built = S_OK;
  if (codec == 0) {
    DWORD rate = 0;
    WORD channels = 0, bits = 0;
    if (FAILED(RawAudioFormatAt(static_cast<DWORD>(format.formatIndex), &rate, &channels, &bits)))
      return kCustomProfileRefused;
    built = NewRawAudioStream(config.ReleaseAndGetAddressOf(), profile, rate, channels, bits, language);
  } else {
    built = NewCodecAudioStream(config.ReleaseAndGetAddressOf(), catalog.codecInfo.Get(), profile,
                                static_cast<DWORD>(settings.audioBufferWindow),
                                static_cast<DWORD>(entry.codecNumber - 1), static_cast<DWORD>(format.formatIndex),
                                format.vbr, static_cast<DWORD>(format.passes), language);
  }
  if (FAILED(built) || !config) return kCustomProfileRefused;
  return AddNamedStream(profile, config.Get(), streamNumber, kCustomAudioStreamName);
}

// The profile's document text, NUL-terminated; empty when the manager cannot write it.
std::vector<WCHAR> SavedText(IWMProfileManager* manager, IWMProfile* profile) {
  // The first call passes no buffer and only asks for the length. The buffer then gets one element
  // more and the second call is told so: a length of 500 gives 501 elements, the last of which is
  // set to NUL whatever the manager wrote.
  DWORD length = 0;
  if (FAILED(manager->SaveProfile(profile, nullptr, &length)) || length == 0) return {};
  std::vector<WCHAR> text(size_t{length} + 1, u'\0');
  length += 1;
  if (FAILED(manager->SaveProfile(profile, text.data(), &length))) return {};
  text.back() = u'\0';
  return text;
}

ErrorCode BuildProfile(const EncodingSettings& settings, const CodecCatalog& catalog, CustomProfile* built) {
  ComPtr<IWMProfileManager> manager;
  if (FAILED(WMCreateProfileManager(manager.ReleaseAndGetAddressOf())) || !manager) return ErrorCode::kMemory;
  ComPtr<IWMProfile> profile;
  if (FAILED(manager->CreateEmptyProfile(WMT_VER_9_0, profile.ReleaseAndGetAddressOf())) || !profile)
    return ErrorCode::kMemory;
  profile->SetDescription(kCustomProfileDescription);  // a profile without it is as good

  const bool withVideo = settings.hasVideo == VARIANT_TRUE;
  if (withVideo)
    if (const ErrorCode code = AddVideoStream(settings, catalog, profile.Get()); code != ErrorCode::kNone) return code;
  if (settings.hasAudio == VARIANT_TRUE) {
    // Audio is stream 2 next to video and stream 1 when it is alone, so numbering starts at 1
    // either way.
    const WORD audioNumber = withVideo ? kCustomVideoStreamNumber + 1 : 1;
    if (const ErrorCode code = AddAudioStream(settings, catalog, profile.Get(), audioNumber); code != ErrorCode::kNone)
      return code;
  }
  if (FAILED(profile->SetName(kCustomProfileName))) return ErrorCode::kMemory;

  // The text is taken only after the streams and the name are in place, because the reported
  // numbers are read from it and not from the settings.
  const std::vector<WCHAR> text = SavedText(manager.Get(), profile.Get());
  if (text.empty()) return ErrorCode::kMemory;
  if (const ErrorCode code = ReadCustomProfileText(text.data(), &built->row); code != ErrorCode::kNone) return code;
  // Moved last, so a profile whose text could not be read back is never handed over.
  built->profile = std::move(profile);
  return ErrorCode::kNone;
}

}  // namespace

ErrorCode BuildCustomProfileFrom(const EncodingSettings& settings, const CodecCatalog& catalog, CustomProfile* out) {
  CustomProfile built;
  ErrorCode code = ErrorCode::kUnexpected;
  try {
    code = BuildProfile(settings, catalog, &built);
  } catch (const std::bad_alloc&) {
    // Allocations such as the text buffer in SavedText can throw; that ends as the same code as
    // the other memory failures.
    code = ErrorCode::kMemory;
  }
  // Nothing of a failed attempt is handed over.
  *out = code == ErrorCode::kNone ? std::move(built) : CustomProfile{};
  return code;
}

}  // namespace qovwmv
