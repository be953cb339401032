// The coefficients of the vector YUV rows, in 6 fractional bits (value / 64), for both ranges.
// A channel is a + (U coefficient) U' + (V coefficient) V' in 16-bit lanes whose additions
// saturate, then >> 6 and clamped to 0..255; a = scale x (Y - bias), plus 32 in the packed
// rows. Saturating (not wrapping) additions settle the few studio pixels whose blue sum
// passes 32767 (Y near 255 with U near 255): they give 255.
#pragma once

#include <cstdint>

namespace rowops {

struct VectorYuvRange {
  int16_t lumaScale;
  int16_t lumaBias;
  int16_t uToBlue;
  int16_t uToGreen;
  int16_t vToGreen;
  int16_t vToRed;
};

constexpr VectorYuvRange kStudioVectorRange{74, 16, 129, -25, -52, 102};
constexpr VectorYuvRange kFullVectorRange{64, 0, 113, -22, -46, 90};

}  // namespace rowops
