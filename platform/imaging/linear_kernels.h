// Row kernels of the linear resize, in a plain form and vector forms of the same signatures.
// The resize runs in two passes: two source rows are blended into a row of 16-bit samples
// (value x 64), then each destination pixel blends two neighbouring samples of that row.
// Every form computes exactly the plain form's integers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel_registry.h"

namespace imaging {

// Weights are Q15: 0 takes the first input alone, 32767 almost only the second.
constexpr int kLinearWeightOne = 32768;

// Vertical pass: out[i] = row0[i] * 64 + floor(((row1[i] - row0[i]) * 128 * weight) / 65536)
// for i < count; count 0 writes nothing. The result lies between row0[i] * 64 and row1[i] * 64.
using BlendRowsKernel = void (*)(const uint8_t* row0, const uint8_t* row1, int weight, int count,
                                 int16_t* out);

// Horizontal pass for `count` destination pixels of `channels` bytes: byte c of pixel i blends
// sample a = samples[offsets[i] + c] with the next pixel's b = samples[offsets[i] + channels + c]
// as r = a + floor(((b - a) * 2 * w) / 65536), w = weights[channels * i + c] (the pixel's weight
// repeated for each byte), writing (r + 32) / 64. The samples row must hold both pixels of every
// tap (and, for vector forms, 8 samples from every offset); vector forms may read up to 8
// weights past the last pixel's, which the table must hold. The four-channel form writes the
// first three bytes of each pixel only.
using LinearColumnsKernel = void (*)(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                     int count, uint8_t* dst);

// One set of linear kernels.
struct LinearKernels {
  BlendRowsKernel blendRows;
  LinearColumnsKernel columns1;            // one-byte pixels
  LinearColumnsKernel columns3;            // three-byte pixels
  LinearColumnsKernel columns4KeepFourth;  // four-byte pixels, fourth byte untouched
  const char* name;
};

// The plain forms, the reference of every vector form.
void BlendRowsPlain(const uint8_t* row0, const uint8_t* row1, int weight, int count, int16_t* out);
void LinearColumns1Plain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                         uint8_t* dst);
void LinearColumns3Plain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                         uint8_t* dst);
void LinearColumns4KeepFourthPlain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                   int count, uint8_t* dst);

// SSE2 forms (x86 only; absent elsewhere).
void BlendRowsSse2(const uint8_t* row0, const uint8_t* row1, int weight, int count, int16_t* out);
void LinearColumns1Sse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                        uint8_t* dst);
void LinearColumns4KeepFourthSse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                  int count, uint8_t* dst);

// AVX2 forms (x86 only; call only when the CPU has AVX2).
void BlendRowsAvx2(const uint8_t* row0, const uint8_t* row1, int weight, int count, int16_t* out);
void LinearColumns3Avx2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                        uint8_t* dst);
void LinearColumns4KeepFourthAvx2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                  int count, uint8_t* dst);

// The plain set.
LinearKernels PlainLinearKernels();
// The family of sets: the plain set and the vector sets with the features each needs.
const frameconv::KernelFamily<const LinearKernels*>& LinearKernelFamily();
// The set the resize uses: the family's choice for the library's CPU feature word.
const LinearKernels& SelectedLinearKernels();

}  // namespace imaging
