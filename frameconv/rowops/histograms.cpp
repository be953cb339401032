/*
 * Counts pixels into 256 bins and maps colour channels through lookup tables. Two row walkers
 * carry all the work: one adds to the bin that a small function picks for each pixel, the other
 * rewrites 32-bit pixels through a mapping function. The public routines differ only in the pixel
 * step and the function they hand over. The RGB555 histogram reads its luma weights from a table
 * built at compile time.
 */
#include "histograms.h"

#include <array>
#include <cstring>

namespace rowops {

namespace {

constexpr Rgb555LumaTables MakeRgb555LumaTables() {
  Rgb555LumaTables tables{};
  for (int level = 0; level < 32; ++level) {
    // Repeating the top bits at the bottom makes the range complete: level 31 becomes 248 | 7 =
    // 255 and level 16 becomes 128 | 4 = 132.
    const int expanded = (level << 3) | (level >> 2);
    tables.red[level] = 54 * expanded;
    tables.green[level] = 183 * expanded;
    tables.blue[level] = 19 * expanded;
  }
  return tables;
}

// Blue and red share one masked word (bits 0-7 and 16-23): 19 b + 54 r comes from shifts and
// adds on it, green from its own.
inline uint32_t LumaBin(const uint8_t* pixel) {
  const uint32_t blueRed = pixel[0] | (static_cast<uint32_t>(pixel[2]) << 16);
  const uint32_t green = pixel[1];
  // Blue's product is at most 19 * 255 = 4845, so it never carries into red's half of the word.
  // For pure red 255 the sum is 4845 + 8925 = 13770, which is bin 53.
  const uint32_t weighted = (blueRed << 4) + (blueRed << 1) + blueRed;  // 19 b | 19 r at bit 16
  const uint32_t redExtra = (blueRed >> 16) * 35;                        // 54 r = 19 r + 35 r
  return ((weighted & 0xFFFF) + (weighted >> 16) + redExtra + 183 * green) >> 8;
}

// The result of binOf indexes the histogram unchecked, so it must stay below 256.
template <int kStep, typename BinOf>
void Accumulate(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride, uint32_t* histogram,
                BinOf binOf) {
  for (int32_t row = 0; row < height; ++row, src += srcStride) {
    for (int32_t x = 0; x < width; ++x) ++histogram[binOf(src + kStep * x)];
  }
}

template <typename MapPixel>
void ApplyToRows(uint8_t* dstRowEnd, const uint8_t* srcRowEnd, int32_t dstStride, int32_t srcStride,
                 int32_t rowBytes, int32_t height, MapPixel mapPixel) {
  for (int32_t row = 0; row < height; ++row, dstRowEnd += dstStride, srcRowEnd += srcStride) {
    // The offset counts up from a negative value to 0: three pixels mean rowBytes -12 and offsets
    // -12, -8 and -4 from the row ends.
    for (int32_t offset = rowBytes; offset < 0; offset += 4) {
      const uint8_t* in = srcRowEnd + offset;
      uint8_t* out = dstRowEnd + offset;
      const uint8_t blue = in[0], green = in[1], red = in[2];  // read before a write in place
      mapPixel(out, blue, green, red);
      out[3] = 0;
    }
  }
}

}  // namespace

// The initializer is a constant expression, so the tables are ready before any dynamic
// initialization runs.
const Rgb555LumaTables kRgb555LumaTables = MakeRgb555LumaTables();

void LumaHistogramBgra(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride,
                       uint32_t* histogram) {
  Accumulate<4>(src, width, height, srcStride, histogram, LumaBin);
}

void LumaHistogramBgr(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride,
                      uint32_t* histogram) {
  Accumulate<3>(src, width, height, srcStride, histogram, LumaBin);
}

void ByteHistogram4(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride, uint32_t* histogram) {
  Accumulate<4>(src, width, height, srcStride, histogram, [](const uint8_t* at) { return *at; });
}

void ByteHistogram3(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride, uint32_t* histogram) {
  Accumulate<3>(src, width, height, srcStride, histogram, [](const uint8_t* at) { return *at; });
}

void LumaHistogramRgb555(const uint8_t* src, int32_t width, int32_t height, int32_t srcStride,
                         uint32_t* histogram, uint16_t mask) {
  const Rgb555LumaTables& tables = kRgb555LumaTables;
  Accumulate<2>(src, width, height, srcStride, histogram, [&](const uint8_t* at) {
    uint16_t pixel;
    // Copying the two bytes avoids a 16-bit read through a pointer that may be unaligned.
    std::memcpy(&pixel, at, 2);
    pixel &= mask;
    const int32_t sum = tables.red[(pixel >> 10) & 31] + tables.green[(pixel >> 5) & 31] + tables.blue[pixel & 31];
    // The weights add up to 256, so white gives 255 * 256 + 128 = 65408 and bin 255, the last one.
    // LumaBin cuts the fraction off instead of rounding.
    return static_cast<uint32_t>(sum + 128) >> 8;
  });
}

void ApplyLut8(uint8_t* dstRowEnd, const uint8_t* srcRowEnd, int32_t dstStride, int32_t srcStride,
               int32_t rowBytes, int32_t height, const uint8_t* table) {
  ApplyToRows(dstRowEnd, srcRowEnd, dstStride, srcStride, rowBytes, height,
              [&](uint8_t* out, uint8_t blue, uint8_t green, uint8_t red) {
                out[0] = table[blue];
                out[1] = table[green];
                out[2] = table[red];
              });
}

void ApplyLut32(uint8_t* dstRowEnd, const uint8_t* srcRowEnd, int32_t dstStride, int32_t srcStride,
                int32_t rowBytes, int32_t height, const uint32_t* table) {
  ApplyToRows(dstRowEnd, srcRowEnd, dstStride, srcStride, rowBytes, height,
              [&](uint8_t* out, uint8_t blue, uint8_t green, uint8_t red) {
                // One table serves all three channels: an entry 0x00112233 yields 0x33 for blue,
                // 0x22 for green or 0x11 for red, depending on which channel looked it up.
                out[0] = static_cast<uint8_t>(table[blue]);
                out[1] = static_cast<uint8_t>(table[green] >> 8);
                out[2] = static_cast<uint8_t>(table[red] >> 16);
              });
}

}  // namespace rowops
