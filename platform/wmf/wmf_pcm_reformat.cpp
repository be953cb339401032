/*
 * Brings 8- or 16-bit PCM to a requested rate, channel count and sample format and queues it in a
 * FIFO of frames. Push and Drain feed the FIFO through Convert, and Pop empties it in whatever
 * amounts the caller wants. Without a resampler, blocks go to the FIFO directly and Drain has
 * nothing to do.
 */
#include "wmf_pcm_reformat.h"

#include <new>
#include <vector>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace wmf {

bool IsWritablePcm(uint32_t rate, uint16_t channels, uint16_t bits) {
  return rate >= 1000 && rate <= 192000 && channels >= 1 && channels <= 8 && (bits == 8 || bits == 16);
}

std::unique_ptr<PcmReformatter> PcmReformatter::Open(const asf::WaveFormat& input, uint32_t rate, uint16_t channels,
                                                     AVSampleFormat format) {
  // The output's sample size is given by `format`, so 16 merely satisfies the bits test and only
  // rate and channels are checked for it.
  if (input.formatTag != 1 || !IsWritablePcm(input.samplesPerSec, input.channels, input.bitsPerSample) ||
      !IsWritablePcm(rate, channels, 16))
    return nullptr;
  std::unique_ptr<PcmReformatter> r(new (std::nothrow) PcmReformatter);
  if (!r) return nullptr;
  r->rate_ = rate;
  r->channels_ = channels;
  r->format_ = format;
  // At least 1, because the check above admits no zero channels and no fewer than 8 bits; Push
  // divides by it.
  r->inputAlign_ = static_cast<size_t>(input.channels) * (input.bitsPerSample / 8);
  const AVSampleFormat inputFormat = input.bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
  if (inputFormat != format || input.samplesPerSec != rate || input.channels != channels) {
    AVChannelLayout in{}, out{};
    av_channel_layout_default(&in, input.channels);
    av_channel_layout_default(&out, channels);
    const int made = swr_alloc_set_opts2(&r->resampler_, &out, format, static_cast<int>(rate), &in, inputFormat,
                                         static_cast<int>(input.samplesPerSec), 0, nullptr);
    // The resampler keeps its own copies of the layouts, so these are released on success and
    // failure alike, before the early return.
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (made < 0 || swr_init(r->resampler_) < 0) return nullptr;
  }
  // 4,096 frames is only the starting size; av_audio_fifo_write enlarges the FIFO when needed.
  r->fifo_ = av_audio_fifo_alloc(format, channels, 4096);
  if (!r->fifo_) return nullptr;
  return r;
}

PcmReformatter::~PcmReformatter() {
  swr_free(&resampler_);
  if (fifo_) av_audio_fifo_free(fifo_);
}

bool PcmReformatter::Convert(const uint8_t* input, int frames) {
  if (!resampler_) {
    // One plane is enough: without a resampler the format equals the input's, which is
    // interleaved.
    void* planes[1] = {const_cast<uint8_t*>(input)};
    return frames == 0 || av_audio_fifo_write(fifo_, planes, frames) == frames;
  }
  // An upper bound that includes frames the resampler has buffered; the number really made comes
  // from swr_convert.
  const int room = swr_get_out_samples(resampler_, frames);
  if (room < 0) return false;
  if (room == 0) return true;
  const bool planar = av_sample_fmt_is_planar(format_);
  const int planeCount = planar ? channels_ : 1;
  // 1,000 frames of 16-bit stereo take one plane of 4,000 bytes when interleaved, or two of 2,000
  // when planar.
  const size_t planeBytes =
      static_cast<size_t>(room) * av_get_bytes_per_sample(format_) * (planar ? 1 : channels_);
  std::vector<std::vector<uint8_t>> storage;
  std::vector<uint8_t*> planes;
  try {
    storage.assign(planeCount, std::vector<uint8_t>(planeBytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (auto& plane : storage) planes.push_back(plane.data());
  const uint8_t* inputs[1] = {input};
  // A null input array asks swr_convert to flush, which is how Drain gets the remaining sound.
  const int made = swr_convert(resampler_, planes.data(), room, input ? inputs : nullptr, frames);
  if (made < 0) return false;
  void** targets = reinterpret_cast<void**>(planes.data());
  return made == 0 || av_audio_fifo_write(fifo_, targets, made) == made;
}

bool PcmReformatter::Push(std::span<const uint8_t> block) {
  // With 4-byte frames, a block of 10 bytes gives 2 frames and its last 2 bytes are dropped, not
  // kept for the next block.
  const int frames = static_cast<int>(block.size() / inputAlign_);
  return frames == 0 || Convert(block.data(), frames);
}

bool PcmReformatter::Drain() { return !resampler_ || Convert(nullptr, 0); }

int PcmReformatter::available() const { return av_audio_fifo_size(fifo_); }

// Returns the number of frames really read, which is below `frames` when fewer are waiting, or a
// negative error; PcmEncoder treats any difference as a failure.
int PcmReformatter::Pop(uint8_t* const* planes, int frames) {
  return av_audio_fifo_read(fifo_, reinterpret_cast<void**>(const_cast<uint8_t**>(planes)), frames);
}

}  // namespace wmf
