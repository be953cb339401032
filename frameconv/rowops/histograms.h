// 256-bin histograms of rectangles (luma of BGRA, BGR and RGB555 pixels, or one byte channel)
// and lookup tables applied to the colour channels of 32-bit pixels. The histogram routines
// only add to the counters (they wrap modulo 2^32); the caller zeroes them first. One form
// each. A zero width, height or row length does nothing.
#pragma once

#include <cstdint>

namespace rowops {

// Luma weights in 256ths: blue 19, green 183, red 54; bin (19 b + 183 g + 54 r) >> 8.
void LumaHistogramBgra(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride,
                       uint32_t* histogram);
void LumaHistogramBgr(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride,
                      uint32_t* histogram);
// The byte at every 4-byte (3-byte) step from src: point src at the channel to count.
void ByteHistogram4(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride, uint32_t* histogram);
void ByteHistogram3(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride, uint32_t* histogram);
// Each pixel ANDed with `mask` first; the luma of the 5-bit levels expanded to 8 bits,
// rounded to nearest. Bit 15 takes no part.
void LumaHistogramRgb555(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride,
                         uint32_t* histogram, uint16_t mask);

// The row ends point just past each first row's pixels; `rowBytes` is minus four times the
// pixels per row. Blue, green and red go through the table(s); the fourth byte becomes 0.
// Source and destination may be the same rectangle. ApplyLut32 takes the blue result from
// bits 0-7 of its entry, green from bits 8-15, red from bits 16-23.
void ApplyLut8(uint8_t* dstRowEnd, const uint8_t* srcRowEnd, int32_t dstStride, int32_t srcStride,
               int32_t rowBytes, int32_t height, const uint8_t* table);
void ApplyLut32(uint8_t* dstRowEnd, const uint8_t* srcRowEnd, int32_t dstStride, int32_t srcStride,
                int32_t rowBytes, int32_t height, const uint32_t* table);

// The 8-bit luma weights of the 32 levels of each RGB555 channel: 54, 183 and 19 times the
// level expanded as (c << 3) | (c >> 2).
struct Rgb555LumaTables {
  int32_t red[32];
  int32_t green[32];
  int32_t blue[32];
};
extern const Rgb555LumaTables kRgb555LumaTables;

}  // namespace rowops
