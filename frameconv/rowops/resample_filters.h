// Row and column filters for scaling 32-bit pixels (four 8-bit channels, each filtered alone):
// two-tap linear, four-tap, halving and polyphase. Each call makes one output row of `count`
// pixels; the caller walks the picture. A `count` of 0 or less writes nothing.
//
// Coefficient filters use 14-bit coefficients (16384 = 1.0) and give per channel
// clamp((sum + 8192) >> 14, 0, 255). Positions are 16.16 fixed point; a phase is bits 8-15.
//
// ResampleRowLinear and BlendRowsLinear pick their form by useMmx at each call; their plain
// forms write 0 in the fourth byte, the MMX forms filter it. The routines named ...Mmx or
// ...Sse2 have that one form; each has a plain twin named ...Plain that gives the same bytes,
// fourth byte included, and serves as its reference. The vector forms leave the MMX state
// for the caller to clear.
#pragma once

#include <cstdint>
#include <span>

#include "kernel_registry.h"

namespace rowops {

// Two coefficients per two channels: c0, c1, c0, c1, c2, c3, c2, c3.
struct alignas(16) CoefficientPairBlock {
  int16_t values[8];
};

// Phase p's row of a polyphase table starts 2 x taps values into it and holds taps / 2 groups
// (c2j, c2j+1, c2j, c2j+1); the table has 256 phases.
inline int16_t PhaseCoefficient(const int16_t* table, int32_t taps, int32_t phase, int32_t tap) {
  return table[2 * taps * phase + 4 * (tap / 2) + (tap & 1)];
}

using ResampleLinearKernel = void (*)(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t frac,
                                      int32_t start, uint32_t fracStep, int32_t intStep);
using BlendRowsKernel = void (*)(uint8_t* dst, const uint8_t* rowA, const uint8_t* rowB, int32_t count,
                                 uint32_t weight);
using FilterRows4TapKernel = void (*)(uint8_t* dst, const uint8_t* row0, const uint8_t* row1,
                                      const uint8_t* row2, const uint8_t* row3, int32_t count,
                                      const CoefficientPairBlock* coefficients);
using ResampleRow4TapKernel = void (*)(uint8_t* dst, const uint8_t* p0, const uint8_t* p1, const uint8_t* p2,
                                       const uint8_t* p3, int32_t count, uint32_t pos, uint32_t step,
                                       const CoefficientPairBlock* table);
using PolyphaseClampedKernel = void (*)(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                                        int32_t count, int32_t pos, int32_t step, int32_t lastIndex);
using PolyphaseKernel = void (*)(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                                 int32_t count, uint32_t pos, uint32_t step);
using FilterRowsPolyphaseKernel = void (*)(uint8_t* dst, const uint8_t* const* rowPointers,
                                           const int16_t* table, int32_t taps, int32_t count, int32_t phase);
using DecimateRowKernel = void (*)(uint8_t* dst, const uint8_t* src, int32_t count);
using DecimateRowsKernel = void (*)(uint8_t* dst, const uint8_t* const* rowPointers, int32_t count);

// Output k: weight w = top eight bits of the fraction, (s[p] (256 - w) + s[p + 1] w) >> 8;
// then the fraction advances modulo 2^32 and p by intStep, plus 1 on a carry.
void ResampleRowLinear(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t frac, int32_t start,
                       uint32_t fracStep, int32_t intStep);
void ResampleRowLinearPlain(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t frac, int32_t start,
                            uint32_t fracStep, int32_t intStep);
void ResampleRowLinearMmx(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t frac, int32_t start,
                          uint32_t fracStep, int32_t intStep);

// w = bits 8-15 of weight: (a (256 - w) + b w) >> 8.
void BlendRowsLinear(uint8_t* dst, const uint8_t* rowA, const uint8_t* rowB, int32_t count, uint32_t weight);
void BlendRowsLinearPlain(uint8_t* dst, const uint8_t* rowA, const uint8_t* rowB, int32_t count,
                          uint32_t weight);
void BlendRowsLinearMmx(uint8_t* dst, const uint8_t* rowA, const uint8_t* rowB, int32_t count, uint32_t weight);

// Portable form: four signed 32-bit coefficients, blue, green and red, fourth byte 0.
void FilterRows4Tap(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, const uint8_t* row2,
                    const uint8_t* row3, int32_t count, const int32_t* coefficients);
void FilterRows4TapPlain(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, const uint8_t* row2,
                         const uint8_t* row3, int32_t count, const CoefficientPairBlock* coefficients);
void FilterRows4TapMmx(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, const uint8_t* row2,
                       const uint8_t* row3, int32_t count, const CoefficientPairBlock* coefficients);
// Two pixels a step, non-temporal stores.
void FilterRows4TapSse2(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, const uint8_t* row2,
                        const uint8_t* row3, int32_t count, const CoefficientPairBlock* coefficients);

// x = pos >> 16, coefficients of pos's phase; the four sources read at the same index.
void ResampleRow4TapPlain(uint8_t* dst, const uint8_t* p0, const uint8_t* p1, const uint8_t* p2,
                          const uint8_t* p3, int32_t count, uint32_t pos, uint32_t step,
                          const CoefficientPairBlock* table);
void ResampleRow4TapMmx(uint8_t* dst, const uint8_t* p0, const uint8_t* p1, const uint8_t* p2,
                        const uint8_t* p3, int32_t count, uint32_t pos, uint32_t step,
                        const CoefficientPairBlock* table);

// Taps start at floor(pos) (signed), every index clamped to 0..lastIndex.
void ResampleRowPolyphaseClampedPlain(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                                      int32_t count, int32_t pos, int32_t step, int32_t lastIndex);
void ResampleRowPolyphaseClampedMmx(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                                    int32_t count, int32_t pos, int32_t step, int32_t lastIndex);
// Taps start at pos >> 16 (unsigned), no clamping; taps at least 4.
void ResampleRowPolyphasePlain(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                               int32_t count, uint32_t pos, uint32_t step);
void ResampleRowPolyphaseMmx(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                             int32_t count, uint32_t pos, uint32_t step);
// Tap t from rowPointers[t][k], one phase for the whole row.
void FilterRowsPolyphasePlain(uint8_t* dst, const uint8_t* const* rowPointers, const int16_t* table,
                              int32_t taps, int32_t count, int32_t phase);
void FilterRowsPolyphaseMmx(uint8_t* dst, const uint8_t* const* rowPointers, const int16_t* table,
                            int32_t taps, int32_t count, int32_t phase);

// Halving: [1 2 1] centred on source pixel 2k + 2 (row entry 2), half band
// [-1 0 5 8 5 0 -1] centred on 2k + 4 (entry 4); the horizontal half band rounds with 4, the
// vertical one with 8.
void DecimateRow121Plain(uint8_t* dst, const uint8_t* src, int32_t count);
void DecimateRow121Mmx(uint8_t* dst, const uint8_t* src, int32_t count);
void DecimateRowHalfBandPlain(uint8_t* dst, const uint8_t* src, int32_t count);
void DecimateRowHalfBandMmx(uint8_t* dst, const uint8_t* src, int32_t count);
void DecimateRows121Plain(uint8_t* dst, const uint8_t* const* rowPointers, int32_t count);
void DecimateRows121Mmx(uint8_t* dst, const uint8_t* const* rowPointers, int32_t count);
void DecimateRowsHalfBandPlain(uint8_t* dst, const uint8_t* const* rowPointers, int32_t count);
void DecimateRowsHalfBandMmx(uint8_t* dst, const uint8_t* const* rowPointers, int32_t count);

// The kernel tables, each form checked against the family's reference.
extern const frameconv::KernelFamily<ResampleLinearKernel> kResampleRowLinearFamily;
extern const frameconv::KernelFamily<BlendRowsKernel> kBlendRowsLinearFamily;
extern const frameconv::KernelFamily<FilterRows4TapKernel> kFilterRows4TapFamily;
extern const frameconv::KernelFamily<ResampleRow4TapKernel> kResampleRow4TapFamily;
extern const frameconv::KernelFamily<PolyphaseClampedKernel> kResampleRowPolyphaseClampedFamily;
extern const frameconv::KernelFamily<PolyphaseKernel> kResampleRowPolyphaseFamily;
extern const frameconv::KernelFamily<FilterRowsPolyphaseKernel> kFilterRowsPolyphaseFamily;
extern const std::span<const frameconv::KernelFamily<DecimateRowKernel>> kDecimateRowFamilies;
extern const std::span<const frameconv::KernelFamily<DecimateRowsKernel>> kDecimateRowsFamilies;

}  // namespace rowops
