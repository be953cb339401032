// The properties of IWMVFile: while a file is open for reading they report the file, in every
// other state the selected profile; positions and durations as they stand. With array units on
// (state 1), counts and positions read at the array frame rate and array sample rate.
#include <cmath>
#include <limits>

#include "qovcom/out_pointer.h"
#include "qovcom/bstr_owner.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// A count computed in doubles, truncated toward zero into 32 bits; a value that is no number
// (a rate of 0) reads 0 and one beyond the range saturates.
int32_t TruncatedCount(double value) {
  // NaN has to be tested first: it fails both comparisons below and would reach the cast, whose
  // result for NaN is undefined in C++.
  if (std::isnan(value)) return 0;
  // The bounds are tested in double before the cast, because converting a double beyond the range
  // of int32_t is undefined too. An infinite value from a division by a zero rate ends here or at
  // the lower bound.
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// A new copy of name (null for null) into *out; false when the copy cannot be made.
bool CopyName(const qovcom::BstrOwner& name, BSTR* out) {
  *out = qovcom::BstrOwner::CopyOf(name.Get()).Detach();
  // A null result is a failure only when there was a name to copy; a null name gives null and
  // counts as success.
  return *out != nullptr || !name;
}

}  // namespace

// Codes 4 to 8 stand for 6, 7, 9, 10 and 12 channels, and other values pass through unchanged.
// ChannelCountToCode holds the same five pairs the other way round, so a change to one table needs
// the same change in the other.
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

// For example, 12 channels become code 8, which ChannelCodeToCount turns back into 12; 1, 2 and 3
// are the same in both forms.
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
  return LockedGet(pVal, [&] { return Reading() ? file.fileHasAudio : currentProfile.hasAudio; });
}

// The value is accepted and ignored with S_OK. The profile's flag is set in SetWMVProfileNum, from
// the inputs the writer turns out to have.
HRESULT CWMVFile::put_hasAudio(VARIANT_BOOL /*newVal*/) {
  return Locked([]() -> HRESULT { return S_OK; });
}

HRESULT CWMVFile::get_audioFormatTag(LONG* pVal) { return LockedGet(pVal, [&] { return 0; }); }

HRESULT CWMVFile::get_audioChannels(LONG* pVal) {
  return LockedGet(pVal, [&] { return ChannelCodeToCount(Reading() ? file.sourceWaveFormat.nChannels : currentProfile.audioChannels); });
}

// The cast keeps the unsigned rate of the wave format from making the whole conditional unsigned.
HRESULT CWMVFile::get_audioFrequency(LONG* pVal) {
  return LockedGet(pVal, [&] { return Reading() ? static_cast<LONG>(file.sourceWaveFormat.nSamplesPerSec) : currentProfile.audioFrequency; });
}

HRESULT CWMVFile::get_audioBitrate(LONG* pVal) {
  return LockedGet(pVal, [&] { return Reading() ? file.audioBitrate : currentProfile.audioBitrate; });
}

HRESULT CWMVFile::get_audioCurrentTime(LONG* pVal) { return LockedGet(pVal, [&] { return audioRead.position().audioTimeMs; }); }

HRESULT CWMVFile::get_audioCurrentSample(LONG* pVal) {
  return Locked([&]() -> HRESULT {
    if (const HRESULT hr = qovcom::ClearOut(pVal); FAILED(hr)) return hr;
    const INT fileRate = static_cast<INT>(file.sourceWaveFormat.nSamplesPerSec);
    // Scaling applies only to an open file with differing rates; otherwise the stored position is
    // returned untouched. MulDiv multiplies in 64 bits and rounds to nearest: position 44100 at
    // 44100 Hz reads 22050 with an array rate of 22050. It returns -1 for a zero file rate or a
    // result beyond 32 bits.
    const bool arrayRate = Reading() && settings.arrayUnits && fileRate != arrays.audioFrequency;
    *pVal = arrayRate ? MulDiv(audioRead.position().audioSamplePos, arrays.audioFrequency, fileRate) : audioRead.position().audioSamplePos;
    return S_OK;
  });
}

