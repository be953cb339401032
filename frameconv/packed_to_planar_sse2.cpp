#include "packed_to_planar_sse2.h"

#include <emmintrin.h>

#include "row_pairs.h"

namespace frameconv {

namespace {

// Eight pixels as 16-bit lanes of each colour.
struct Channels {
  __m128i b, g, r;
};

// Two vectors of four 32-bit pixels (B, G, R, x) into 16-bit channel lanes.
inline Channels Split(__m128i low, __m128i high) {
  const __m128i byteMask = _mm_set1_epi32(0xFF);
  auto channel = [&](int shift) {
    return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(low, shift), byteMask),
                           _mm_and_si128(_mm_srli_epi32(high, shift), byteMask));
  };
  return {channel(0), channel(8), channel(16)};
}

inline Channels LoadBgra(const uint8_t* p) {
  return Split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
               _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
}

// Four 3-byte pixels starting at the first byte of `bytes` as four 32-bit lanes.
inline __m128i SpreadBgr(__m128i bytes) {
  const __m128i first = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
  const __m128i second = _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
  return _mm_unpacklo_epi64(first, second);
}

// Eight BGR pixels are 24 bytes: the second load starts 8 bytes in and is shifted by 4, so
// that no byte past the 24 is read.
inline Channels LoadBgr(const uint8_t* p) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_srli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), 4);
  return Split(SpreadBgr(low), SpreadBgr(high));
}

// ((66 R + 129 G + 25 B) >> 8) + 16 of eight pixels: the sum stays below 65536, so unsigned
// 16-bit arithmetic is exact.
inline __m128i Luma(const Channels& c) {
  const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c.r, _mm_set1_epi16(66)),
                                                  _mm_mullo_epi16(c.g, _mm_set1_epi16(129))),
                                    _mm_mullo_epi16(c.b, _mm_set1_epi16(25)));
  return _mm_add_epi16(_mm_srli_epi16(sum, 8), _mm_set1_epi16(16));
}

// One chroma value per 2 x 2 block from the column sums of two rows: madd with one
// coefficient in both halves adds the block's two columns, giving kb sumB + kg sumG + kr sumR
// in 32 bits; >> 10 rounds toward minus infinity like the plain form.
inline __m128i Chroma(const Channels& columns, int kb, int kg, int kr) {
  const __m128i sum = _mm_add_epi32(
      _mm_add_epi32(_mm_madd_epi16(columns.b, _mm_set1_epi16(static_cast<int16_t>(kb))),
                    _mm_madd_epi16(columns.g, _mm_set1_epi16(static_cast<int16_t>(kg)))),
      _mm_madd_epi16(columns.r, _mm_set1_epi16(static_cast<int16_t>(kr))));
  return _mm_add_epi32(_mm_srai_epi32(sum, 10), _mm_set1_epi32(128));
}

inline void ConvertStep(const Channels& top, const Channels& bottom, uint8_t* yTop, uint8_t* yBottom, uint8_t* u,
                        uint8_t* v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(yTop), _mm_packus_epi16(Luma(top), Luma(top)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(yBottom), _mm_packus_epi16(Luma(bottom), Luma(bottom)));
  const Channels columns{_mm_add_epi16(top.b, bottom.b), _mm_add_epi16(top.g, bottom.g),
                         _mm_add_epi16(top.r, bottom.r)};
  // U0..U3 and V0..V3 as 16-bit lanes, then bytes.
  const __m128i uv16 = _mm_packs_epi32(Chroma(columns, 112, -74, -38), Chroma(columns, -18, -94, 112));
  const __m128i uv = _mm_packus_epi16(uv16, uv16);
  const int uvBytes = _mm_cvtsi128_si32(uv);
  const int vBytes = _mm_cvtsi128_si32(_mm_srli_si128(uv, 4));
  __builtin_memcpy(u, &uvBytes, 4);
  __builtin_memcpy(v, &vBytes, 4);
}

constexpr int kStep = 8;

}  // namespace

void BgrToPlanarSse2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                     int uvStride, int width, int height, int flip) {
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, height, flip != 0, 3};
  ForEachColumnGroup<kStep>(picture, width, [](const RowPair& at) {
    ConvertStep(LoadBgr(at.packedTop), LoadBgr(at.packedBottom), at.yTop, at.yBottom, at.u, at.v);
  });
}

void BgraToPlanarSse2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                      int uvStride, int width, int height, int flip) {
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, height, flip != 0, 4};
  ForEachColumnGroup<kStep>(picture, width, [](const RowPair& at) {
    ConvertStep(LoadBgra(at.packedTop), LoadBgra(at.packedBottom), at.yTop, at.yBottom, at.u, at.v);
  });
}

void YuyvToPlanarSse2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                      int uvStride, int width, int height, int flip) {
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, height, flip != 0, 2};
  // 16 pixels (32 packed bytes) of two rows a step.
  const __m128i lowBytes = _mm_set1_epi16(0xFF);
  ForEachColumnGroup<16>(picture, width, [&](const RowPair& at) {
    const __m128i* t = reinterpret_cast<const __m128i*>(at.packedTop);
    const __m128i* b = reinterpret_cast<const __m128i*>(at.packedBottom);
    const __m128i t0 = _mm_loadu_si128(t), t1 = _mm_loadu_si128(t + 1);
    const __m128i b0 = _mm_loadu_si128(b), b1 = _mm_loadu_si128(b + 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at.yTop),
                     _mm_packus_epi16(_mm_and_si128(t0, lowBytes), _mm_and_si128(t1, lowBytes)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at.yBottom),
                     _mm_packus_epi16(_mm_and_si128(b0, lowBytes), _mm_and_si128(b1, lowBytes)));
    // avg rounds halves up: (a + b + 1) >> 1. The odd bytes are U, V, U, V, ...
    const __m128i chroma = _mm_packus_epi16(_mm_srli_epi16(_mm_avg_epu8(t0, b0), 8),
                                            _mm_srli_epi16(_mm_avg_epu8(t1, b1), 8));
    const __m128i uv = _mm_packus_epi16(_mm_and_si128(chroma, lowBytes), _mm_srli_epi16(chroma, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at.u), uv);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at.v), _mm_srli_si128(uv, 8));
  });
}

}  // namespace frameconv
