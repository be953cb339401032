// Rows of four-byte pixels put over a destination row whose fourth bytes stay: the in-order
// rows of the four-channel mirror. A plain form and vector forms of one signature, each giving
// exactly the plain form's bytes, chosen from the library's CPU feature word.
#pragma once

#include <cstdint>

#include "kernel_registry.h"

namespace imaging {

// Puts the first three bytes of each of `width` pixels at src into the pixels at dst, whose
// fourth bytes stay; a width of 0 or less writes nothing. Reads and writes only the rows' bytes;
// src and dst must not overlap.
using MergeColourRowKernel = void (*)(const uint8_t* src, uint8_t* dst, int width);

// The plain form, the reference of every vector form.
void MergeColourRowPlain(const uint8_t* src, uint8_t* dst, int width);
// SSE2 form: four pixels a step (x86 only).
void MergeColourRowSse2(const uint8_t* src, uint8_t* dst, int width);
// AVX2 form: the pixels before a 32-byte boundary of dst first, then sixteen pixels a step
// (x86 only; call only when the CPU has AVX2).
void MergeColourRowAvx2(const uint8_t* src, uint8_t* dst, int width);

const frameconv::KernelFamily<MergeColourRowKernel>& MergeColourRowFamily();

// The form chosen from the current CPU feature word.
MergeColourRowKernel SelectedMergeColourRow();

// Two rows a call, src0 over dst0 and src1 over dst1, with the bytes of the row forms; no two
// of the four rows may overlap.
using MergeColourRowPairKernel = void (*)(const uint8_t* src0, uint8_t* dst0, const uint8_t* src1, uint8_t* dst1,
                                          int width);

// The plain and SSE2 forms: their row forms run on one row after the other.
template <MergeColourRowKernel Row>
void MergeTwoRows(const uint8_t* src0, uint8_t* dst0, const uint8_t* src1, uint8_t* dst1, int width) {
  Row(src0, dst0, width);
  Row(src1, dst1, width);
}
// AVX2 form: each row's pixels before its own 32-byte boundary first, then a step of sixteen
// pixels of each row in turn, so that both rows' reads and writes are under way together.
void MergeColourRowPairAvx2(const uint8_t* src0, uint8_t* dst0, const uint8_t* src1, uint8_t* dst1, int width);

const frameconv::KernelFamily<MergeColourRowPairKernel>& MergeColourRowPairFamily();
MergeColourRowPairKernel SelectedMergeColourRowPair();

}  // namespace imaging
