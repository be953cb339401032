// The vector YUV rows' own arithmetic, written out per pixel: coefficients in 6 fractional bits,
// 16-bit lanes whose sums saturate, an arithmetic shift by 6 and a clamp to 0..255. The vector
// forms are held to it byte for byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace rowops_test {

struct VectorRange {
  int32_t lumaScale, lumaBias, uToBlue, uToGreen, vToGreen, vToRed;
};
constexpr VectorRange kStudio6{74, 16, 129, -25, -52, 102};
constexpr VectorRange kFull6{64, 0, 113, -22, -46, 90};

enum class Output { Rgb555, Bgr, Bgra };

struct VectorPixel {
  uint8_t blue, green, red, luma;  // luma: clamp(a >> 6), the packed members' fourth byte
};

inline int32_t Saturated16(int32_t value) { return std::clamp(value, -32768, 32767); }
inline uint8_t Clamped(int32_t lane) { return static_cast<uint8_t>(std::clamp(lane >> 6, 0, 255)); }

// rounding: 32 for the packed members, 0 for the planar ones.
inline VectorPixel ConvertVectorPixel(uint8_t y, uint8_t u, uint8_t v, const VectorRange& range, int32_t rounding) {
  const int32_t a = range.lumaScale * (y - range.lumaBias) + rounding;
  const int32_t uDiff = u - 128, vDiff = v - 128;
  const int32_t blue = Saturated16(a + range.uToBlue * uDiff);
  const int32_t green = Saturated16(Saturated16(a + range.uToGreen * uDiff) + range.vToGreen * vDiff);
  const int32_t red = Saturated16(a + range.vToRed * vDiff);
  return {Clamped(blue), Clamped(green), Clamped(red), Clamped(a)};
}

// Writes pixel `index` of a row; fourth byte of 32-bit pixels: `fourth`.
inline void WriteVectorPixel(uint8_t* row, int32_t index, const VectorPixel& pixel, Output output, uint8_t fourth) {
  switch (output) {
    case Output::Rgb555: {
      const uint16_t word = static_cast<uint16_t>((pixel.red >> 3) << 10 | (pixel.green >> 3) << 5 | pixel.blue >> 3);
      std::memcpy(row + 2 * index, &word, 2);
      break;
    }
    case Output::Bgr: {
      const uint8_t bytes[3] = {pixel.blue, pixel.green, pixel.red};
      std::memcpy(row + 3 * index, bytes, 3);
      break;
    }
    case Output::Bgra: {
      const uint8_t bytes[4] = {pixel.blue, pixel.green, pixel.red, fourth};
      std::memcpy(row + 4 * index, bytes, 4);
      break;
    }
  }
}

inline int32_t BytesPerPixel(Output output) { return output == Output::Rgb555 ? 2 : output == Output::Bgr ? 3 : 4; }

// A packed member's rows; the fourth byte of 32-bit pixels is the pixel's scaled luma.
inline void PackedVectorModel(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                              int32_t srcGap, const VectorRange& range, Output output) {
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t pair = 0; pair < pairs; ++pair, src += 4, dst += 2 * BytesPerPixel(output)) {
      for (int32_t half = 0; half < 2; ++half) {
        const VectorPixel pixel = ConvertVectorPixel(src[2 * half], src[1], src[3], range, 32);
        WriteVectorPixel(dst, half, pixel, output, pixel.luma);
      }
    }
    dst += dstGap;
    src += srcGap;
  }
}

// A planar member's row pair; the fourth byte of 32-bit pixels is the pixel's green.
inline void PlanarVectorModel(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                              const uint8_t* v, int32_t pairs, Output output) {
  for (int32_t pixel = 0; pixel < 2 * pairs; ++pixel) {
    const VectorPixel top = ConvertVectorPixel(y0[pixel], u[pixel / 2], v[pixel / 2], kStudio6, 0);
    const VectorPixel bottom = ConvertVectorPixel(y1[pixel], u[pixel / 2], v[pixel / 2], kStudio6, 0);
    WriteVectorPixel(dst0, pixel, top, output, top.green);
    WriteVectorPixel(dst1, pixel, bottom, output, bottom.green);
  }
}

}  // namespace rowops_test