HRESULT CWMVFile::get_audioDuration(LONG* pVal) { return LockedGet(pVal, [&] { return file.audioDurationMs; }); }

HRESULT CWMVFile::get_audioSamplesCount(LONG* pVal) {
  return Locked([&]() -> HRESULT {
    if (const HRESULT hr = qovcom::ClearOut(pVal); FAILED(hr)) return hr;
    const INT fileRate = static_cast<INT>(file.sourceWaveFormat.nSamplesPerSec);
    // The same condition as in get_audioCurrentSample, so that position and count are in the same
    // unit and can be compared.
    const bool arrayRate = Reading() && settings.arrayUnits && fileRate != arrays.audioFrequency;
    *pVal = arrayRate ? MulDiv(file.audioSampleCount, arrays.audioFrequency, fileRate) : file.audioSampleCount;
    return S_OK;
  });
}

HRESULT CWMVFile::get_audioCodecName(BSTR* pVal) {
  return Locked([&]() -> HRESULT {
    if (const HRESULT hr = qovcom::ClearOut(pVal); FAILED(hr)) return hr;
    return CopyName(audioCodecName, pVal) ? S_OK : ReportError(ErrorCode::kUnexpected);
  });
}

HRESULT CWMVFile::get_hasVideo(VARIANT_BOOL* pVal) {
  return LockedGet(pVal, [&] { return Reading() ? file.fileHasVideo : currentProfile.hasVideo; });
}

HRESULT CWMVFile::put_hasVideo(VARIANT_BOOL /*newVal*/) {
  return Locked([]() -> HRESULT { return S_OK; });
}

HRESULT CWMVFile::get_videoDuration(LONG* pVal) { return LockedGet(pVal, [&] { return file.videoDurationMs; }); }

// With array units on, 300 frames at 25 per second read 360 at an array rate of 30. The fraction
// is dropped, not rounded: 100 frames at 30 read 83 at 25.
HRESULT CWMVFile::get_videoFramesCount(LONG* pVal) {
  return Locked([&]() -> HRESULT {
    if (const HRESULT hr = qovcom::ClearOut(pVal); FAILED(hr)) return hr;
    // Unequal rates include an unordered pair (a NaN).
    const bool arrayRate = Reading() && settings.arrayUnits && !(file.sourceFrameRate == arrays.frameRate);
    *pVal = arrayRate ? TruncatedCount(file.videoFrameCount / file.sourceFrameRate * arrays.frameRate) : file.videoFrameCount;
    return S_OK;
  });
}

// Array units don't affect this value: an open file reports its own rate, even while counts are
// given at the array rate.
HRESULT CWMVFile::get_videoFrameRate(double* pVal) {
  return LockedGet(pVal, [&] { return Reading() ? file.sourceFrameRate : currentProfile.videoFrameRate; });
}

HRESULT CWMVFile::get_videoWidth(LONG* pVal) {
  return LockedGet(pVal, [&] { return Reading() ? file.sourceVideoHeader.biWidth : currentProfile.videoWidth; });
}

// The sign of biHeight is passed on as it stands; in a bitmap header a negative height means rows
// stored top down.
HRESULT CWMVFile::get_videoHeight(LONG* pVal) {
  return LockedGet(pVal, [&] { return Reading() ? file.sourceVideoHeader.biHeight : currentProfile.videoHeight; });
}

HRESULT CWMVFile::get_videoCurrentTime(LONG* pVal) { return LockedGet(pVal, [&] { return videoRead.position().videoTimeMs; }); }

HRESULT CWMVFile::get_videoCurrentFrame(LONG* pVal) {
  return Locked([&]() -> HRESULT {
    if (const HRESULT hr = qovcom::ClearOut(pVal); FAILED(hr)) return hr;
    // Nothing is converted here: the read position carries both indexes, and SeekToFrame sets
    // both, so this only chooses between them.
    const bool arrayRate = Reading() && settings.arrayUnits && !(file.sourceFrameRate == arrays.frameRate);
    *pVal = arrayRate ? videoRead.position().arrayFrameIndex : videoRead.position().sourceFrameIndex;
    return S_OK;
  });
}

