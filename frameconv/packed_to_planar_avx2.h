// AVX2 forms of BgrToPlanar, BgraToPlanar and YuyvToPlanar: the same signature and exactly the
// plain forms' bytes. Like every vector form they convert whole groups of columns only (16
// pixels for BGR and BGRA, 32 for YUY2); PackedConvert runs the rest through a padded row.
// Call only when the CPU feature word has CpuFlag::AVX2.
#pragma once

#include <cstdint>

namespace frameconv {

// Reads and writes only the bytes of the whole groups.
void BgrToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                     int yStride, int uvStride, int width, int height, int flip);
void BgraToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                      int yStride, int uvStride, int width, int height, int flip);
void YuyvToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                      int yStride, int uvStride, int width, int height, int flip);

}  // namespace frameconv
