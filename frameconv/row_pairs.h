// The walk every packed conversion shares: a packed picture and its 4:2:0 planes taken two
// rows at a time, the packed rows from the bottom up with flip, the columns in whole groups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frameconv/kernel_types.h"

namespace frameconv {

// A packed picture and its planes as a packed kernel sees them: `height` rows (even), with
// flip the packed rows walked from the last upwards.
struct PackedPicture {
  uint8_t* packed;
  int packedStride;
  uint8_t* y;
  uint8_t* u;
  uint8_t* v;
  int yStride;
  int uvStride;
  int height;
  bool flip;
  int bytesPerPixel;
};

// The rows of one pair: the packed rows that pair with planar rows r and r + 1, the two luma
// rows and the chroma row, each at column 0.
struct RowPair {
  uint8_t* packedTop;
  uint8_t* packedBottom;
  uint8_t* yTop;
  uint8_t* yBottom;
  uint8_t* u;
  uint8_t* v;
};

inline RowPair RowPairAt(const PackedPicture& picture, int row) {
  const int packedTop = picture.flip ? picture.height - 1 - row : row;
  const int packedBottom = picture.flip ? picture.height - 2 - row : row + 1;
  uint8_t* yTop = picture.y + static_cast<ptrdiff_t>(row) * picture.yStride;
  return {picture.packed + static_cast<ptrdiff_t>(packedTop) * picture.packedStride,
          picture.packed + static_cast<ptrdiff_t>(packedBottom) * picture.packedStride,
          yTop,
          yTop + picture.yStride,
          picture.u + static_cast<ptrdiff_t>(row / 2) * picture.uvStride,
          picture.v + static_cast<ptrdiff_t>(row / 2) * picture.uvStride};
}

// Calls step(rows) for every pair of rows of the picture; an odd last row is left out.
template <typename Step>
void ForEachRowPair(const PackedPicture& picture, Step step) {
  for (int row = 0; row + 1 < picture.height; row += 2) step(RowPairAt(picture, row));
}

// The row pair advanced to column `col` (bytes per pixel from the picture).
inline RowPair RowPairColumn(const RowPair& rows, int col, int bytesPerPixel) {
  const ptrdiff_t packedOffset = static_cast<ptrdiff_t>(col) * bytesPerPixel;
  return {rows.packedTop + packedOffset, rows.packedBottom + packedOffset, rows.yTop + col, rows.yBottom + col,
          rows.u + col / 2, rows.v + col / 2};
}

// Calls step(rows) at every whole group of kGroup columns of every row pair, each RowPair
// advanced to its group; returns the columns so covered. Columns after the last whole group
// are left: PackedConvert runs them through a padded row.
template <int kGroup, typename Step>
int ForEachColumnGroup(const PackedPicture& picture, int width, Step step) {
  const int grouped = (width / kGroup) * kGroup;
  ForEachRowPair(picture, [&](const RowPair& rows) {
    for (int col = 0; col < grouped; col += kGroup) step(RowPairColumn(rows, col, picture.bytesPerPixel));
  });
  return grouped;
}

}  // namespace frameconv
