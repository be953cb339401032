// The stepping both stretch blits share: rows advance by dstStride and srcRowStep (plus
// srcStride on a vertical carry); span pixels by xStep whole pixels plus one on a carry of
// the horizontal fraction.
#pragma once

#include <cstddef>
#include <cstring>

#include "stretch_blits.h"

namespace rowops {

// One destination row as the row functions see it.
struct StretchRow {
  uint8_t* spanStart;
  int32_t spanPixels;
  uint8_t* spanEnd;
  const uint8_t* srcRow;
  const uint8_t* leftPixel;
  const uint8_t* rightPixel;
  uint32_t yFrac;
};

template <typename RowFunction>
void WalkStretchRows(const StretchParameters& parameters, RowFunction rowFunction) {
  StretchRow row{parameters.spanEnd + parameters.spanBytes, -parameters.spanBytes / 4, parameters.spanEnd,
                 parameters.srcRow, parameters.leftPixel, parameters.rightPixel, parameters.yFrac};
  for (int32_t index = 0; index < parameters.rowCount; ++index) {
    rowFunction(row);
    const uint32_t nextFrac = row.yFrac + parameters.yFracStep;
    const ptrdiff_t sourceStep = parameters.srcRowStep + (nextFrac < row.yFrac ? parameters.srcStride : 0);
    row.yFrac = nextFrac;
    row.spanStart += parameters.dstStride;
    row.spanEnd += parameters.dstStride;
    row.srcRow += sourceStep;
    row.leftPixel += sourceStep;
    row.rightPixel += sourceStep;
  }
}

// Calls pixelFunction(destination, source pixel, fraction) for every span pixel of the row.
template <typename PixelFunction>
void ForEachSpanPixel(const StretchParameters& parameters, const StretchRow& row, PixelFunction pixelFunction) {
  ptrdiff_t position = 0;
  uint32_t frac = parameters.xFracStart;
  for (int32_t pixel = 0; pixel < row.spanPixels; ++pixel) {
    pixelFunction(row.spanStart + 4 * pixel, row.srcRow + 4 * position, frac);
    const uint32_t next = frac + parameters.xFracStep;
    position += parameters.xStep + (next < frac ? 1 : 0);
    frac = next;
  }
}

// Writes the fills: leftPixels pixels ending at the span start, rightPixels from spanEnd on,
// each side with the value edgeValueOf gives for its edge pixel (worked out once a row).
template <typename EdgeValueOf>
void FillEdges(const StretchRow& row, int32_t leftPixels, int32_t rightPixels, EdgeValueOf edgeValueOf) {
  if (leftPixels > 0) {
    const uint32_t value = edgeValueOf(row.leftPixel);
    for (int32_t pixel = 1; pixel <= leftPixels; ++pixel) std::memcpy(row.spanStart - 4 * pixel, &value, 4);
  }
  if (rightPixels > 0) {
    const uint32_t value = edgeValueOf(row.rightPixel);
    for (int32_t pixel = 0; pixel < rightPixels; ++pixel) std::memcpy(row.spanEnd + 4 * pixel, &value, 4);
  }
}

}  // namespace rowops
