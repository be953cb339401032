// A random stretch: source picture, destination rows with room for both fills, and the
// parameters, every buffer allocated to exactly what the stepping reaches (the source also
// holds each right neighbour and the row below, which the bilinear stretch reads).
#pragma once

#include <memory>

#include "forms_harness.h"
#include "stretch_blits.h"

namespace rowops_test {

struct StretchCase {
  StretchCase(int32_t spanPixels, int misalignment, uint32_t seed, int32_t rowCount = 3) {
    std::mt19937 rng(seed);
    const int32_t leftPixels = rng() % 4, rightPixels = rng() % 4;
    const int32_t xStep = rng() % 2, rowStepRows = rng() % 2;
    const uint32_t xFracStart = rng(), xFracStep = rng(), yFrac = rng(), yFracStep = rng();
    // The furthest whole position of a row.
    int64_t position = 0;
    uint32_t frac = xFracStart;
    for (int32_t pixel = 1; pixel < spanPixels; ++pixel) {
      const uint32_t next = frac + xFracStep;
      position += xStep + (next < frac);
      frac = next;
    }
    // Column 0 is the left edge, the span starts at column 1, the right edge is the last column.
    const int32_t srcWidth = static_cast<int32_t>(position) + 3;
    const int32_t srcRows = (rowCount - 1) * (rowStepRows + 1) + 2;
    srcStride = 4 * srcWidth;
    src = std::make_unique<TestRow>(static_cast<size_t>(srcStride) * srcRows);
    src->FillRandom(rng);
    dstPixelsPerRow = leftPixels + spanPixels + rightPixels;
    dst = std::make_unique<TestRow>(static_cast<size_t>(4) * dstPixelsPerRow * rowCount, misalignment);
    dst->FillRandom(rng);
    parameters.spanEnd = dst->data() + 4 * (leftPixels + spanPixels);
    parameters.srcRow = src->data() + 4;
    parameters.spanBytes = -4 * spanPixels;
    parameters.rowCount = rowCount;
    parameters.dstStride = 4 * dstPixelsPerRow;
    parameters.srcStride = srcStride;
    parameters.xFracStart = xFracStart;
    parameters.yFrac = yFrac;
    parameters.xFracStep = xFracStep;
    parameters.yFracStep = yFracStep;
    parameters.xStep = xStep;
    parameters.srcRowStep = rowStepRows * srcStride;
    parameters.leftPixel = src->data();
    parameters.leftCount = -4 * leftPixels;
    parameters.rightPixel = src->data() + 4 * (srcWidth - 1);
    parameters.rightCount = -4 * rightPixels;
  }

  // Copies each source pixel's fourth byte into its blue byte.
  void MoveFourthIntoBlue() {
    for (size_t i = 0; i < src->size(); i += 4) (*src)[i] = (*src)[i + 3];
  }

  int32_t srcStride = 0;
  int32_t dstPixelsPerRow = 0;
  std::unique_ptr<TestRow> src;
  std::unique_ptr<TestRow> dst;
  rowops::StretchParameters parameters;
};

}  // namespace rowops_test
