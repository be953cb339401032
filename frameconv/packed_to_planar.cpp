#include "packed_to_planar.h"

#include <cstddef>

namespace {

// Luma of one pixel: 8 fractional bits, truncated; lies in 16..235.
inline uint8_t LumaOf(int r, int g, int b) {
  return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b) >> 8) + 16);
}

// Chroma of a 2 x 2 block from its sums; >> on a negative int rounds toward minus
// infinity, which the vector forms reproduce.
inline uint8_t BlueChromaOf(int sumR, int sumG, int sumB) {
  return static_cast<uint8_t>(((112 * sumB - 38 * sumR - 74 * sumG) >> 10) + 128);
}
inline uint8_t RedChromaOf(int sumR, int sumG, int sumB) {
  return static_cast<uint8_t>(((112 * sumR - 94 * sumG - 18 * sumB) >> 10) + 128);
}

// The packed row that pairs with planar row `row`: from the bottom when flipping.
inline const uint8_t* PackedRow(const uint8_t* packed, int packedStride, int row, int height,
                                int flip) {
  const int packedRow = flip ? height - 1 - row : row;
  return packed + static_cast<ptrdiff_t>(packedRow) * packedStride;
}

template <int kBytesPerPixel>
void RgbToPlanar(const uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                 int yStride, int uvStride, int width, int height, int flip) {
  for (int row = 0; row + 1 < height; row += 2) {
    const uint8_t* top = PackedRow(packed, packedStride, row, height, flip);
    const uint8_t* bottom = PackedRow(packed, packedStride, row + 1, height, flip);
    uint8_t* yTop = y + static_cast<ptrdiff_t>(row) * yStride;
    uint8_t* yBottom = yTop + yStride;
    uint8_t* uRow = u + static_cast<ptrdiff_t>(row / 2) * uvStride;
    uint8_t* vRow = v + static_cast<ptrdiff_t>(row / 2) * uvStride;
    for (int col = 0; col + 1 < width; col += 2) {
      const uint8_t* p[4] = {top + col * kBytesPerPixel, top + (col + 1) * kBytesPerPixel,
                             bottom + col * kBytesPerPixel, bottom + (col + 1) * kBytesPerPixel};
      int sumR = 0, sumG = 0, sumB = 0;
      for (const uint8_t* pixel : p) {
        sumB += pixel[0];
        sumG += pixel[1];
        sumR += pixel[2];
      }
      yTop[col] = LumaOf(p[0][2], p[0][1], p[0][0]);
      yTop[col + 1] = LumaOf(p[1][2], p[1][1], p[1][0]);
      yBottom[col] = LumaOf(p[2][2], p[2][1], p[2][0]);
      yBottom[col + 1] = LumaOf(p[3][2], p[3][1], p[3][0]);
      uRow[col / 2] = BlueChromaOf(sumR, sumG, sumB);
      vRow[col / 2] = RedChromaOf(sumR, sumG, sumB);
    }
  }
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
  for (int row = 0; row + 1 < height; row += 2) {
    const uint8_t* top = PackedRow(packed, packedStride, row, height, flip);
    const uint8_t* bottom = PackedRow(packed, packedStride, row + 1, height, flip);
    uint8_t* yTop = y + static_cast<ptrdiff_t>(row) * yStride;
    uint8_t* yBottom = yTop + yStride;
    uint8_t* uRow = u + static_cast<ptrdiff_t>(row / 2) * uvStride;
    uint8_t* vRow = v + static_cast<ptrdiff_t>(row / 2) * uvStride;
    for (int col = 0; col + 1 < width; col += 2) {
      const uint8_t* a = top + col * 2;
      const uint8_t* b = bottom + col * 2;
      yTop[col] = a[0];
      yTop[col + 1] = a[2];
      yBottom[col] = b[0];
      yBottom[col + 1] = b[2];
      uRow[col / 2] = static_cast<uint8_t>((a[1] + b[1] + 1) >> 1);
      vRow[col / 2] = static_cast<uint8_t>((a[3] + b[3] + 1) >> 1);
    }
  }
}
