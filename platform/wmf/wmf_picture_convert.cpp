/*
 * Picks one of three routes from one raw picture format to another. Matching layouts are copied
 * plane by plane, RGB24 to 4:2:0 takes a single libyuv call, and the rest go through ToArgb into
 * the caller's scratch buffer and then through FromArgb. The scratch picture is bottom-up like the
 * RGB formats, so just the YUV cases pass libyuv a negative height, which flips the rows. PlanesOf
 * prepares the pointers and strides that the other functions expect.
 */
#include "wmf_picture_convert.h"

#include <libyuv.h>

#include <cstring>

namespace wmf {
namespace {

// YVYU is YUY2 with U and V exchanged: swapping bytes 1 and 3 of every pair turns one into the other.
void SwapChromaOfPairs(const uint8_t* source, int sourceStride, uint8_t* target, int targetStride, int width,
                       int height) {
  // An odd width still ends in a whole four-byte pair: width 5 gives 3 pairs, so both rows need 12
  // bytes.
  const int pairs = (width + 1) / 2;
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = source + static_cast<ptrdiff_t>(sourceStride) * y;
    uint8_t* t = target + static_cast<ptrdiff_t>(targetStride) * y;
    for (int i = 0; i < pairs; ++i, s += 4, t += 4) {
      // Both chroma bytes are read before any write, because FromArgb passes the same buffer as
      // source and target; writing t[1] first would lose U.
      const uint8_t u = s[1], v = s[3];
      t[0] = s[0];
      t[1] = v;
      t[2] = s[2];
      t[3] = u;
    }
  }
}

// Moves just rowBytes per row, so padding beyond them in the target keeps its old content. The two
// pictures must not overlap, since memcpy does the work.
void CopyRows(const PicturePlanes& s, const PicturePlanes& t, int plane, size_t rowBytes, size_t rows) {
  for (size_t y = 0; y < rows; ++y)
    std::memcpy(t.data[plane] + static_cast<ptrdiff_t>(t.stride[plane]) * static_cast<ptrdiff_t>(y),
                s.data[plane] + static_cast<ptrdiff_t>(s.stride[plane]) * static_cast<ptrdiff_t>(y), rowBytes);
}

// Any format into bottom-up BGRA (libyuv's ARGB); a negative height turns top-down pictures over.
int ToArgb(RawVideoFormat from, const PicturePlanes& s, uint8_t* argb, int argbStride, int w, int h,
           std::vector<uint8_t>& swapped) {
  switch (from) {
    case RawVideoFormat::kRgb555: return libyuv::ARGB1555ToARGB(s.data[0], s.stride[0], argb, argbStride, w, h);
    case RawVideoFormat::kRgb24: return libyuv::RGB24ToARGB(s.data[0], s.stride[0], argb, argbStride, w, h);
    case RawVideoFormat::kRgb32: return libyuv::ARGBCopy(s.data[0], s.stride[0], argb, argbStride, w, h);
    case RawVideoFormat::kI420:
    case RawVideoFormat::kIyuv:
    case RawVideoFormat::kYv12:
      return libyuv::I420ToARGB(s.data[0], s.stride[0], s.data[1], s.stride[1], s.data[2], s.stride[2], argb,
                                argbStride, w, -h);
    case RawVideoFormat::kYuy2: return libyuv::YUY2ToARGB(s.data[0], s.stride[0], argb, argbStride, w, -h);
    case RawVideoFormat::kUyvy: return libyuv::UYVYToARGB(s.data[0], s.stride[0], argb, argbStride, w, -h);
    case RawVideoFormat::kYvyu: {
      const int stride = (w + 1) / 2 * 4;
      // The exchange goes into a buffer of its own, leaving the caller's source picture unchanged.
      swapped.resize(static_cast<size_t>(stride) * h);
      SwapChromaOfPairs(s.data[0], s.stride[0], swapped.data(), stride, w, h);
      return libyuv::YUY2ToARGB(swapped.data(), stride, argb, argbStride, w, -h);
    }
  }
  return -1;
}

int FromArgb(const uint8_t* argb, int argbStride, RawVideoFormat to, const PicturePlanes& t, int w, int h) {
  switch (to) {
    case RawVideoFormat::kRgb555: return libyuv::ARGBToARGB1555(argb, argbStride, t.data[0], t.stride[0], w, h);
    case RawVideoFormat::kRgb24: return libyuv::ARGBToRGB24(argb, argbStride, t.data[0], t.stride[0], w, h);
    case RawVideoFormat::kRgb32: return libyuv::ARGBCopy(argb, argbStride, t.data[0], t.stride[0], w, h);
    case RawVideoFormat::kI420:
    case RawVideoFormat::kIyuv:
    case RawVideoFormat::kYv12:
      return libyuv::ARGBToI420(argb, argbStride, t.data[0], t.stride[0], t.data[1], t.stride[1], t.data[2],
                                t.stride[2], w, -h);
    case RawVideoFormat::kYuy2: return libyuv::ARGBToYUY2(argb, argbStride, t.data[0], t.stride[0], w, -h);
    case RawVideoFormat::kUyvy: return libyuv::ARGBToUYVY(argb, argbStride, t.data[0], t.stride[0], w, -h);
    case RawVideoFormat::kYvyu: {
      // Packs as YUY2 directly into the target and then exchanges the chroma bytes in place, so no
      // third buffer is needed.
      const int result = libyuv::ARGBToYUY2(argb, argbStride, t.data[0], t.stride[0], w, -h);
      SwapChromaOfPairs(t.data[0], t.stride[0], t.data[0], t.stride[0], w, h);
      return result;
    }
  }
  return -1;
}

}  // namespace

