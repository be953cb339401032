// The uncompressed video path for streams stored as uncompressed pictures (the nine formats of
// wmf_raw_video_format.h): each media object is one picture, delivered as bottom-up 24-bit BGR
// with rows padded to 4 bytes, or as bottom-up 32-bit BGRA when the stream is RGB32. RGB24 and
// RGB32 pictures are copied; the others are converted with libswscale.
#pragma once

#include <memory>
#include <vector>

#include "asf_media_object.h"
#include "wmf_buffer.h"
#include "wmf_decoded_sample.h"
#include "wmf_media_type_block.h"
#include "wmf_raw_video_format.h"

struct SwsContext;

namespace wmf {

// The uncompressed output of a stored picture format: RGB32 for RGB32 streams, else RGB24.
MediaTypeBlock RawVideoOutputType(RawVideoFormat stored, int32_t width, int32_t height, int64_t frameDuration,
                                  DWORD bitrate);

class RawVideoDecodePath {
 public:
  // Null for sizes the reader does not decode or when memory runs out.
  static std::unique_ptr<RawVideoDecodePath> Open(RawVideoFormat stored, int32_t width, int32_t height,
                                                  std::shared_ptr<BufferPool> pool);
  ~RawVideoDecodePath();
  RawVideoDecodePath(const RawVideoDecodePath&) = delete;
  RawVideoDecodePath& operator=(const RawVideoDecodePath&) = delete;

  // Appends the object's picture; an object shorter than a picture is delivered black. False
  // only when memory ran out.
  bool Decode(const asf::MediaObject& object, std::vector<DecodedSample>& out);

 private:
  RawVideoDecodePath(RawVideoFormat stored, int32_t width, int32_t height, std::shared_ptr<BufferPool> pool)
      : stored_(stored), width_(width), height_(height), pool_(std::move(pool)) {}
  bool Convert(const uint8_t* picture, std::vector<uint8_t>& out);

  RawVideoFormat stored_;
  int32_t width_, height_;
  std::shared_ptr<BufferPool> pool_;
  SwsContext* scaler_ = nullptr;
  std::vector<uint8_t> scratch_;
};

}  // namespace wmf
