// The four interpolation modes of the resize. Each writes exactly the covered block of a
// prepared job (job.columns x job.rows, both non-empty) and reads only the source region.
#pragma once

#include "resize_geometry.h"

namespace imaging {

// Nearest neighbour: the source pixel under the destination pixel's centre.
void ResizeNearest(const ResizeJob& job);
// Bilinear between the four source pixels around the sample position, edges clamped.
void ResizeLinear(const ResizeJob& job);
// Catmull-Rom cubic over 4 x 4 source pixels, edges clamped, results clamped to 0..255.
void ResizeCubic(const ResizeJob& job);
// Area average of the source pixels under the destination pixel's footprint, for factors up
// to 1; a footprint that crosses the region's edge averages the part inside.
void ResizeSuper(const ResizeJob& job);

}  // namespace imaging
