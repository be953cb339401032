// Seek, SeekToFrame and SeekToSample: every seek is a seek to a picture of the file. Both readers
// go to the picture's time, what the reads hold is dropped, and every position is set anew.
#include <cmath>

#include "read_arithmetic.h"
#include "wmf_results.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// A count worked out in doubles, truncated toward zero and kept within 32 bits: a target beyond
// them saturates (and so goes to the last picture) instead of wrapping; NaN counts as 0.
int32_t SaturatedCount(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Where a seek goes: a file picture, its start time and the array picture that starts with it.
struct SeekTarget {
  int32_t fileFrame = 0;
  int32_t timeMs = 0;
};

// The target of a seek to picture `frame` (>= 0) of the array (arrayUnits) or of the file, the
// last picture for one past the end. Worked out in doubles, so that a far target or a rate
// that gives no finite time goes to the last picture.
SeekTarget TargetOf(int32_t frame, bool arrayUnits, double arrayRate, double fileRate, int32_t frameCount) {
  const int32_t last = frameCount > 0 ? frameCount - 1 : 0;
  auto lastPicture = [&]() { return SeekTarget{last, SaturatedCount(std::trunc(last / fileRate * 1000.0))}; };
  if (arrayUnits) {
    const double timeMs = std::trunc(frame / arrayRate * 1000.0);
    const double fileFrame = std::trunc(timeMs * fileRate * 0.001);
    if (!(fileFrame < frameCount) || !(timeMs < 2147483648.0)) return lastPicture();
    return SeekTarget{static_cast<int32_t>(fileFrame), static_cast<int32_t>(timeMs)};
  }
  if (frame >= frameCount) return lastPicture();
  return SeekTarget{frame, SaturatedCount(std::trunc(frame / fileRate * 1000.0))};
}

// How far before a seek's time the audio reader starts: the reader may land a block or two after
// the time asked for, and the decoder needs a block before the first it delivers whole. What
// lies before the seek's time is left out by the audio read.
constexpr int32_t kAudioLeadMs = 500;

// True when a reader's result lets the seek go on.
bool Positioned(HRESULT result) { return SUCCEEDED(result) || result == NS_E_NO_MORE_SAMPLES; }

}  // namespace

HRESULT CWMVFile::Seek(LONG timePos) {
  return Locked([&]() -> HRESULT {
    if (!Reading()) return ReportError(ErrorCode::kInvalidOperation);
    const double rate = settings.arrayUnits ? arrays.frameRate : file.sourceFrameRate;
    return Self()->SeekToFrame(SaturatedCount(std::trunc(timePos * rate * 0.001)));
  });
}

HRESULT CWMVFile::SeekToSample(LONG samplePos) {
  return Locked([&]() -> HRESULT {
    if (!Reading() || !file.fileHasAudio) return ReportError(ErrorCode::kInvalidOperation);
    const double sampleRate =
        settings.arrayUnits ? static_cast<double>(arrays.audioFrequency) : static_cast<double>(file.sourceWaveFormat.nSamplesPerSec);
    const double frameRate = settings.arrayUnits ? arrays.frameRate : file.sourceFrameRate;
    const double timeMs = std::trunc(samplePos * 1000.0 / sampleRate);
    return Self()->SeekToFrame(SaturatedCount(std::trunc(timeMs * frameRate * 0.001)));
  });
}

HRESULT CWMVFile::SeekToFrame(LONG framePos) {
  return Locked([&]() -> HRESULT {
    if (!Reading() || !file.fileHasVideo) return ReportError(ErrorCode::kInvalidOperation);
    if (!ReadersPresent()) return ReportError(ErrorCode::kUnexpected);
    const SeekTarget target = TargetOf(framePos < 0 ? 0 : framePos, settings.arrayUnits, arrays.frameRate,
                                       file.sourceFrameRate, file.videoFrameCount);
    // A file that cannot seek goes back to its start and nowhere else: any other target is
    // refused, and nothing changes.
    if (!file.fileSeekable && target.fileFrame != 0) return ReportError(ErrorCode::kInvalidOperation);

    audioRead.DropLeftover();
    if (audioConverter) audioConverter->Reset(kAudioConverterResetAll);
    const int32_t timeMs = target.timeMs;
    const QWORD start = static_cast<QWORD>(timeMs) * RuntimeClock::kUnitsPerMs;

    // The audio first: a failure of the video step leaves it at the new position.
    const int32_t audioStartMs = file.fileSeekable && timeMs > kAudioLeadMs ? timeMs - kAudioLeadMs : 0;
    lastResult = audioReader->SetRange(static_cast<QWORD>(audioStartMs) * RuntimeClock::kUnitsPerMs, 0);
    if (!Positioned(lastResult)) return ReportError(ErrorCode::kFileFormat);
    AudioPosition& audio = audioRead.position();
    audio.audioTimeMs = timeMs;
    audio.audioSamplePos = MulDiv(static_cast<int>(file.sourceWaveFormat.nSamplesPerSec), timeMs, 1000);
    audio.audioAfterSeek = true;

    int32_t reachedMs = timeMs;
    if (file.isMpeg2Video) {
      reachedMs = SeekMpeg2(timeMs);
      if (reachedMs == -1) {
        if (file.fileSeekable) return ReportError(ErrorCode::kFileFormat);
        reachedMs = 0;
      }
    } else {
      lastResult = videoReader->SetRange(start, 0);
      if (!Positioned(lastResult)) return ReportError(ErrorCode::kFileFormat);
    }
    VideoPosition position;
    position.sourceFrameIndex = target.fileFrame;
    position.arrayFrameIndex = SaturatedCount(std::trunc(timeMs * arrays.frameRate * 0.001 + 0.5));
    position.videoTimeMs = timeMs;
    videoRead.Reposition(position, reachedMs);
    return S_OK;
  });
}

}  // namespace qovwmv
