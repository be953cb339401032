// Compiled with -mavx2 (this file only). Everything here has internal linkage or is one of
// the two entry points, so no AVX2 code is merged into functions the plain build shares.
#include "packed_to_planar_avx2.h"

#include <immintrin.h>

#include <cstddef>

#include "packed_to_planar.h"

namespace {

// Pixels of one row converted per step.
constexpr int kStep = 16;

// 16 pixels as two vectors of 32-bit pixels (B, G, R, x), pixels 0-7 and 8-15.
struct Pixels32 {
  __m256i low, high;
};

inline Pixels32 LoadBgra(const uint8_t* p) {
  return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
}

// 16 BGR pixels are 48 bytes; each 128-bit half is loaded so that it holds four whole
// pixels and no byte past the 48 is read (the last half is loaded 4 bytes early).
inline Pixels32 LoadBgr(const uint8_t* p) {
  const __m128i* q0 = reinterpret_cast<const __m128i*>(p);
  const __m128i* q1 = reinterpret_cast<const __m128i*>(p + 12);
  const __m128i* q2 = reinterpret_cast<const __m128i*>(p + 24);
  const __m128i* q3 = reinterpret_cast<const __m128i*>(p + 32);
  const __m256i low = _mm256_set_m128i(_mm_loadu_si128(q1), _mm_loadu_si128(q0));
  const __m256i high = _mm256_set_m128i(_mm_loadu_si128(q3), _mm_loadu_si128(q2));
  const __m256i expand = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i expandLate = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                              4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  return {_mm256_shuffle_epi8(low, expand), _mm256_shuffle_epi8(high, expandLate)};
}

// Luma of 16 pixels as 16-bit lanes in the order [0-3, 8-11 | 4-7, 12-15]. maddubs takes
// unsigned coefficients (129 does not fit a signed byte) times the pixels less 128, so each
// pixel gives 66 R + 129 G + 25 B - 220 * 128, exact in 16 bits; adding back 220 * 128 and
// 16 << 8 leaves ((66 R + 129 G + 25 B) >> 8) + 16 after an unsigned shift.
inline __m256i Luma(const Pixels32& px) {
  const __m256i coefficients = _mm256_set1_epi32(25 | (129 << 8) | (66 << 16));
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i low = _mm256_madd_epi16(_mm256_maddubs_epi16(coefficients, _mm256_xor_si256(px.low, bias)), ones);
  const __m256i high = _mm256_madd_epi16(_mm256_maddubs_epi16(coefficients, _mm256_xor_si256(px.high, bias)), ones);
  const __m256i biased = _mm256_packs_epi32(low, high);
  return _mm256_srli_epi16(_mm256_add_epi16(biased, _mm256_set1_epi16(220 * 128 + (16 << 8))), 8);
}

// One chroma value per 2 x 2 block, as 32-bit lanes in the order [0 1 4 5 | 2 3 6 7].
// With the coefficients halved, (kb B + kg G + kr R) of a pixel and of two rows stays within
// 16 bits; the block's sum x (32 bits) then gives (2x) >> 10 as x >> 9.
inline __m256i Chroma(const Pixels32& top, const Pixels32& bottom, int kb, int kg, int kr) {
  const __m256i coefficients = _mm256_set1_epi32(static_cast<int>(
      (static_cast<uint32_t>(kb & 0xFF)) | (static_cast<uint32_t>(kg & 0xFF) << 8) |
      (static_cast<uint32_t>(kr & 0xFF) << 16)));
  const __m256i ones = _mm256_set1_epi16(1);
  // Per pixel two 16-bit fields (kb B + kg G, kr R), summed over the two rows.
  const __m256i columnsLow = _mm256_add_epi16(_mm256_maddubs_epi16(top.low, coefficients),
                                              _mm256_maddubs_epi16(bottom.low, coefficients));
  const __m256i columnsHigh = _mm256_add_epi16(_mm256_maddubs_epi16(top.high, coefficients),
                                               _mm256_maddubs_epi16(bottom.high, coefficients));
  const __m256i perColumn = _mm256_packs_epi32(_mm256_madd_epi16(columnsLow, ones), _mm256_madd_epi16(columnsHigh, ones));
  return _mm256_srai_epi32(_mm256_madd_epi16(perColumn, ones), 9);
}

// Converts 16 pixels of two rows: 16 luma bytes into each luma row, 8 bytes of U and V.
inline void ConvertStep(const Pixels32& top, const Pixels32& bottom, uint8_t* yTop, uint8_t* yBottom, uint8_t* u,
                        uint8_t* v) {
  // Luma: packing the two rows gives 4-pixel groups in the order [T0 T2 B0 B2 | T1 T3 B1 B3].
  const __m256i luma = _mm256_packus_epi16(Luma(top), Luma(bottom));
  const __m256i lumaRows = _mm256_permutevar8x32_epi32(luma, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(yTop), _mm256_castsi256_si128(lumaRows));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(yBottom), _mm256_extracti128_si256(lumaRows, 1));

