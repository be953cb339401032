// One writer stream's way from input samples to the media objects stored in the file: encoded
// with libavcodec (WMV, WMA) or written as themselves (uncompressed pictures and PCM, converted
// when the input's format differs from the stream's).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "asf_mux_stream.h"
#include "qovcom/unknown.h"

namespace wmf {

struct EncodedObject {
  std::vector<uint8_t> data;
  int64_t time = 0;      // 100-ns units
  int64_t duration = 0;  // 100-ns units
  bool keyFrame = false;
};

class StreamEncoder {
 public:
  virtual ~StreamEncoder() = default;
  // Takes one input sample at `time` (100-ns units) and appends the objects it completes.
  // E_INVALIDARG for a sample whose size does not fit the input format (nothing is taken),
  // E_OUTOFMEMORY, E_FAIL when the encoder fails.
  virtual HRESULT Write(std::span<const uint8_t> sample, int64_t time, std::vector<EncodedObject>& out) = 0;
  // At the end of the stream: appends what the encoder still holds.
  virtual HRESULT Finish(std::vector<EncodedObject>& out) = 0;
  // Fills the stored format of the stream (`audio` or `video`) for the file's header.
  virtual void DescribeFormat(asf::MuxStreamInfo& stream) const = 0;
};

}  // namespace wmf
