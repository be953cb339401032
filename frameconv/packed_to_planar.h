// Plain conversions from packed layouts to planar 4:2:0, in the packed calling form
// (PackedKernel). BT.601 studio range, integer arithmetic only.
#pragma once

#include <cstdint>

namespace frameconv {

// 3-byte B, G, R pixels. Each 2 x 2 block gives four Y and one U, V from the block's sums;
// an odd last column or row is not converted. With flip packed rows are taken bottom-up.
void BgrToPlanar(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                 int uvStride, int width, int height, int flip);

// 4-byte B, G, R, A pixels, A ignored; otherwise as BgrToPlanar.
void BgraToPlanar(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                  int yStride, int uvStride, int width, int height, int flip);

// YUY2 (Y0 U Y1 V per two pixels): luma copied, chroma of two rows averaged with halves
// rounded up; an odd last column or row is not converted.
void YuyvToPlanar(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                  int yStride, int uvStride, int width, int height, int flip);

}  // namespace frameconv
