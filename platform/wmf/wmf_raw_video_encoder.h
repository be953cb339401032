// Uncompressed pictures written as themselves: each input picture becomes one key-frame object
// in the stream's format, converted first when the input is in another of the nine formats.
#pragma once

#include <memory>

#include "wmf_raw_video_format.h"
#include "wmf_stream_encoder.h"

namespace wmf {

// The bytes per row of an RGB input sample of `size` bytes and `height` rows: the stored row
// length when the size is exact, else a longer row that divides the size; 0 when none fits.
size_t InputRowStride(RawVideoFormat format, int32_t width, int32_t height, size_t size);
// True when a picture sample of `size` bytes is one picture of the input format: the exact
// stored size, or for RGB rows padded further than to 4 bytes.
bool IsPictureSampleSize(RawVideoFormat format, int32_t width, int32_t height, size_t size);

class RawVideoEncoder : public StreamEncoder {
 public:
  RawVideoEncoder(RawVideoFormat input, RawVideoFormat stored, int32_t width, int32_t height, int64_t frameDuration)
      : input_(input), stored_(stored), width_(width), height_(height), frameDuration_(frameDuration) {}

  HRESULT Write(std::span<const uint8_t> sample, int64_t time, std::vector<EncodedObject>& out) override;
  HRESULT Finish(std::vector<EncodedObject>&) override { return S_OK; }
  void DescribeFormat(asf::MuxStreamInfo& stream) const override;

 private:
  RawVideoFormat input_, stored_;
  int32_t width_, height_;
  int64_t frameDuration_;
  std::vector<uint8_t> scratch_;
};

}  // namespace wmf
