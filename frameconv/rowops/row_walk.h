// The row walk every rectangle routine shares: `height` rows, each handed to a row function,
// then both row starts move on by their signed strides.
#pragma once

#include <cstdint>

namespace rowops {

template <typename RowFunction>
inline void ForEachRow(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                       int32_t height, RowFunction row) {
  for (int32_t y = 0; y < height; ++y) {
    row(dst, src, y);
    dst += dstStride;
    src += srcStride;
  }
}

}  // namespace rowops
