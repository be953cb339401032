// AVX2 forms of the conversions from planar 4:2:0 to BGR and BGRA that give exactly the bytes
// of xvidcore's MMX forms (6 fractional bits, 16-bit saturating arithmetic), so that they can
// take the MMX forms' slots. Like every vector form they convert whole groups of 32 columns
// only; PackedConvert runs the rest through a padded row. Call only with CpuFlag::AVX2.
#pragma once

#include <cstdint>

namespace frameconv {

// B, G, R pixels; with flip the packed rows are written from the last upwards. Reads and
// writes only the picture's own bytes.
void PlanarToBgrAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                     int yStride, int uvStride, int width, int height, int flip);
// B, G, R, 0 pixels; otherwise as PlanarToBgrAvx2.
void PlanarToBgraAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                      int yStride, int uvStride, int width, int height, int flip);

}  // namespace frameconv