// The result merely points into `bytes`, which must outlive it. A nonzero rgbStride is ignored for
// YUV formats.
PicturePlanes PlanesOf(RawVideoFormat format, int32_t width, int32_t height, uint8_t* bytes, size_t rgbStride) {
  const PictureLayout layout = LayoutOf(format, width, height);
  PicturePlanes planes;
  for (int p = 0; p < layout.planes; ++p) {
    planes.data[p] = bytes + layout.offset[p];
    planes.stride[p] = static_cast<int>(layout.rowBytes[p]);
  }
  if (IsRgb(format) && rgbStride) planes.stride[0] = static_cast<int>(rgbStride);
  // After this exchange index 1 is U and index 2 is V for kYv12 too, so the converters can treat
  // the planar formats alike.
  if (format == RawVideoFormat::kYv12) {
    std::swap(planes.data[1], planes.data[2]);
    std::swap(planes.stride[1], planes.stride[2]);
  }
  return planes;
}

bool ConvertPicture(RawVideoFormat from, const PicturePlanes& source, RawVideoFormat to, const PicturePlanes& target,
                    int32_t width, int32_t height, std::vector<uint8_t>& scratch) {
  // Planar 4:2:0 formats count as one layout because planes are matched by meaning: copying I420
  // to YV12 by index puts U and V in their right places.
  const bool sameLayout = from == to || (IsPlanar420(from) && IsPlanar420(to));
  if (sameLayout) {
    const PictureLayout layout = LayoutOf(to, width, height);
    // Counts pixel bytes without row padding, as the two strides may differ: 5 pixels of 24 bits
    // give (120 + 7) / 8 = 15 bytes. Zero means the layout's own row length is used.
    const size_t rowBytes = IsRgb(to) ? (static_cast<size_t>(width) * InfoOf(to).bitCount + 7) / 8 : 0;
    for (int p = 0; p < layout.planes; ++p) CopyRows(source, target, p, rowBytes ? rowBytes : layout.rowBytes[p], layout.rows[p]);
    return true;
  }
  if (from == RawVideoFormat::kRgb24 && IsPlanar420(to))
    return libyuv::RGB24ToI420(source.data[0], source.stride[0], target.data[0], target.stride[0], target.data[1],
                               target.stride[1], target.data[2], target.stride[2], width, -height) == 0;
  const int argbStride = width * 4;
  const size_t argbSize = static_cast<size_t>(argbStride) * static_cast<size_t>(height);
  std::vector<uint8_t> swapped;
  // A vector keeps its capacity, so repeated pictures of one size reuse the same storage; 640 ×
  // 480 takes 2560 × 480 = 1228800 bytes.
  scratch.resize(argbSize);
  if (ToArgb(from, source, scratch.data(), argbStride, width, height, swapped) != 0) return false;
  return FromArgb(scratch.data(), argbStride, to, target, width, height) == 0;
}

}  // namespace wmf
