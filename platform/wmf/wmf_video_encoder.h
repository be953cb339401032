// Windows Media Video streams (version 7 or 8) encoded with libavcodec: each input picture
// (bottom-up RGB24, or 4:2:0) is converted with libyuv into the encoder's 4:2:0 frame; the
// bitrate and buffer window drive its rate control and key frames come at the stream's spacing.
#pragma once

#include <deque>
#include <memory>

#include "wmf_encoder_session.h"
#include "wmf_raw_video_format.h"
#include "wmf_stream_encoder.h"


namespace wmf {

struct VideoEncoderSettings {
  uint32_t fourcc = 0;             // 'WMV1' or 'WMV2'
  int32_t width = 0, height = 0;
  int64_t frameDuration = 0;       // 100-ns units
  uint32_t bitrate = 0;            // bits per second
  uint32_t bufferWindowMs = 0;
  int64_t keyFrameSpacing = 0;     // 100-ns units; 0: the default
  bool vbr = false;
  uint32_t vbrQuality = 0;         // 0..100
};

class WmvEncoder : public StreamEncoder {
 public:
  static constexpr int64_t kDefaultKeyFrameSpacing = 80'000'000;  // 8 s

  // Null when the codec cannot be opened with these settings or the input is not RGB or 4:2:0.
  static std::unique_ptr<WmvEncoder> Open(const VideoEncoderSettings& settings, RawVideoFormat input);

  HRESULT Write(std::span<const uint8_t> sample, int64_t time, std::vector<EncodedObject>& out) override;
  HRESULT Finish(std::vector<EncodedObject>& out) override;
  void DescribeFormat(asf::MuxStreamInfo& stream) const override;

 private:
  explicit WmvEncoder(const AVCodec* codec) : session_(codec) {}
  HRESULT Receive(std::vector<EncodedObject>& out);
  void RepeatEdges();

  VideoEncoderSettings settings_;
  RawVideoFormat input_ = RawVideoFormat::kRgb24;
  EncoderSession session_;
  std::vector<uint8_t> scratch_;
  std::deque<int64_t> times_;  // times of the pictures sent whose packets have not come out
  int64_t lastPts_ = -1;
  int64_t lastKeyTime_ = INT64_MIN;
};

}  // namespace wmf
