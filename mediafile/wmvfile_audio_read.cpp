// ReadAudio and SkipAudio: the arguments and states the reads need, the interleaving count,
// and bringing the audio level with the video; the reading itself is AudioRead's.
#include <algorithm>

#include "qovcom/safe_array_owner.h"
#include "read_arithmetic.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// The most frames SkipAudio reads at a time.
constexpr LONG kSkipChunkFrames = 1 << 16;

}  // namespace

HRESULT CWMVFile::ReadAudio(LONG nSamples, SAFEARRAY** pAudio) {
  return Locked([&]() -> HRESULT {
    if (!pAudio) return ReportError(ErrorCode::kInvalidArgument);
    *pAudio = nullptr;
    if (nSamples < 0) return ReportError(ErrorCode::kInvalidArgument);
    if (!file.fileHasAudio) return DeliverNothing(VT_I2, pAudio);
    if (!audioConverter) return ReportError(ErrorCode::kNotInstalled);
    if (Reading() && !audioReader) return ReportError(ErrorCode::kUnexpected);
    // Frames of the array format; without a channel there is no frame to cut.
    if (arrays.channelCode <= 0) return ReportError(ErrorCode::kAudioUnsupported);

    int32_t frames = nSamples;
    if (settings.interleavingRate > 0 && frames == 0) {
      const InterleavedRequest request = {
          videoRead.position().arrayFrameIndex,
          settings.interleavingRate,
          audioRead.position().audioSamplePos,
          static_cast<double>(static_cast<uint32_t>(file.sourceWaveFormat.nSamplesPerSec)),
          arrays.audioFrequency,
          arrays.frameRate,
          file.sourceFrameRate,
          file.videoFrameCount,
      };
      if (!InterleavedFrames(request, &frames)) return DeliverNothing(VT_I2, pAudio);
      // A count beyond any array (a rate near 0) cannot be delivered.
      if (frames < 0) return ReportError(ErrorCode::kMemory);
    }

    qovcom::SafeArrayOwner audio;
    const HRESULT hr = audioRead.Read(audioReader.Get(), *audioConverter.Get(), Reading(), frames, &audio);
    *pAudio = audio.Detach();
    return hr;
  });
}

HRESULT CWMVFile::SkipAudio(LONG nSamples) {
  return Locked([&]() -> HRESULT {
    if (!file.fileHasAudio) return S_OK;
    // Reads and throws away `frames` frames, whatever the interleaving rate, in reads of a
    // bounded size so that no count needs an array of its size; the last read's result.
    auto discard = [&](LONG frames) {
      const int32_t savedRate = settings.interleavingRate;
      settings.interleavingRate = 0;
      for (LONG left = frames; left > 0;) {
        const LONG chunk = std::min(left, kSkipChunkFrames);
        qovcom::SafeArrayOwner thrown;
        lastResult = Self()->ReadAudio(chunk, thrown.Out());
        const int64_t channels = arrays.channelCode > 0 ? arrays.channelCode : 1;
        const int64_t got = thrown && thrown.Get()->cDims == 1 ? thrown.Get()->rgsabound[0].cElements / channels : 0;
        // A failure, or the end of the audio.
        if (FAILED(lastResult) || got < chunk) break;
        left -= chunk;
      }
      settings.interleavingRate = savedRate;
      return lastResult;
    };
    if (nSamples > 0) return discard(nSamples);
    if (nSamples != -1) return S_OK;

    // Bring the audio level with the video.
    const VideoPosition& video = videoRead.position();
    const AudioPosition& audio = audioRead.position();
    const double fileSampleRate = static_cast<double>(static_cast<uint32_t>(file.sourceWaveFormat.nSamplesPerSec));
    const double fileFrameRate = file.sourceFrameRate;
    const double arrayFrameRate = arrays.frameRate;
    const double audioSeconds = audio.audioSamplePos / fileSampleRate;
    const double videoSeconds = video.arrayFrameIndex / arrayFrameRate;
    if (audioSeconds > videoSeconds) {
      // Audio ahead: skip pictures one at a time, never the file's last one.
      while (int64_t{video.sourceFrameIndex} < int64_t{file.videoFrameCount} - 1) {
        const int32_t before = video.sourceFrameIndex;
        Self()->SkipVideo(1);
        if (video.videoTimeMs > audio.audioTimeMs || video.sourceFrameIndex == before) break;
      }
    } else if (audioSeconds < videoSeconds) {
      // Audio behind: read up to the video position.
      const bool ratesDiffer = !(fileFrameRate == arrayFrameRate);
      const int32_t behind =
          ratesDiffer && settings.arrayUnits
              ? TruncToInt32(fileSampleRate / arrayFrameRate * video.arrayFrameIndex - audio.audioSamplePos)
              : TruncToInt32(video.sourceFrameIndex / fileFrameRate * fileSampleRate - audio.audioSamplePos);
      if (behind > 0) discard(behind);
    }
    return lastResult;
  });
}

}  // namespace qovwmv
