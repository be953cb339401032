// Stretch blits of 32-bit BGRA pixels: nearest-pixel sampling and bilinear blending with 16
// levels per axis, stepping through the source by fixed-point increments the caller works out,
// with fills left and right of the scaled span from given edge pixels.
#pragma once

#include <cstdint>

#include "kernel_registry.h"

namespace rowops {

// The arguments of both routines. The routines step their own copies of spanEnd, srcRow,
// yFrac, leftPixel and rightPixel from row to row.
struct StretchParameters {
  uint8_t* spanEnd = nullptr;        // just past the last span pixel of the first row
  const uint8_t* srcRow = nullptr;   // source pixel of the first span pixel; 4-byte aligned
  int32_t spanBytes = 0;             // minus four times the span pixels
  int32_t rowCount = 0;              // destination rows
  int32_t dstStride = 0;             // signed bytes between destination rows
  int32_t srcStride = 0;             // signed bytes between source rows; the row blended with
  uint32_t xFracStart = 0;           // horizontal fraction (2^32 = a pixel) at every row start
  uint32_t yFrac = 0;                // vertical fraction of the first row
  uint32_t xFracStep = 0;            // per destination pixel
  uint32_t yFracStep = 0;            // per destination row
  int32_t xStep = 0;                 // whole source pixels per destination pixel
  int32_t srcRowStep = 0;            // bytes added to the source addresses after every row
  const uint8_t* leftPixel = nullptr;
  int32_t leftCount = 0;             // point: pixels; bilinear: minus four times the pixels
  const uint8_t* rightPixel = nullptr;
  int32_t rightCount = 0;            // the same convention as leftCount
};

using StretchKernel = void (*)(const StretchParameters& parameters);

// Nearest pixel: all four bytes copied; the fills copy the edge pixel. An empty span leaves
// only the fills.
void StretchRowsPoint(const StretchParameters& parameters);

// Bilinear, weights from the top four bits of each fraction; the fills blend the edge pixel
// with the one a srcStride below. Form by the switches: MMX when useMmx is set, else the
// floating-point form when useFpuBlend is set, else the plain form.
void StretchRowsBilinear(const StretchParameters& parameters);
// Blue, green and red; the fourth byte 0.
void StretchRowsBilinearPlain(const StretchParameters& parameters);
// All four channels, the fourth byte blended too.
void StretchRowsBilinearMmx(const StretchParameters& parameters);
// Three channels weighted in one extended-precision product each; blue is the sum of
// separately truncated terms and can be up to 3 below the plain form's; the fourth byte 0.
void StretchRowsBilinearFpu(const StretchParameters& parameters);

// (16 - fx)(16 - fy), fx(16 - fy), (16 - fx)fy, fx fy, indexed by fy then fx.
struct BilinearWeights {
  float weights[16][16][4];
};
extern const BilinearWeights kBilinearWeightTable;

extern const frameconv::KernelFamily<StretchKernel> kStretchRowsPointFamily;
extern const frameconv::KernelFamily<StretchKernel> kStretchRowsBilinearFamily;

}  // namespace rowops
