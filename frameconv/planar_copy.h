// The planar 4:2:0 copy by rows: each plane to the plane of the same role, with flip the
// input rows taken from the last upwards. The C library's copy moves each row, which beats
// xvidcore's vector copies; the bytes are theirs.
#pragma once

#include <cstdint>

namespace frameconv {

// height rows of width luma bytes and height / 2 rows of width / 2 bytes of each chroma plane.
void PlanarCopyRows(uint8_t* yOut, uint8_t* uOut, uint8_t* vOut, int yOutStride, int uvOutStride, uint8_t* yIn,
                    uint8_t* uIn, uint8_t* vIn, int yInStride, int uvInStride, int width, int height, int flip);

}  // namespace frameconv
