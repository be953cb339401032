// Plain forms of the linear resize's row kernels. The vertical blend is a straight loop the
// compiler vectorises; the horizontal pass gathers through the column tables.
#include "linear_kernels.h"

namespace imaging {

namespace {

// One horizontal tap: a and b are samples (value x 64), weight is Q15.
inline uint8_t BlendSamples(int a, int b, int weight) {
  const int r = a + (((b - a) * 2 * weight) >> 16);
  return static_cast<uint8_t>((r + 32) >> 6);
}

}  // namespace

void BlendRowsPlain(const uint8_t* row0, const uint8_t* row1, int weight, int count, int16_t* out) {
  for (int i = 0; i < count; ++i) {
    const int a = row0[i];
    const int b = row1[i];
    out[i] = static_cast<int16_t>(a * 64 + (((b - a) * 128 * weight) >> 16));
  }
}

void LinearColumns1Plain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                         uint8_t* dst) {
  for (int i = 0; i < count; ++i) {
    const int16_t* p = samples + offsets[i];
    dst[i] = BlendSamples(p[0], p[1], weights[i]);
  }
}

void LinearColumns3Plain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                         uint8_t* dst) {
  for (int i = 0; i < count; ++i) {
    const int16_t* p = samples + offsets[i];
    const int16_t* w = weights + 3 * i;
    dst[3 * i + 0] = BlendSamples(p[0], p[3], w[0]);
    dst[3 * i + 1] = BlendSamples(p[1], p[4], w[1]);
    dst[3 * i + 2] = BlendSamples(p[2], p[5], w[2]);
  }
}

void LinearColumns4KeepFourthPlain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                   int count, uint8_t* dst) {
  for (int i = 0; i < count; ++i) {
    const int16_t* p = samples + offsets[i];
    const int16_t* w = weights + 4 * i;
    dst[4 * i + 0] = BlendSamples(p[0], p[4], w[0]);
    dst[4 * i + 1] = BlendSamples(p[1], p[5], w[1]);
    dst[4 * i + 2] = BlendSamples(p[2], p[6], w[2]);
  }
}

}  // namespace imaging
