// Sample-rate, channel-layout and sample-format conversion to 16-bit interleaved PCM, over
// libswresample. The state is kept between calls, so that the joined outputs of a stream are
// the converted stream whatever sizes its pieces have.
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include "qovcom/hresult.h"

struct SwrContext;

namespace qovaudio {

// The layout of one side of the conversion.
struct AudioLayout {
  AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
  int sampleRate = 0;
  int channels = 0;
  uint64_t channelMask = 0;  // speaker positions; 0 for the default layout of the count
  bool operator==(const AudioLayout&) const = default;
};

class Resampler {
 public:
  Resampler() = default;
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;
  ~Resampler();

  // Whether a conversion is set up.
  bool ready() const { return context_ != nullptr; }
  // The input layout of the conversion set up.
  const AudioLayout& input() const { return input_; }

  // Sets up a conversion from input to 16-bit interleaved samples at outputRate with
  // outputChannels (default layout), dropping the state of an earlier one. E_OUTOFMEMORY, or
  // E_FAIL when the library refuses the layouts.
  HRESULT SetUp(const AudioLayout& input, int outputRate, int outputChannels);

  // Converts frames input sample frames (planes: one pointer per channel for a planar format,
  // else one) and appends every output frame that can be produced to *out. E_FAIL when the
  // library fails, E_OUTOFMEMORY; nothing is appended then.
  HRESULT Convert(const uint8_t* const* planes, int frames, std::vector<int16_t>* out);

  // Appends what the conversion still holds back, padding the stream's end, and drops the
  // conversion. Nothing to do when none is set up.
  HRESULT Drain(std::vector<int16_t>* out);

  // Output sample frames held back at the moment (0 when none is set up).
  int64_t PendingOutputFrames() const;

  // Drops the conversion and its state.
  void Clear();

 private:
  // Runs one swr_convert call into room appended to *out (planes null: drain); *made output
  // frames were appended.
  HRESULT Run(const uint8_t* const* planes, int frames, std::vector<int16_t>* out, int* made);

  SwrContext* context_ = nullptr;
  AudioLayout input_;
  int outputRate_ = 0;
  int outputChannels_ = 0;
};

}  // namespace qovaudio
