/*
 * Converts packed BGR, BGRA and YUY2 pictures to planar 4:2:0 two rows and two columns at a time.
 * Each entry point describes its picture in a PackedPicture, and ForEachColumnGroup hands every 2
 * x 2 block to a lambda that writes four Y, one U and one V. The vector forms must match these
 * bytes, so rounding changes belong in all of them.
 */
#include "packed_to_planar.h"

#include "row_pairs.h"

namespace frameconv {

namespace {

// Luma of one pixel: 8 fractional bits, truncated; lies in 16..235.
inline uint8_t LumaOf(int r, int g, int b) {
  // White gives 220 * 255 = 56100, >> 8 = 219, plus 16 = 235.
  return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b) >> 8) + 16);
}

// Chroma of a 2 x 2 block from its sums; >> on a negative int rounds toward minus
// infinity, which the vector forms reproduce.
inline uint8_t BlueChromaOf(int sumR, int sumG, int sumB) {
  // The shift by 10 is 8 fractional bits plus a division by the four pixels. The coefficients
  // cancel for grey, giving 128. Pure yellow sums to -114240, which shifts to -112 and gives 16; a
  // division would give 17.
  return static_cast<uint8_t>(((112 * sumB - 38 * sumR - 74 * sumG) >> 10) + 128);
}
inline uint8_t RedChromaOf(int sumR, int sumG, int sumB) {
  return static_cast<uint8_t>(((112 * sumR - 94 * sumG - 18 * sumB) >> 10) + 128);
}

template <int kBytesPerPixel>
void RgbToPlanar(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                 int uvStride, int width, int height, int flip) {
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, height, flip != 0, kBytesPerPixel};
  ForEachColumnGroup<2>(picture, width, [](const RowPair& at) {
    // Only bytes 0 to 2 of a pixel are read, so the fourth byte of BGRA has no effect.
    const uint8_t* p[4] = {at.packedTop, at.packedTop + kBytesPerPixel, at.packedBottom,
                           at.packedBottom + kBytesPerPixel};
    int sumR = 0, sumG = 0, sumB = 0;
    for (const uint8_t* pixel : p) {
      sumB += pixel[0];
      sumG += pixel[1];
      sumR += pixel[2];
    }
    at.yTop[0] = LumaOf(p[0][2], p[0][1], p[0][0]);
    at.yTop[1] = LumaOf(p[1][2], p[1][1], p[1][0]);
    at.yBottom[0] = LumaOf(p[2][2], p[2][1], p[2][0]);
    at.yBottom[1] = LumaOf(p[3][2], p[3][1], p[3][0]);
    at.u[0] = BlueChromaOf(sumR, sumG, sumB);
    at.v[0] = RedChromaOf(sumR, sumG, sumB);
  });
}

}  // namespace

void BgrToPlanar(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                 int uvStride, int width, int height, int flip) {
  RgbToPlanar<3>(packed, packedStride, y, u, v, yStride, uvStride, width, height, flip);
}

void BgraToPlanar(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                  int yStride, int uvStride, int width, int height, int flip) {
  RgbToPlanar<4>(packed, packedStride, y, u, v, yStride, uvStride, width, height, flip);
}

void YuyvToPlanar(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                  int yStride, int uvStride, int width, int height, int flip) {
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, height, flip != 0, 2};
  ForEachColumnGroup<2>(picture, width, [](const RowPair& at) {
    const uint8_t* a = at.packedTop;
    const uint8_t* b = at.packedBottom;
    at.yTop[0] = a[0];
    at.yTop[1] = a[2];
    at.yBottom[0] = b[0];
    at.yBottom[1] = b[2];
    // Two columns already share one chroma sample, so only the rows are averaged: 100 and 101 give
    // 101.
    at.u[0] = static_cast<uint8_t>((a[1] + b[1] + 1) >> 1);
    at.v[0] = static_cast<uint8_t>((a[3] + b[3] + 1) >> 1);
  });
}

}  // namespace frameconv
