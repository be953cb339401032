// The uncompressed audio path: media objects of a Windows Media Audio or PCM stream are decoded
// with libavcodec and converted with libswresample to 16-bit PCM, channels interleaved, at the
// stream's sample rate and channel count.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "asf_header.h"
#include "asf_media_object.h"
#include "wmf_decoded_sample.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace wmf {

// Sample rates and channel counts the reader decodes.
bool IsDecodableAudioFormat(uint32_t samplesPerSec, uint16_t channels);

class AudioDecodePath {
 public:
  // A decoder for `codec` configured from the stream's wave format; null when libavcodec has
  // none, it cannot be opened, or the rate or channel count is not decodable.
  static std::unique_ptr<AudioDecodePath> Open(AVCodecID codec, const asf::WaveFormat& format);
  ~AudioDecodePath();
  AudioDecodePath(const AudioDecodePath&) = delete;
  AudioDecodePath& operator=(const AudioDecodePath&) = delete;

  // Decodes one media object and appends one block holding all the PCM that came out (nothing
  // when none did). The block's time is the time of the first decoded frame's object, or, when
  // the decoder gives none, the end of the block before; its duration is its sample frames at the
  // stream's rate. A damaged object is skipped. False only when memory ran out.
  bool Decode(const asf::MediaObject& object, std::vector<DecodedSample>& out);
  // At the end of the stream: appends what the decoder still holds.
  bool Drain(std::vector<DecodedSample>& out);
  // Forgets what is in flight (after a seek); the next block's time comes from its object.
  void Reset();

  uint32_t sampleRate() const { return rate_; }
  uint16_t channels() const { return channels_; }

 private:
  AudioDecodePath(AVCodecContext* context, uint32_t rate, uint16_t channels);
  bool ReceiveBlock(int64_t objectTime, std::vector<DecodedSample>& out);
  bool AppendFrame(const AVFrame& frame, std::vector<uint8_t>& pcm);
  bool PrepareResampler(const AVFrame& frame);

  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwrContext* resampler_ = nullptr;
  int resamplerFormat_ = -1, resamplerRate_ = 0, resamplerChannels_ = 0;
  uint64_t resamplerMask_ = 0;
  uint32_t rate_ = 0;
  uint16_t channels_ = 0;
  bool haveNextTime_ = false;
  int64_t blockBase_ = 0;       // time of the last block whose time came from the file
  uint64_t framesSinceBase_ = 0;  // sample frames delivered since then
};

}  // namespace wmf
