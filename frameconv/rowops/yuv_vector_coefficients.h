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

// Defined out of line on purpose: a multiplier the compiler cannot see stays one 16-bit
// multiplication instead of being expanded into slower shifts and adds.
extern const VectorYuvRange kStudioVectorRange;
extern const VectorYuvRange kFullVectorRange;

}  // namespace rowops
