// The step rule of the vector planar YUV rows: whole steps of four chroma samples (eight pixels
// of each row) straight from the caller's rows, then any remaining samples through one step on
// zero-padded copies, of which only the remaining pixels are copied out. So no count reads or
// writes past its rows, and every pixel follows the per-pixel rule.
#pragma once

#include <xmmintrin.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace rowops {

constexpr int32_t kChromaPerStep = 4;
constexpr int32_t kPixelsPerStep = 2 * kChromaPerStep;

// Prefetches `distance` bytes past each input row with the non-temporal hint. The address is
// only a hint (it may lie past the row), so it is formed as an integer, not as a pointer.
inline void PrefetchAhead(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, int32_t distance) {
  for (const uint8_t* row : {y0, y1, u, v}) {
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(row) + distance), _MM_HINT_NTA);
  }
}

// step(dst0, dst1, y0, y1, u, v) converts one step.
template <typename Step>
void RunPlanarSteps(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                    const uint8_t* v, int32_t pairs, int32_t bytesPerPixel, Step step) {
  const int32_t whole = pairs - pairs % kChromaPerStep;
  for (int32_t i = 0; i < whole; i += kChromaPerStep) {
    const int32_t pixel = 2 * i;
    step(dst0 + bytesPerPixel * pixel, dst1 + bytesPerPixel * pixel, y0 + pixel, y1 + pixel, u + i, v + i);
  }
  const int32_t left = pairs - whole;
  if (left <= 0) return;
  uint8_t luma0[kPixelsPerStep] = {}, luma1[kPixelsPerStep] = {}, blue[kChromaPerStep] = {}, red[kChromaPerStep] = {};
  alignas(16) uint8_t out0[4 * kPixelsPerStep], out1[4 * kPixelsPerStep];
  std::memcpy(luma0, y0 + 2 * whole, 2 * left);
  std::memcpy(luma1, y1 + 2 * whole, 2 * left);
  std::memcpy(blue, u + whole, left);
  std::memcpy(red, v + whole, left);
  step(out0, out1, luma0, luma1, blue, red);
  std::memcpy(dst0 + bytesPerPixel * 2 * whole, out0, bytesPerPixel * 2 * left);
  std::memcpy(dst1 + bytesPerPixel * 2 * whole, out1, bytesPerPixel * 2 * left);
}

}  // namespace rowops
