/*
 * Turns each input block into 16-bit samples: the header picks the path, PCM is gathered into
 * whole frames or MPEG audio is decoded, and both paths meet in Resample. Convert must fill the
 * output's rate and channel count before any samples move, because Resample sets up the resampler
 * from them.
 */
#include "audio_conversion.h"

#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
}

namespace qovaudio {

namespace {

// Frames handed to the resampler per call, so that its output room stays modest.
constexpr size_t kFramesPerStep = 1 << 16;

}  // namespace

// With the resampler cleared, the next Resample finds it not ready and sets it up for the new
// format; samples it still held are lost.
void AudioConversion::SetOutputFormat(int sampleRate, int channels) {
  fixedRate_ = sampleRate;
  fixedChannels_ = channels;
  resampler_.Clear();
}

void AudioConversion::Reset() {
  streamRate_ = 0;
  streamChannels_ = 0;
  haveInput_ = false;
  input_ = {};
  pcm_.Clear();
  decoder_.Reset();
  resampler_.Clear();
}

void AudioConversion::ReportFormat(ConvertedAudio* out) const {
  out->sampleRate = fixedRate_ ? fixedRate_ : streamRate_;
  out->channels = fixedChannels_ ? fixedChannels_ : streamChannels_;
}

HRESULT AudioConversion::Resample(const AudioLayout& layout, const uint8_t* const* planes, int frames,
                                  ConvertedAudio* out) {
  // Compared for each run of frames, so a decoded stream that changes rate midway also gets a new
  // setup. Draining first keeps the old layout's tail ahead of the new samples.
  if (!resampler_.ready() || !(resampler_.input() == layout)) {
    HRESULT hr = resampler_.Drain(&out->samples);
    if (FAILED(hr)) return hr;
    hr = resampler_.SetUp(layout, out->sampleRate, out->channels);
    if (FAILED(hr)) return hr;
  }
  return resampler_.Convert(planes, frames, &out->samples);
}

HRESULT AudioConversion::ConvertPcm(const InputFormat& format, const uint8_t* data, size_t size,
                                    ConvertedAudio* out) {
  HRESULT hr = pcm_.Take(format, data, size);
  if (FAILED(hr)) return hr;
  const AudioLayout layout{pcm_.sampleFormat(), format.sampleRate, format.channels, format.channelMask};
  // Uses the sample size after widening: 24-bit stereo takes 4 × 2 = 8 bytes here, not the
  // header's 6.
  const size_t frameBytes = static_cast<size_t>(av_get_bytes_per_sample(pcm_.sampleFormat())) * format.channels;
  // For example, 150000 frames go in as 65536, 65536 and 18928.
  for (size_t done = 0; done < pcm_.frameCount();) {
    const size_t step = std::min(kFramesPerStep, pcm_.frameCount() - done);
    const uint8_t* plane = pcm_.frames() + done * frameBytes;
    hr = Resample(layout, &plane, static_cast<int>(step), out);
    if (FAILED(hr)) return hr;
    done += step;
  }
  return S_OK;
}

HRESULT AudioConversion::ConvertDecodedFrame(const AVFrame& frame, ConvertedAudio* out) {
  // The union holds a speaker mask only in native order; 0 selects the default layout for the
  // count.
  const uint64_t mask = frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame.ch_layout.u.mask : 0;
  const AudioLayout layout{static_cast<AVSampleFormat>(frame.format), frame.sample_rate,
                           frame.ch_layout.nb_channels, mask};
  return Resample(layout, frame.extended_data, frame.nb_samples, out);
}

HRESULT AudioConversion::Convert(const uint8_t* block, size_t size, ConvertedAudio* out) {
  InputFormat format;
  size_t headerSize = 0;
  HRESULT hr = ReadInputHeader(block, size, &format, &headerSize);
  if (FAILED(hr)) return hr;
  if (haveInput_ && !(format == input_)) {
    // A new input stream: its bytes do not continue the old one's cut frame or bit reservoir.
    pcm_.Clear();
    decoder_.Reset();
  }
  // Only the first block after a Reset sets these, so a 48000 Hz block following a 44100 Hz one
  // still comes out at 44100 when no format is fixed.
  if (!haveInput_) {
    streamRate_ = format.sampleRate;
    streamChannels_ = format.channels;
  }
  haveInput_ = true;
  input_ = format;
  ReportFormat(out);

  const uint8_t* data = block + headerSize;
  const size_t dataSize = size - headerSize;
  if (format.encoding != InputEncoding::kMpegAudio) return ConvertPcm(format, data, dataSize, out);
  return decoder_.Feed(data, dataSize, [this, out](const AVFrame& frame) { return ConvertDecodedFrame(frame, out); });
}

HRESULT AudioConversion::Flush(ConvertedAudio* out) {
  ReportFormat(out);
  const HRESULT hr = resampler_.Drain(&out->samples);
  // Comes after the drain and the format report, since it clears what both read; it runs even when
  // the drain failed.
  Reset();
  return hr;
}

}  // namespace qovaudio
