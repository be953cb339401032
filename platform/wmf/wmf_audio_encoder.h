// Windows Media Audio streams encoded with libavcodec's WMA version 2 encoder: the input PCM is
// resampled to the codec's rate and channel count when it differs, cut into the encoder's frames
// and each coded packet becomes one object.
#pragma once

#include <memory>

#include "wmf_encoder_session.h"
#include "wmf_pcm_reformat.h"
#include "wmf_stream_encoder.h"


namespace wmf {

class WmaEncoder : public StreamEncoder {
 public:
  // Null when the codec cannot be opened at that rate, channel count and bitrate, or the input
  // cannot be converted.
  static std::unique_ptr<WmaEncoder> Open(const asf::WaveFormat& input, uint32_t rate, uint16_t channels,
                                          uint32_t bitrate);

  HRESULT Write(std::span<const uint8_t> sample, int64_t time, std::vector<EncodedObject>& out) override;
  HRESULT Finish(std::vector<EncodedObject>& out) override;
  void DescribeFormat(asf::MuxStreamInfo& stream) const override;

 private:
  explicit WmaEncoder(const AVCodec* codec) : session_(codec) {}
  HRESULT EncodeFrames(bool last, std::vector<EncodedObject>& out);
  HRESULT Receive(std::vector<EncodedObject>& out);

  EncoderSession session_;
  std::unique_ptr<PcmReformatter> reformatter_;
  bool started_ = false;
  int64_t startTime_ = 0;
  int64_t framesSent_ = 0;
  int64_t samplesTaken_ = 0;  // sample frames of the input encoded
};

}  // namespace wmf
