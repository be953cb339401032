// The one rule for the columns after a vector form's last whole group: each row pair's rest
// is copied into a padded temporary row pair, converted there by the same form, and the
// picture's own columns are copied back. No form so reads or writes past a picture's rows.
#pragma once

#include <cstdint>

#include "frameconv/kernel_types.h"
#include "row_pairs.h"

namespace frameconv {

// The widest whole group any form needs and the largest packed pixel.
constexpr int kPaddedTailPixels = 32;
constexpr int kMaxPackedPixelBytes = 4;

// Converts columns [first, first + count) of every row pair with `form` through a padded
// row pair of kPaddedTailPixels pixels; count is even and below kPaddedTailPixels.
void ConvertTailThroughPaddedRows(const PackedPicture& picture, int first, int count, PackedKernel form,
                                  PackedDirection direction);

}  // namespace frameconv
