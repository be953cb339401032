// Plain forms of the cubic resize's row kernels.
#include <algorithm>

#include "cubic_kernels.h"

namespace imaging {

namespace {

// One destination byte from four samples `step` apart.
inline uint8_t WeightSamples(const int16_t* p, int step, const int16_t* w) {
  const int sum = w[0] * p[0] + w[1] * p[step] + w[2] * p[2 * step] + w[3] * p[3 * step];
  // Samples carry 6 fraction bits and weights 14, so the shift drops 20: four samples of 12800 sum
  // to 209715200, giving 200. Negative weights can push the result outside 0 to 255, and clamping
  // must precede the cast or -1 would become 255.
  return static_cast<uint8_t>(std::clamp((sum + (1 << 19)) >> 20, 0, 255));
}

// Channels is both the destination pixel size and the distance between taps; bytes from Written up
// to Channels are left alone.
template <int Channels, int Written>
void WeightColumns(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                   uint8_t* dst) {
  for (int i = 0; i < count; ++i) {
    // Offsets count samples, not pixels, so they are not scaled by Channels.
    const int16_t* p = samples + offsets[i];
    const int16_t* w = weights + 4 * i;
    for (int c = 0; c < Written; ++c) dst[Channels * i + c] = WeightSamples(p + c, Channels, w);
  }
}

}  // namespace

void CubicRowsPlain(const uint8_t* const* rows, const int16_t* weights, int count, int16_t* out) {
  const uint8_t* row0 = rows[0];
  const uint8_t* row1 = rows[1];
  const uint8_t* row2 = rows[2];
  const uint8_t* row3 = rows[3];
  const int w0 = weights[0], w1 = weights[1], w2 = weights[2], w3 = weights[3];
  for (int i = 0; i < count; ++i) {
    const int sum = w0 * row0[i] + w1 * row1[i] + w2 * row2[i] + w3 * row3[i];
    // Dropping 8 of the 14 weight bits leaves value x 64: a flat 255 gives 4177920, stored as
    // 16320.
    out[i] = static_cast<int16_t>((sum + 128) >> 8);
  }
}

void CubicColumns1Plain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                        uint8_t* dst) {
  WeightColumns<1, 1>(samples, offsets, weights, count, dst);
}

void CubicColumns3Plain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                        uint8_t* dst) {
  WeightColumns<3, 3>(samples, offsets, weights, count, dst);
}

// Also finishes the up to three pixels left by the SSE2 form.
void CubicColumns4KeepFourthPlain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                  int count, uint8_t* dst) {
  WeightColumns<4, 3>(samples, offsets, weights, count, dst);
}

}  // namespace imaging
