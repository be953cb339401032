// SSE2 forms of the packed-to-planar conversions: the same signatures and exactly the plain
// forms' bytes, for any even size. Call only when the CPU feature word has CpuFlag::SSE2.
#pragma once

#include <cstdint>

// Eight pixels of two rows a step, the rest by the plain form; reads and writes only the
// picture's own bytes.
void BgrToPlanarSse2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                     int yStride, int uvStride, int width, int height, int flip);
void BgraToPlanarSse2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                      int yStride, int uvStride, int width, int height, int flip);
// YUY2: luma bytes gathered, chroma of the two rows averaged with halves rounded up.
void YuyvToPlanarSse2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                      int yStride, int uvStride, int width, int height, int flip);
