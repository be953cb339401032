/*
 * Turns a layout code and a picture size into strides, plane addresses and a byte count.
 * AllocateWorkBuffer chains these steps: strides first, since both the size and the chroma
 * addresses are reckoned from them, then the allocation, then the planes. A layout code outside
 * the known ones yields size 0, so no work picture is made for it.
 */
#include "frameconv/frame_format.h"

#include <cstdlib>

namespace frameconv {

FrameFormat DefaultFrameFormat() {
  FrameFormat format{};
  format.colorSpace = BottomUpFlag | ColorSpace::BGRA;
  // A zero aspect term makes ApllySettings skip aspect fitting, so the picture is stretched to the
  // target size.
  format.aspectX = 0;
  format.aspectY = 1;
  format.width = 320;
  format.height = 240;
  format.xFactor = 1.0;
  format.yFactor = 1.0;
  return format;
}

int32_t BytesPerPixel(const FrameFormat& format) {
  switch (LayoutCode(format.colorSpace)) {
    case ColorSpace::I420:
    case ColorSpace::YV12:
    case ColorSpace::YUY2:
    case ColorSpace::UYVY:
    case ColorSpace::YVYU:
    case ColorSpace::RGB555:
    case ColorSpace::RGB565:
      return 2;
    case ColorSpace::BGR:
      return 3;
    default:
      return 4;
  }
}

void SetDefaultStrides(FrameFormat& format) {
  const int32_t w = format.width;
  switch (LayoutCode(format.colorSpace)) {
    case ColorSpace::I420:
    case ColorSpace::YV12:
      format.stride[0] = w;
      format.stride[1] = w / 2;
      format.stride[2] = w / 2;
      break;
    case ColorSpace::YUY2:
    case ColorSpace::UYVY:
    case ColorSpace::YVYU:
    case ColorSpace::RGB555:
    case ColorSpace::RGB565:
      format.stride[0] = 2 * w;
      break;
    case ColorSpace::BGR:
      format.stride[0] = 3 * w;
      break;
    case ColorSpace::BGRA:
    case ColorSpace::ABGR:
    case ColorSpace::RGBA:
    case ColorSpace::ARGB:
      format.stride[0] = 4 * w;
      break;
    // An unknown code keeps the strides it had.
    default:
      break;
  }
}

namespace {

bool IsKnownPacked(int32_t code) {
  switch (code) {
    case ColorSpace::YUY2:
    case ColorSpace::UYVY:
    case ColorSpace::YVYU:
    case ColorSpace::BGRA:
    case ColorSpace::ABGR:
    case ColorSpace::RGBA:
    case ColorSpace::BGR:
    case ColorSpace::RGB555:
    case ColorSpace::RGB565:
    case ColorSpace::ARGB:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Only computes addresses: the buffer stays the caller's and must hold PictureBufferSize bytes. An
// unknown code leaves the planes as they were.
void AttachBuffer(FrameFormat& format, uint8_t* buffer) {
  const int32_t code = LayoutCode(format.colorSpace);
  const int64_t h = format.height;
  if (IsKnownPacked(code)) {
    format.plane[0] = buffer;
  } else if (code == ColorSpace::I420 || code == ColorSpace::YV12) {
    // The first chroma plane lies right after luma; its size is reckoned with stride[1].
    uint8_t* firstChroma = buffer + format.stride[0] * h;
    // For 320x240 with default strides, luma takes 76800 bytes and each chroma plane 160 * 240 / 2
    // = 19200, so this one starts at 96000.
    uint8_t* secondChroma = firstChroma + (format.stride[1] * h) / 2;
    format.plane[0] = buffer;
    // The two layouts differ only in chroma order; swapping here keeps U in plane[1] and V in
    // plane[2] for both.
    format.plane[1] = code == ColorSpace::I420 ? firstChroma : secondChroma;
    format.plane[2] = code == ColorSpace::I420 ? secondChroma : firstChroma;
  }
}

int64_t PictureBufferSize(const FrameFormat& format) {
  const int32_t code = LayoutCode(format.colorSpace);
  const int64_t h = format.height;
  if (format.width <= 0 || h <= 0) return 0;
  // Widened before multiplying, so a large picture does not overflow 32 bits.
  if (IsKnownPacked(code)) return int64_t{format.stride[0]} * h;
  if (code == ColorSpace::I420 || code == ColorSpace::YV12)
    return int64_t{format.stride[0]} * h + ((int64_t{format.stride[1]} + format.stride[2]) * h) / 2;
  return 0;
}

bool AllocateWorkBuffer(FrameFormat& work, const FrameFormat& pattern, int32_t colorSpace) {
  work = pattern;
  work.colorSpace = colorSpace;
  SetDefaultStrides(work);
  // The copied record may carry the pattern's buffer; clearing it keeps a failed allocation from
  // leading FreeBuffers to free memory the converter does not own.
  work.plane[0] = nullptr;
  const int64_t size = PictureBufferSize(work);
  if (size <= 0) return false;
  auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (buffer == nullptr) return false;
  AttachBuffer(work, buffer);
  return true;
}

// plane[0] is the start of the allocation in every layout, so freeing it releases the chroma
// planes too. Nulling it marks the record as holding no buffer, which FreeBuffers tests.
void FreeWorkBuffer(FrameFormat& work) {
  std::free(work.plane[0]);
  work.plane[0] = nullptr;
}

}  // namespace frameconv
