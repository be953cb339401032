// The properties of IWMVFile: while a file is open for reading they report the file, in every
// other state the selected profile; positions and durations as they stand. With array units on
// (state 1), counts and positions read at the array frame rate and array sample rate.
#include <cmath>
#include <limits>

#include "wmvfile.h"

namespace qovwmv {

namespace {

// A count computed in doubles, truncated toward zero into 32 bits; a value that is no number
// (a rate of 0) reads 0 and one beyond the range saturates.
int32_t TruncatedCount(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// A new copy of name (null for null) into *out; false when the copy cannot be made.
bool CopyName(BSTR name, BSTR* out) {
  *out = nullptr;
  if (!name) return true;
  *out = SysAllocStringLen(name, SysStringLen(name));
  return *out != nullptr;
}

}  // namespace

int32_t CWMVFile::ChannelCodeToCount(int32_t code) {
  switch (code) {
    case 4: return 6;
    case 5: return 7;
    case 6: return 9;
    case 7: return 10;
    case 8: return 12;
    default: return code;
  }
}

int32_t CWMVFile::ChannelCountToCode(int32_t count) {
  switch (count) {
    case 6: return 4;
    case 7: return 5;
    case 9: return 6;
    case 10: return 7;
    case 12: return 8;
    default: return count;
  }
}

HRESULT CWMVFile::get_hasAudio(VARIANT_BOOL* pVal) {
  return LockedGet(pVal, [&] { return state == kFileReading ? fileHasAudio : currentProfile.hasAudio; });
}

HRESULT CWMVFile::put_hasAudio(VARIANT_BOOL /*newVal*/) {
  return Locked([]() -> HRESULT { return S_OK; });
}

HRESULT CWMVFile::get_audioFormatTag(LONG* pVal) { return LockedGet(pVal, [&] { return 0; }); }

HRESULT CWMVFile::get_audioChannels(LONG* pVal) {
  return LockedGet(pVal, [&] { return ChannelCodeToCount(state == kFileReading ? sourceWaveFormat.nChannels : currentProfile.audioChannels); });
}

HRESULT CWMVFile::get_audioFrequency(LONG* pVal) {
  return LockedGet(pVal, [&] { return state == kFileReading ? static_cast<LONG>(sourceWaveFormat.nSamplesPerSec) : currentProfile.audioFrequency; });
}

HRESULT CWMVFile::get_audioBitrate(LONG* pVal) {
  return LockedGet(pVal, [&] { return state == kFileReading ? audioBitrate : currentProfile.audioBitrate; });
}

HRESULT CWMVFile::get_audioCurrentTime(LONG* pVal) { return LockedGet(pVal, [&] { return audioTimeMs; }); }

HRESULT CWMVFile::get_audioCurrentSample(LONG* pVal) {
  return Locked([&]() -> HRESULT {
    if (!pVal) return E_POINTER;
    const INT fileRate = static_cast<INT>(sourceWaveFormat.nSamplesPerSec);
    const bool arrayRate = state == kFileReading && arrayUnits && fileRate != arrayAudioFrequency;
    *pVal = arrayRate ? MulDiv(audioSamplePos, arrayAudioFrequency, fileRate) : audioSamplePos;
    return S_OK;
  });
}

HRESULT CWMVFile::get_audioDuration(LONG* pVal) { return LockedGet(pVal, [&] { return audioDurationMs; }); }

HRESULT CWMVFile::get_audioSamplesCount(LONG* pVal) {
  return Locked([&]() -> HRESULT {
    if (!pVal) return E_POINTER;
    const INT fileRate = static_cast<INT>(sourceWaveFormat.nSamplesPerSec);
    const bool arrayRate = state == kFileReading && arrayUnits && fileRate != arrayAudioFrequency;
    *pVal = arrayRate ? MulDiv(audioSampleCount, arrayAudioFrequency, fileRate) : audioSampleCount;
    return S_OK;
  });
}

HRESULT CWMVFile::get_audioCodecName(BSTR* pVal) {
  return Locked([&]() -> HRESULT {
    if (!pVal) return E_POINTER;
    return CopyName(audioCodecName, pVal) ? S_OK : ReportError(40);
  });
}

HRESULT CWMVFile::get_hasVideo(VARIANT_BOOL* pVal) {
  return LockedGet(pVal, [&] { return state == kFileReading ? fileHasVideo : currentProfile.hasVideo; });
}

HRESULT CWMVFile::put_hasVideo(VARIANT_BOOL /*newVal*/) {
  return Locked([]() -> HRESULT { return S_OK; });
}

HRESULT CWMVFile::get_videoDuration(LONG* pVal) { return LockedGet(pVal, [&] { return videoDurationMs; }); }

HRESULT CWMVFile::get_videoFramesCount(LONG* pVal) {
  return Locked([&]() -> HRESULT {
    if (!pVal) return E_POINTER;
    // Unequal rates include an unordered pair (a NaN).
    const bool arrayRate = state == kFileReading && arrayUnits && !(sourceFrameRate == arrayFrameRate);
    *pVal = arrayRate ? TruncatedCount(videoFrameCount / sourceFrameRate * arrayFrameRate) : videoFrameCount;
    return S_OK;
  });
}

HRESULT CWMVFile::get_videoFrameRate(double* pVal) {
  return LockedGet(pVal, [&] { return state == kFileReading ? sourceFrameRate : currentProfile.videoFrameRate; });
}

HRESULT CWMVFile::get_videoWidth(LONG* pVal) {
  return LockedGet(pVal, [&] { return state == kFileReading ? sourceVideoHeader.biWidth : currentProfile.videoWidth; });
}

HRESULT CWMVFile::get_videoHeight(LONG* pVal) {
  return LockedGet(pVal, [&] { return state == kFileReading ? sourceVideoHeader.biHeight : currentProfile.videoHeight; });
}

HRESULT CWMVFile::get_videoCurrentTime(LONG* pVal) { return LockedGet(pVal, [&] { return videoTimeMs; }); }

HRESULT CWMVFile::get_videoCurrentFrame(LONG* pVal) {
  return Locked([&]() -> HRESULT {
    if (!pVal) return E_POINTER;
    const bool arrayRate = state == kFileReading && arrayUnits && !(sourceFrameRate == arrayFrameRate);
    *pVal = arrayRate ? arrayFrameIndex : sourceFrameIndex;
    return S_OK;
  });
}

HRESULT CWMVFile::get_videoBitrate(LONG* pVal) {
  return LockedGet(pVal, [&] { return state == kFileReading ? videoBitrate : currentProfile.videoBitrate; });
}

HRESULT CWMVFile::get_videoCodecName(BSTR* pVal) {
  return Locked([&]() -> HRESULT {
    if (!pVal) return E_POINTER;
    return CopyName(videoCodecName, pVal) ? S_OK : ReportError(40);
  });
}

HRESULT CWMVFile::GetWMVProfileNum(LONG* pVal) { return LockedGet(pVal, [&] { return profileNumber; }); }

HRESULT CWMVFile::GetWMVProfileCount(LONG* pVal) { return LockedGet(pVal, [&] { return profileCount; }); }

HRESULT CWMVFile::GetWMVProfileName(BSTR* pVal) {
  return Locked([&]() -> HRESULT {
    if (!pVal) return E_POINTER;
    CopyName(profileName, pVal);  // null when it cannot be copied
    return S_OK;
  });
}

HRESULT CWMVFile::IsWMVFileIndexed(VARIANT_BOOL* pVal) { return LockedGet(pVal, [&] { return fileSeekable; }); }

HRESULT CWMVFile::get_InterleavingRate(LONG* pVal) { return LockedGet(pVal, [&] { return interleavingRate; }); }

HRESULT CWMVFile::put_InterleavingRate(LONG newVal) {
  return Locked([&]() -> HRESULT {
    if (newVal == kArrayUnitsOn) {
      arrayUnits = true;
    } else if (newVal == kArrayUnitsOff) {
      arrayUnits = false;
    } else if (newVal >= 0 && newVal <= kMaxInterleavingRate) {
      interleavingRate = newVal;
    }
    return S_OK;
  });
}

HRESULT CWMVFile::get_ResizingMode(LONG* pVal) { return LockedGet(pVal, [&] { return resizingMode; }); }

HRESULT CWMVFile::put_ResizingMode(LONG newVal) {
  return Locked([&]() -> HRESULT {
    const int32_t mode = newVal >= 0 && newVal <= 3 ? newVal : 0;
    resizingMode = mode;
    // Read at every picture: the next scaled picture uses it without ApllySettings.
    frameConverter->resizingMode = mode;
    return S_OK;
  });
}

HRESULT CWMVFile::GetKeyFrameCount(LONG* pVal) { return LockedGet(pVal, [&] { return videoFrameCount; }); }

HRESULT CWMVFile::GetKeyFrameNum(LONG /*keyFrameIndex*/, LONG* pVal) { return LockedGet(pVal, [&] { return -1; }); }

HRESULT CWMVFile::IsKeyFrame(LONG /*nFrame*/, VARIANT_BOOL* pVal) { return LockedGet(pVal, [&] { return VARIANT_TRUE; }); }

}  // namespace qovwmv
