// AVX2 forms of BgrToPlanar, BgraToPlanar and YuyvToPlanar: the same signature and exactly the plain
// forms' bytes, for any even size. Call only when the CPU feature word has CpuFlag::AVX2.
#pragma once

#include <cstdint>

// 32-bit lanes of 16 pixels at a time, the rest by the plain form; reads and writes only
// the picture's own bytes.
void BgrToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                     int yStride, int uvStride, int width, int height, int flip);
void BgraToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                      int yStride, int uvStride, int width, int height, int flip);
void YuyvToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                      int yStride, int uvStride, int width, int height, int flip);
