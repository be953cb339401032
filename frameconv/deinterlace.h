// Deinterlacing of one picture into another of the same size and layout. Method 0 blends
// every row with its two neighbours (a vertical 1-2-1 filter); method 1 keeps the even rows
// and rebuilds the odd rows from the even rows above and below. Rows of the input lie
// in.stride[0] apart, rows of the output out.stride[0]; the size is the input's; nothing is
// mirrored. Whole 4-byte groups of a row go through the given row kernel, the last
// (row bytes mod 4) bytes through the same per-byte formula, so every output row is written
// in full and no byte past a row is touched. A picture without rows or columns writes nothing.
// The functions leave the MMX state as the kernel left it; the caller ends it.
#pragma once

#include "frameconv/frame_format.h"
#include "frameconv/kernel_types.h"

namespace frameconv {

// Method 0 on 4 * width bytes a row, the fourth byte of each pixel included. `blend` is a
// form of BlendRows; one row is copied, two rows both become their average.
void BlendFieldsBgra(const FrameFormat& in, const FrameFormat& out, RowKernel blend);
// Method 0 on 3 * width bytes a row; a 1-pixel-wide row is done by the per-byte formula alone.
void BlendFieldsBgr(const FrameFormat& in, const FrameFormat& out, RowKernel blend);
// Method 0 on the luma plane (width bytes a row); then the U and V planes, height / 2 rows of
// width / 2 bytes with each plane's own strides, are copied unchanged.
void BlendFieldsPlanar(const FrameFormat& in, const FrameFormat& out, RowKernel blend);

// Method 1 on 4 * width bytes a row. `alternate` is a form of AverageAlternateRows; the odd
// rows 1, 3, ..., 2 * (height / 2) - 3 are rebuilt, every other row is copied.
void InterpolateFieldBgra(const FrameFormat& in, const FrameFormat& out, RowKernel alternate);
// Method 1 on 3 * width bytes a row.
void InterpolateFieldBgr(const FrameFormat& in, const FrameFormat& out, RowKernel alternate);
// Method 1 on the luma plane; U and V copied as for BlendFieldsPlanar.
void InterpolateFieldPlanar(const FrameFormat& in, const FrameFormat& out, RowKernel alternate);

}  // namespace frameconv