  const __m256i u32 = Chroma(top, bottom, 56, -37, -19);
  const __m256i v32 = Chroma(top, bottom, -9, -47, 56);
  // Lanes: [U0 U1 U4 U5 V0 V1 V4 V5 | U2 U3 U6 U7 V2 V3 V6 V7]; +128 then the low byte.
  const __m256i uv16 = _mm256_add_epi16(_mm256_packs_epi32(u32, v32), _mm256_set1_epi16(128));
  const __m256i uvBytes = _mm256_packus_epi16(_mm256_and_si256(uv16, _mm256_set1_epi16(0xFF)), _mm256_setzero_si256());
  // Byte pairs (U0U1)(U4U5)(V0V1)(V4V5) | (U2U3)(U6U7)(V2V3)(V6V7): interleave the halves.
  const __m128i uv = _mm_unpacklo_epi16(_mm256_castsi256_si128(uvBytes), _mm256_extracti128_si256(uvBytes, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(u), uv);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(v), _mm_unpackhi_epi64(uv, uv));
}

template <int kBytesPerPixel>
void RgbToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                     int uvStride, int width, int height, int flip) {
  const int vectorWidth = (width / kStep) * kStep;
  for (int row = 0; row + 1 < height; row += 2) {
    const int topRow = flip ? height - 1 - row : row;
    const int bottomRow = flip ? height - 2 - row : row + 1;
    const uint8_t* top = packed + static_cast<ptrdiff_t>(topRow) * packedStride;
    const uint8_t* bottom = packed + static_cast<ptrdiff_t>(bottomRow) * packedStride;
    uint8_t* yTop = y + static_cast<ptrdiff_t>(row) * yStride;
    uint8_t* yBottom = yTop + yStride;
    uint8_t* uRow = u + static_cast<ptrdiff_t>(row / 2) * uvStride;
    uint8_t* vRow = v + static_cast<ptrdiff_t>(row / 2) * uvStride;
    for (int col = 0; col < vectorWidth; col += kStep) {
      const uint8_t* t = top + col * kBytesPerPixel;
      const uint8_t* b = bottom + col * kBytesPerPixel;
      if constexpr (kBytesPerPixel == 3) {
        ConvertStep(LoadBgr(t), LoadBgr(b), yTop + col, yBottom + col, uRow + col / 2, vRow + col / 2);
      } else {
        ConvertStep(LoadBgra(t), LoadBgra(b), yTop + col, yBottom + col, uRow + col / 2, vRow + col / 2);
      }
    }
  }
}

}  // namespace

void BgrToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                     int uvStride, int width, int height, int flip) {
  RgbToPlanarAvx2<3>(packed, packedStride, y, u, v, yStride, uvStride, width, height, flip);
  const int done = (width / kStep) * kStep;
  if (done + 1 < width) {
    BgrToPlanar(packed + 3 * done, packedStride, y + done, u + done / 2, v + done / 2, yStride, uvStride,
                width - done, height, flip);
  }
}

void BgraToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                      int uvStride, int width, int height, int flip) {
  RgbToPlanarAvx2<4>(packed, packedStride, y, u, v, yStride, uvStride, width, height, flip);
  const int done = (width / kStep) * kStep;
  if (done + 1 < width) {
    BgraToPlanar(packed + 4 * done, packedStride, y + done, u + done / 2, v + done / 2, yStride, uvStride,
                 width - done, height, flip);
  }
}
