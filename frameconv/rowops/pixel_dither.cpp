// Plain form of the 4 x 4 ordered dither from BGRA to RGB555 and RGB565.
#include "pixel_blits.h"
#include "pixel_pack.h"

namespace rowops {

namespace {

// One dithered pixel: a 5-bit channel is (249 c + 128 D) >> 11, the 6-bit green of RGB565
// (249 c + 64 D) >> 10; the offset stays below one output step, so 0 stays 0.
template <bool kGreenSixBits>
inline uint16_t DitherPixel(const uint8_t* bgra, uint32_t threshold) {
  const uint32_t blue = (249 * bgra[0] + 128 * threshold) >> 11;
  const uint32_t red = (249 * bgra[2] + 128 * threshold) >> 11;
  if (kGreenSixBits) {
    const uint32_t green = (249 * bgra[1] + 64 * threshold) >> 10;
    return static_cast<uint16_t>((red << 11) | (green << 5) | blue);
  }
  const uint32_t green = (249 * bgra[1] + 128 * threshold) >> 11;
  return static_cast<uint16_t>((red << 10) | (green << 5) | blue);
}

// Pixels go in pairs; the last pixel of an odd row is truncated, not dithered.
template <bool kGreenSixBits>
void DitherRows(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                int32_t height) {
  uint32_t rowValue = 0;
  for (int32_t row = 0; row < height; ++row) {
    int32_t x = 0;
    for (; x + 1 < width; x += 2) {
      const uint32_t even = rowValue ^ ((x & 2) ? 2u : 0u);
      StoreWord(dst + 2 * x, DitherPixel<kGreenSixBits>(src + 4 * x, even));
      StoreWord(dst + 2 * x + 2, DitherPixel<kGreenSixBits>(src + 4 * x + 4, even ^ 8u));
    }
    if (x < width) {
      if (kGreenSixBits) BgraPixelToRgb565(dst + 2 * x, src + 4 * x);
      else BgraPixelToRgb555(dst + 2 * x, src + 4 * x);
    }
    rowValue = NextDitherRowValue(rowValue, height - row);
    dst += dstStride;
    src += srcStride;
  }
}

}  // namespace

void BgraToRgb555DitherPlain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                             int32_t width, int32_t height) {
  DitherRows<false>(dst, dstStride, src, srcStride, width, height);
}

void BgraToRgb565DitherPlain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                             int32_t width, int32_t height) {
  DitherRows<true>(dst, dstStride, src, srcStride, width, height);
}

}  // namespace rowops