HRESULT CWMVFile::get_videoBitrate(LONG* pVal) {
  return LockedGet(pVal, [&] { return Reading() ? file.videoBitrate : currentProfile.videoBitrate; });
}

HRESULT CWMVFile::get_videoCodecName(BSTR* pVal) {
  return Locked([&]() -> HRESULT {
    if (const HRESULT hr = qovcom::ClearOut(pVal); FAILED(hr)) return hr;
    return CopyName(videoCodecName, pVal) ? S_OK : ReportError(ErrorCode::kUnexpected);
  });
}

// Reads 0 after the custom profile was chosen, otherwise the 1-based table number after clamping.
HRESULT CWMVFile::GetWMVProfileNum(LONG* pVal) { return LockedGet(pVal, [&] { return profileNumber; }); }

HRESULT CWMVFile::GetWMVProfileCount(LONG* pVal) { return LockedGet(pVal, [&] { return profileTable.count(); }); }

// Unlike the codec names, a failed copy still returns S_OK, so a caller must be ready for null.
HRESULT CWMVFile::GetWMVProfileName(BSTR* pVal) {
  return Locked([&]() -> HRESULT {
    if (const HRESULT hr = qovcom::ClearOut(pVal); FAILED(hr)) return hr;
    CopyName(profileName, pVal);  // null when it cannot be copied
    return S_OK;
  });
}

// This flag also governs SeekToFrame, which refuses any target but picture 0 when it is false.
HRESULT CWMVFile::IsWMVFileIndexed(VARIANT_BOOL* pVal) { return LockedGet(pVal, [&] { return file.fileSeekable; }); }

HRESULT CWMVFile::get_InterleavingRate(LONG* pVal) { return LockedGet(pVal, [&] { return settings.interleavingRate; }); }

// One property carries two settings: two special values switch array units and leave the rate
// alone, and 0 to kMaxInterleavingRate sets the rate. Anything else changes nothing and still
// returns S_OK. The getter returns only the rate.
HRESULT CWMVFile::put_InterleavingRate(LONG newVal) {
  return Locked([&]() -> HRESULT {
    if (newVal == kArrayUnitsOn) {
      settings.arrayUnits = true;
    } else if (newVal == kArrayUnitsOff) {
      settings.arrayUnits = false;
    } else if (newVal >= 0 && newVal <= kMaxInterleavingRate) {
      settings.interleavingRate = newVal;
    }
    return S_OK;
  });
}

HRESULT CWMVFile::get_ResizingMode(LONG* pVal) { return LockedGet(pVal, [&] { return settings.resizingMode; }); }

HRESULT CWMVFile::put_ResizingMode(LONG newVal) {
  return Locked([&]() -> HRESULT {
    // A mode outside 0 to 3 is stored as 0 instead of being refused, so -1 and 4 both read back as
    // 0.
    const int32_t mode = newVal >= 0 && newVal <= 3 ? newVal : 0;
    settings.resizingMode = mode;
    // The held picture keeps the bytes it was delivered with.
    if (Reading()) videoRead.KeepHeldPicture(*frameConverter);
    // Read at every picture: the next scaled picture uses it without ApllySettings.
    frameConverter->resizingMode = mode;
    return S_OK;
  });
}

// Every picture counts as a key frame, in agreement with IsKeyFrame. The count stays in file
// frames even with array units on.
HRESULT CWMVFile::GetKeyFrameCount(LONG* pVal) { return LockedGet(pVal, [&] { return file.videoFrameCount; }); }

// The index is ignored and the answer is -1 for each one, so key frame positions can't be listed
// through this method.
HRESULT CWMVFile::GetKeyFrameNum(LONG /*keyFrameIndex*/, LONG* pVal) { return LockedGet(pVal, [&] { return -1; }); }

HRESULT CWMVFile::IsKeyFrame(LONG /*nFrame*/, VARIANT_BOOL* pVal) { return LockedGet(pVal, [&] { return VARIANT_TRUE; }); }

}  // namespace qovwmv
