/*
 * Stores input pictures as key-frame objects and describes the stored format for the file header.
 * Write derives the input's row length from the sample size alone, then converts between two plane
 * descriptions, one over the caller's bytes and one over the new object's buffer. Both that buffer
 * and the header's image size come from LayoutOf, so they agree.
 */
#include "wmf_raw_video_encoder.h"

#include <new>

#include "wmf_picture_convert.h"

namespace wmf {

// For RGB24 at 5 by 2 the stored row is 16 bytes: 32 bytes give stride 16, and 40 bytes give 20.
// Up to 64 extra bytes a row are accepted, so 160 bytes are refused. YUV input must match the
// exact size.
size_t InputRowStride(RawVideoFormat format, int32_t width, int32_t height, size_t size) {
  const PictureLayout layout = LayoutOf(format, width, height);
  if (layout.size == 0) return 0;
  if (size == layout.size) return layout.rowBytes[0];
  if (!IsRgb(format) || size % static_cast<size_t>(height) != 0) return 0;
  const size_t stride = size / static_cast<size_t>(height);
  return stride >= layout.rowBytes[0] && stride <= layout.rowBytes[0] + 64 ? stride : 0;
}

bool IsPictureSampleSize(RawVideoFormat format, int32_t width, int32_t height, size_t size) {
  return InputRowStride(format, width, height, size) != 0;
}

HRESULT RawVideoEncoder::Write(std::span<const uint8_t> sample, int64_t time, std::vector<EncodedObject>& out) {
  const size_t stride = InputRowStride(input_, width_, height_, sample.size());
  if (!stride) return E_INVALIDARG;
  EncodedObject object;
  try {
    // Zero-filled, so any byte the conversion does not write, such as row padding, is stored as 0.
    object.data.assign(LayoutOf(stored_, width_, height_).size, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // The source is only read; the planes type is shared with targets.
  uint8_t* source = const_cast<uint8_t*>(sample.data());
  const PicturePlanes from = PlanesOf(input_, width_, height_, source, stride);
  const PicturePlanes to = PlanesOf(stored_, width_, height_, object.data.data());
  // On failure nothing has been appended to `out`.
  if (!ConvertPicture(input_, from, stored_, to, width_, height_, scratch_)) return E_FAIL;
  object.time = time;
  object.duration = frameDuration_;
  object.keyFrame = true;
  out.push_back(std::move(object));
  return S_OK;
}

void RawVideoEncoder::DescribeFormat(asf::MuxStreamInfo& stream) const {
  const RawVideoFormatInfo& info = InfoOf(stored_);
  asf::BitmapInfoHeader& b = stream.video.emplace();
  b.size = 40;
  b.width = width_;
  b.height = height_;  // positive: RGB rows bottom-up; the YUV formats are top-down whatever the sign
  b.planes = 1;
  b.bitCount = info.bitCount;
  b.compression = info.compression;
  // The narrowing loses nothing, since LayoutOf gives no size above 1 << 30.
  b.imageSize = static_cast<uint32_t>(LayoutOf(stored_, width_, height_).size);
}

}  // namespace wmf
