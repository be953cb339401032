// PCM written as itself: each input block becomes one object of the stream's PCM format
// (converted first when the input's rate, channels or sample size differ).
#pragma once

#include <memory>

#include "wmf_pcm_reformat.h"
#include "wmf_stream_encoder.h"

namespace wmf {

class PcmEncoder : public StreamEncoder {
 public:
  // Null when the input cannot be brought to the stream's format.
  static std::unique_ptr<PcmEncoder> Open(const asf::WaveFormat& input, const asf::WaveFormat& stored);

  HRESULT Write(std::span<const uint8_t> sample, int64_t time, std::vector<EncodedObject>& out) override;
  HRESULT Finish(std::vector<EncodedObject>& out) override;
  void DescribeFormat(asf::MuxStreamInfo& stream) const override { stream.audio = stored_; }

 private:
  PcmEncoder(std::unique_ptr<PcmReformatter> reformatter, const asf::WaveFormat& stored)
      : reformatter_(std::move(reformatter)), stored_(stored) {}
  HRESULT TakeObject(std::vector<EncodedObject>& out);

  std::unique_ptr<PcmReformatter> reformatter_;
  asf::WaveFormat stored_;
  bool started_ = false;
  int64_t startTime_ = 0;
  uint64_t framesOut_ = 0;  // sample frames stored so far: the next object's time
};

}  // namespace wmf
