/*
 * Copies a 4:2:0 picture plane by plane through one helper, which alone handles flip, so luma and
 * chroma are turned over alike.
 */
#include "planar_copy.h"

#include <cstddef>
#include <cstring>

namespace frameconv {

namespace {

void CopyPlane(uint8_t* out, int outStride, const uint8_t* in, int inStride, int bytes, int rows, int flip) {
  // A negative count would become a huge size_t in memcpy.
  if (bytes <= 0) return;
  for (int r = 0; r < rows; ++r) {
    // With flip and 4 rows, output row 0 takes input row 3.
    const int source = flip ? rows - 1 - r : r;
    std::memcpy(out + static_cast<ptrdiff_t>(r) * outStride, in + static_cast<ptrdiff_t>(source) * inStride,
                static_cast<size_t>(bytes));
  }
}

}  // namespace

void PlanarCopyRows(uint8_t* yOut, uint8_t* uOut, uint8_t* vOut, int yOutStride, int uvOutStride, uint8_t* yIn,
                    uint8_t* uIn, uint8_t* vIn, int yInStride, int uvInStride, int width, int height, int flip) {
  CopyPlane(yOut, yOutStride, yIn, yInStride, width, height, flip);
  CopyPlane(uOut, uvOutStride, uIn, uvInStride, width / 2, height / 2, flip);
  CopyPlane(vOut, uvOutStride, vIn, uvInStride, width / 2, height / 2, flip);
}

}  // namespace frameconv
