// PCM blocks of the writer's audio input brought to a stream's sample format, rate and channel
// count with libswresample, collected in a FIFO of sample frames; a block already in the
// stream's format goes into the FIFO unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "asf_header.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

struct AVAudioFifo;
struct SwrContext;

namespace wmf {

class PcmReformatter {
 public:
  // Null when the formats cannot be converted (rates or channel counts out of range, input not
  // 8- or 16-bit PCM) or memory runs out.
  static std::unique_ptr<PcmReformatter> Open(const asf::WaveFormat& input, uint32_t rate, uint16_t channels,
                                              AVSampleFormat format);
  ~PcmReformatter();
  PcmReformatter(const PcmReformatter&) = delete;
  PcmReformatter& operator=(const PcmReformatter&) = delete;

  // Converts whole sample frames of `block` (a trailing part of a frame is ignored). False when
  // memory runs out.
  bool Push(std::span<const uint8_t> block);
  // Converts what the resampler still holds.
  bool Drain();
  // Sample frames waiting, and taking `frames` of them into `planes` (one per channel for a
  // planar format, else one).
  int available() const;
  int Pop(uint8_t* const* planes, int frames);

  uint32_t rate() const { return rate_; }
  uint16_t channels() const { return channels_; }
  AVSampleFormat format() const { return format_; }
  size_t inputBlockAlign() const { return inputAlign_; }

 private:
  PcmReformatter() = default;
  bool Convert(const uint8_t* input, int frames);

  SwrContext* resampler_ = nullptr;  // null when the input is already in the stream's format
  AVAudioFifo* fifo_ = nullptr;
  uint32_t rate_ = 0;
  uint16_t channels_ = 0;
  AVSampleFormat format_ = AV_SAMPLE_FMT_NONE;
  size_t inputAlign_ = 0;
};

// Sample rates and channel counts the writer takes.
bool IsWritablePcm(uint32_t rate, uint16_t channels, uint16_t bits);

}  // namespace wmf
