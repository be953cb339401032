// SetVideoArrayFormat and SetAudioArrayFormat: the size and rate of the client's picture arrays
// and the rate and channels of its audio arrays. While reading they reconfigure the converter's
// target side and the AudioConverter, while writing the converter's source side; closed, they
// only store. A value that no array or converter can take is refused with nothing changed.
#include <cmath>

#include "picture_arrays.h"
#include "read_arithmetic.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// The sample rates and channel codes the AudioConverter makes.
constexpr LONG kMinArraySampleRate = 1000;
constexpr LONG kMaxArraySampleRate = 384000;
constexpr int32_t kMaxArrayChannels = 8;

bool ArrayRateUsable(double rate) { return std::isfinite(rate) && rate > 0.0; }

}  // namespace

HRESULT CWMVFile::SetVideoArrayFormat(LONG Width, LONG Height, double frameRate) {
  return Locked([&]() -> HRESULT {
    if (Reading() && videoRead.position().sourceFrameIndex != 0) return ReportError(ErrorCode::kInvalidOperation);
    // A picture no array can hold, or a rate that gives no picture times.
    if (Width <= 0 || Height <= 0 || !PictureSizeFits(Width, Height) || !ArrayRateUsable(frameRate))
      return ReportError(ErrorCode::kInvalidArgument);
    frameconv::CFrameConverter& converter = *frameConverter;

    if (Reading()) {
      // The new arrays first: when one cannot be made, the old format stays whole.
      const frameconv::FrameFormat previous = converter.targetFormat;
      converter.targetFormat.width = Width;
      converter.targetFormat.height = Height;
      SetDefaultStrides(converter.targetFormat);
      if (!videoRead.CreateFrameArrays(converter)) {
        converter.targetFormat = previous;
        videoRead.CreateFrameArrays(converter);
        converter.ApllySettings();
        return ReportError(ErrorCode::kMemory);
      }
      converter.ApllySettings();
      videoRead.held().heldEndMs = 0;
    } else if (state == kFileWriting) {
      // The pictures already written count again at the new rate.
      writing.clientFrameCount =
          TruncToInt32(videoRead.position().sourceFrameIndex / file.sourceFrameRate * frameRate);
      converter.sourceFormat.width = Width;
      converter.sourceFormat.height = Height;
      SetDefaultStrides(converter.sourceFormat);
      converter.ApllySettings();
    }
    arrays.width = Width;
    arrays.height = Height;
    arrays.frameRate = frameRate;
    return S_OK;
  });
}

HRESULT CWMVFile::SetAudioArrayFormat(LONG Frequency, LONG Channels) {
  return Locked([&]() -> HRESULT {
    if (state == kFileWriting) return ReportError(ErrorCode::kInvalidOperation);
    if (Reading() && videoRead.position().sourceFrameIndex != 0) return ReportError(ErrorCode::kInvalidOperation);
    if (!audioConverter) return ReportError(ErrorCode::kNotInstalled);
    // The converter is given the channel code the arrays are laid out by, so that the two agree.
    const int32_t channelCode = ChannelCountToCode(Channels);
    if (Frequency < kMinArraySampleRate || Frequency > kMaxArraySampleRate || channelCode < 1 ||
        channelCode > kMaxArrayChannels)
      return ReportError(ErrorCode::kInvalidArgument);

    if (Reading()) {
      lastResult = audioConverter->SetOutputFormat(Frequency, channelCode, 16, 0);
      if (FAILED(lastResult)) return lastResult;
      arrays.audioFrequency = Frequency;
      arrays.channelCode = channelCode;
      // What was read in the old format is not delivered in the new one.
      audioRead.DropLeftover();
      lastResult = audioConverter->Reset(kAudioConverterResetAll);
      return FAILED(lastResult) ? lastResult : S_OK;
    }
    arrays.audioFrequency = Frequency;
    arrays.channelCode = channelCode;
    // Closed: the PCM input format of the next file written.
    WAVEFORMATEX& wave = file.sourceWaveFormat;
    wave = WAVEFORMATEX{};
    wave.wFormatTag = 1;
    wave.nChannels = static_cast<WORD>(channelCode);
    wave.nSamplesPerSec = static_cast<DWORD>(Frequency);
    wave.nAvgBytesPerSec = static_cast<DWORD>(2 * channelCode * Frequency);
    wave.nBlockAlign = static_cast<WORD>(2 * channelCode);
    wave.wBitsPerSample = 16;
    return S_OK;
  });
}

}  // namespace qovwmv
