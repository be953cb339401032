// SSE2 forms of the packed-to-planar conversions: the same signatures and exactly the plain
// forms' bytes. Like every vector form they convert whole groups of columns only (8 pixels
// for BGR and BGRA, 16 for YUY2) and leave the rest, which PackedConvert runs through a padded
// row. Call only when the CPU feature word has CpuFlag::SSE2.
#pragma once

#include <cstdint>

namespace frameconv {

// Reads and writes only the bytes of the whole groups.
void BgrToPlanarSse2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                     int yStride, int uvStride, int width, int height, int flip);
void BgraToPlanarSse2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                      int yStride, int uvStride, int width, int height, int flip);
// YUY2: luma bytes gathered, chroma of the two rows averaged with halves rounded up.
void YuyvToPlanarSse2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                      int yStride, int uvStride, int width, int height, int flip);

}  // namespace frameconv
