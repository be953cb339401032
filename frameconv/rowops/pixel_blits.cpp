// Plain forms of the rectangle copies and conversions.
#include <cstring>

#include "pixel_blits.h"
#include "pixel_moves.h"
#include "pixel_pack.h"
#include "row_walk.h"

namespace rowops {

namespace {

void CopyRows(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
              int32_t height, int bytesPerPixel) {
  // A negative width would turn into a huge size_t below.
  if (width <= 0) return;
  // The product is formed in size_t, so a large width does not overflow int.
  const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
  ForEachRow(dst, dstStride, src, srcStride, height,
             [&](uint8_t* out, const uint8_t* in, int32_t) { std::memcpy(out, in, rowBytes); });
}

// 5-bit level to 8 bits: the level in the top five bits, the low three bits 0.
inline void Rgb555PixelToBgr(uint8_t* dst, uint16_t pixel) {
  // Level 31 becomes 248, not 255, so white 0x7FFF comes out as 248, 248, 248. The luma tables of
  // the histograms expand levels differently, by repeating the top bits. Bit 15 is masked away.
  dst[0] = static_cast<uint8_t>((pixel & 0x1F) << 3);
  dst[1] = static_cast<uint8_t>(((pixel >> 5) & 0x1F) << 3);
  dst[2] = static_cast<uint8_t>(((pixel >> 10) & 0x1F) << 3);
}

}  // namespace

// Whole pixels are copied, so the fourth byte arrives unchanged.
void CopyRowsBgra(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                  int32_t height) {
  CopyRows(dst, dstStride, src, srcStride, width, height, 4);
}
void CopyRowsBgr(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                 int32_t height) {
  CopyRows(dst, dstStride, src, srcStride, width, height, 3);
}
// The bits are not looked at, so this serves any 16-bit pixel layout.
void CopyRows16(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                int32_t height) {
  CopyRows(dst, dstStride, src, srcStride, width, height, 2);
}

void BgraToBgrPlain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                    int32_t height) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    // Copies three bytes and not four: a fourth would spill into the next output pixel and, at the
    // last one, past the end of the row.
    for (int32_t x = 0; x < width; ++x) std::memcpy(out + 3 * x, in + 4 * x, 3);
  });
}

void BgrToBgraPlain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                    int32_t height) {
  ForEachRow(dst, dstStride, src, srcStride, height,
             [&](uint8_t* out, const uint8_t* in, int32_t) { frameconv::BgrToBgraRow(out, in, width); });
}

// Each pixel shrinks from four bytes to two, so input and output advance at different steps.
void BgraToRgb555Plain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                       int32_t width, int32_t height) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    for (int32_t x = 0; x < width; ++x) BgraPixelToRgb555(out + 2 * x, in + 4 * x);
  });
}

// Differs from the RGB555 form only in the pixel function; the steps of 2 and 4 bytes are the
// same.
void BgraToRgb565Plain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                       int32_t width, int32_t height) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    for (int32_t x = 0; x < width; ++x) BgraPixelToRgb565(out + 2 * x, in + 4 * x);
  });
}

void BgrToRgb555(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                 int32_t height) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    // The pixel function for BGRA is handed 3-byte pixels here. It must therefore use only the
    // first three bytes: a fourth would belong to the next pixel or, at the last one, lie past the
    // row.
    for (int32_t x = 0; x < width; ++x) BgraPixelToRgb555(out + 2 * x, in + 3 * x);
  });
}

void Rgb555ToBgra(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                  int32_t height) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    for (int32_t x = 0; x < width; ++x) {
      Rgb555PixelToBgr(out + 4 * x, LoadWord(in + 2 * x));
      // The pixel helper writes three bytes only, so the fourth has to be set here or it would
      // keep its old content.
      out[4 * x + 3] = 0;
    }
  });
}

void Rgb555ToBgr(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                 int32_t height) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    // Output pixels are three bytes apart, just what the helper writes, so no neighbour is
    // overwritten.
    for (int32_t x = 0; x < width; ++x) Rgb555PixelToBgr(out + 3 * x, LoadWord(in + 2 * x));
  });
}

// The palette holds 4-byte entries with blue, green and red first. The index is not checked: value
// 255 reads bytes 1020-1023, so the palette must cover the highest index in the picture.
void Pal8ToBgra(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                int32_t height, const uint8_t* palette) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    // The entry's fourth byte is copied too, whatever it holds, whereas Rgb555ToBgra writes 0
    // there.
    for (int32_t x = 0; x < width; ++x) std::memcpy(out + 4 * x, palette + 4 * in[x], 4);
  });
}

void Pal8ToBgr(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
               int32_t height, const uint8_t* palette) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    // Entries are still four bytes apart, though only their first three bytes are used.
    for (int32_t x = 0; x < width; ++x) std::memcpy(out + 3 * x, palette + 4 * in[x], 3);
  });
}

void Pal8ToRgb555(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                  int32_t height, const uint8_t* palette) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    // The palette entry is converted anew for every pixel, so the palette itself stays in 32-bit
    // form and is only read.
    for (int32_t x = 0; x < width; ++x) BgraPixelToRgb555(out + 2 * x, palette + 4 * in[x]);
  });
}

}  // namespace rowops
