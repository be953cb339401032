// The converter's stream state: blocks of PCM, float or MPEG audio in, 16-bit interleaved PCM
// of one output format out, with the decoder, the resampler and cut frames carried from one
// block to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mpeg_audio_decoder.h"
#include "pcm_input.h"
#include "resampler.h"
#include "wave_format.h"

namespace qovaudio {

// The output of one call: 16-bit samples, channels interleaved, and their format.
struct ConvertedAudio {
  std::vector<int16_t> samples;
  int sampleRate = 0;
  int channels = 0;
};

class AudioConversion {
 public:
  // Fixes the output format for every later output (values checked by the caller) and drops
  // the resampler's state.
  void SetOutputFormat(int sampleRate, int channels);
  // The format fixed by SetOutputFormat; 0 and 0 until then.
  int fixedRate() const { return fixedRate_; }
  int fixedChannels() const { return fixedChannels_; }

  // Converts one block (wave-format header and data) and appends what can be produced to
  // *out, whose format it sets: the fixed one, or else that of the stream's first block. The
  // header's errors are returned before anything changes (see ReadInputHeader); then
  // E_OUTOFMEMORY, or E_FAIL when the decoder or resampler cannot be set up. A block of
  // another format than the last starts a new input stream (the old one's cut frame and
  // decoder state are dropped; what the resampler held comes out first).
  HRESULT Convert(const uint8_t* block, size_t size, ConvertedAudio* out);

  // Appends what the resampler still holds, padding the stream's end, then forgets all input.
  HRESULT Flush(ConvertedAudio* out);

  // Output frames the resampler holds back.
  int64_t PendingFrames() const { return resampler_.PendingOutputFrames(); }

  // Forgets all input: decoder, resampler, cut frames, and the format taken from the stream's
  // first block. The fixed output format stays.
  void Reset();

 private:
  // Resamples frames of layout into out, setting up the resampler first when the layout is
  // new (draining the old one into out).
  HRESULT Resample(const AudioLayout& layout, const uint8_t* const* planes, int frames,
                   ConvertedAudio* out);
  HRESULT ConvertPcm(const InputFormat& format, const uint8_t* data, size_t size, ConvertedAudio* out);
  HRESULT ConvertDecodedFrame(const AVFrame& frame, ConvertedAudio* out);
  void ReportFormat(ConvertedAudio* out) const;

  int fixedRate_ = 0;
  int fixedChannels_ = 0;
  // The output format taken from the stream's first block while none is fixed.
  int streamRate_ = 0;
  int streamChannels_ = 0;
  bool haveInput_ = false;
  InputFormat input_;
  PcmInput pcm_;
  MpegAudioDecoder decoder_;
  Resampler resampler_;
};

}  // namespace qovaudio
