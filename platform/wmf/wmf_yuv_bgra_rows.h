// Rows of a planar 4:2:0 picture straight into 32-bit BGRA pixels (fourth byte 0), with the
// integer arithmetic of libswscale's x86 unscaled YUV to RGB routine, so that every byte equals
// the one libswscale gives for the same picture: each sample shifted left by 3, the chroma
// offset subtracted with saturation and the luma offset without, each term the high half of
// a 16-bit product, the sums saturated to 16 bits and then to a byte. A plain form and vector
// forms of one signature, each giving exactly the plain form's bytes.
#pragma once

#include <cstdint>

#include "kernel_registry.h"

namespace wmf {

// The 16-bit factors and offsets of one colour matrix, range and picture adjustment.
struct YuvToRgbFactors {
  int16_t lumaOffset = 128;     // subtracted from luma × 8
  int16_t chromaOffset = 1024;  // subtracted from chroma × 8 (128 × 8)
  int16_t luma = 9539;          // the factors, scaled by 2^13 (BT.601, limited range)
  int16_t blueFromU = 16525;
  int16_t greenFromU = -3209;
  int16_t greenFromV = -6660;
  int16_t redFromV = 13075;
  bool operator==(const YuvToRgbFactors&) const = default;
};

// Converts `width` pixels of one luma row, with the chroma rows that go with it (a sample for
// each two pixels), into `bgra`. Reads (width + 1) / 2 chroma samples and writes 4 × width
// bytes; a width of 0 or less writes nothing.
using YuvRowToBgraKernel = void (*)(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* bgra, int width,
                                    const YuvToRgbFactors& factors);

// The plain form, the reference of every vector form.
void YuvRowToBgraPlain(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* bgra, int width,
                       const YuvToRgbFactors& factors);
// AVX2 form: thirty-two pixels a step, the rest in the plain form (x86 only; call only when
// the CPU has AVX2).
void YuvRowToBgraAvx2(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* bgra, int width,
                      const YuvToRgbFactors& factors);

const frameconv::KernelFamily<YuvRowToBgraKernel>& YuvRowToBgraFamily();

// The vector form the current CPU feature word allows; null where only the plain form runs,
// which is slower than libswscale's own routine followed by a move to four bytes.
YuvRowToBgraKernel SelectedVectorYuvRowToBgra();

}  // namespace wmf
