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

}  // namespace imaging
