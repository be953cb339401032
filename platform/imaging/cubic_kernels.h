// Row kernels of the cubic resize, in a plain form and vector forms of the same signatures.
// Like the linear resize it runs in two passes: four source rows are weighted into a row of
// 16-bit samples (value x 64), then each destination pixel weights four neighbouring samples.
// Weights are Q14 and sum to 16384. Every form computes exactly the plain form's integers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel_registry.h"

namespace imaging {

constexpr int kCubicWeightOne = 1 << 14;

// Vertical pass: out[i] = floor((sum of weights[k] * rows[k][i] over k < 4 + 128) / 256) for
// i < count; count 0 writes nothing. Weights must keep |out| within int16 (any Catmull-Rom set).
using CubicRowsKernel = void (*)(const uint8_t* const* rows, const int16_t* weights, int count, int16_t* out);

// Horizontal pass for `count` destination pixels of `channels` bytes: byte c of pixel i is
// clamp(floor((sum of weights[4 * i + k] * samples[offsets[i] + k * channels + c] + 2^19) / 2^20),
// 0, 255) over k < 4. Vector forms may read up to 8 samples past the last tap of a pixel, which
// the samples row must hold. The four-channel form writes the first three bytes of each pixel.
using CubicColumnsKernel = void (*)(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                    int count, uint8_t* dst);

// One set of cubic kernels.
struct CubicKernels {
  CubicRowsKernel rows;
  CubicColumnsKernel columns1;            // one-byte pixels
  CubicColumnsKernel columns3;            // three-byte pixels
  CubicColumnsKernel columns4KeepFourth;  // four-byte pixels, fourth byte untouched
  const char* name;
};

// The plain forms, the reference of every vector form.
void CubicRowsPlain(const uint8_t* const* rows, const int16_t* weights, int count, int16_t* out);
void CubicColumns1Plain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                        uint8_t* dst);
void CubicColumns3Plain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                        uint8_t* dst);
void CubicColumns4KeepFourthPlain(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                  int count, uint8_t* dst);

// SSE2 forms (x86 only).
void CubicRowsSse2(const uint8_t* const* rows, const int16_t* weights, int count, int16_t* out);
void CubicColumns1Sse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                       uint8_t* dst);
void CubicColumns3Sse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                       uint8_t* dst);
void CubicColumns4KeepFourthSse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                 int count, uint8_t* dst);

// AVX2 form (x86 only; call only when the CPU has AVX2).
void CubicRowsAvx2(const uint8_t* const* rows, const int16_t* weights, int count, int16_t* out);

// The plain set.
CubicKernels PlainCubicKernels();
// The family of sets: the plain set and the vector sets with the features each needs.
const frameconv::KernelFamily<const CubicKernels*>& CubicKernelFamily();
// The set the resize uses: the family's choice for the library's CPU feature word.
const CubicKernels& SelectedCubicKernels();

}  // namespace imaging
