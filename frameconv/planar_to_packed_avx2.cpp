// Compiled with -mavx2 (this file only); helpers have internal linkage.
#include "planar_to_packed_avx2.h"

#include <immintrin.h>

#include "row_pairs.h"

namespace frameconv {

namespace {

// Pixels of one row converted per vector step. Columns after the last whole step are left:
// PackedConvert runs them through a padded row.
constexpr int kStep = 32;

// The chroma terms of 16 chroma samples, each repeated for its two pixels: `low` serves
// pixels [0-7 | 16-23] of the step, `high` pixels [8-15 | 24-31], matching the byte unpacking
// of the luma row.
struct Terms {
  // Signed 16-bit words with 6 fractional bits, the scale of the luma product. The green term is
  // subtracted from luma; blue and red are added.
  __m256i greenSubLow, greenSubHigh, blueAddLow, blueAddHigh, redAddLow, redAddHigh;
};

// Reads exactly 16 bytes each from u and v, the chroma of one 32-pixel step. Both rows of a pair
// use the result, so it is worked out once per step.
inline Terms LoadTerms(const uint8_t* u, const uint8_t* v) {
  const __m256i bias = _mm256_set1_epi16(128);
  const __m256i uc = _mm256_subs_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u))), bias);
  const __m256i vc = _mm256_subs_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v))), bias);
  // With chroma in -128..127 this sum lies in -9856..9779, and the blue and red products stay
  // within -16512..16383. The low 16 bits kept by each multiplication are therefore the whole
  // product.
  const __m256i greenSub = _mm256_adds_epi16(_mm256_mullo_epi16(uc, _mm256_set1_epi16(25)),
                                             _mm256_mullo_epi16(vc, _mm256_set1_epi16(52)));
  const __m256i blueAdd = _mm256_mullo_epi16(uc, _mm256_set1_epi16(129));
  const __m256i redAdd = _mm256_mullo_epi16(vc, _mm256_set1_epi16(102));
  // Unpacking a vector with itself doubles each sample, within each 128-bit half: the low form
  // turns samples 0-3 and 8-11 into the terms of pixels 0-7 and 16-23.
  return {_mm256_unpacklo_epi16(greenSub, greenSub), _mm256_unpackhi_epi16(greenSub, greenSub),
          _mm256_unpacklo_epi16(blueAdd, blueAdd),   _mm256_unpackhi_epi16(blueAdd, blueAdd),
          _mm256_unpacklo_epi16(redAdd, redAdd),     _mm256_unpackhi_epi16(redAdd, redAdd)};
}

// 32 pixels of one row as the four 8-pixel quarters of 32-bit B, G, R, 0 pixels, in the
// order [0-3 | 16-19], [4-7 | 20-23], [8-11 | 24-27], [12-15 | 28-31].
struct Quarters {
  __m256i q0, q1, q2, q3;
};

// Each channel is (74 * (luma - 16) + term) >> 6, clamped to a byte. Luma 235 with chroma 128
// gives 16206 >> 6 = 253 in all three channels, and luma 16 gives 0.
inline Quarters ConvertRow(const uint8_t* yRow, const Terms& t) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yRow));
  const __m256i scale = _mm256_set1_epi16(74);
  const __m256i offset = _mm256_set1_epi16(16);
  const __m256i yvLow = _mm256_mullo_epi16(_mm256_subs_epi16(_mm256_unpacklo_epi8(luma, zero), offset), scale);
  const __m256i yvHigh = _mm256_mullo_epi16(_mm256_subs_epi16(_mm256_unpackhi_epi8(luma, zero), offset), scale);

  // The saturating steps matter: luma 255 with u 255 makes blue 17686 + 16383 = 34069, which is
  // held at 32767, shifted to 511 and packed to 255. A wrapping add would turn it negative and
  // pack it to 0. The pack also works within 128-bit halves, so it undoes the split made by the
  // luma unpacking.
  const __m256i g = _mm256_packus_epi16(_mm256_srai_epi16(_mm256_subs_epi16(yvLow, t.greenSubLow), 6),
                                        _mm256_srai_epi16(_mm256_subs_epi16(yvHigh, t.greenSubHigh), 6));
  const __m256i b = _mm256_packus_epi16(_mm256_srai_epi16(_mm256_adds_epi16(yvLow, t.blueAddLow), 6),
                                        _mm256_srai_epi16(_mm256_adds_epi16(yvHigh, t.blueAddHigh), 6));
  const __m256i r = _mm256_packus_epi16(_mm256_srai_epi16(_mm256_adds_epi16(yvLow, t.redAddLow), 6),
                                        _mm256_srai_epi16(_mm256_adds_epi16(yvHigh, t.redAddHigh), 6));
  // b, g, r hold the 32 pixels in order; interleave them into B, G, R, 0.
  const __m256i bgLow = _mm256_unpacklo_epi8(b, g);
  const __m256i bgHigh = _mm256_unpackhi_epi8(b, g);
  const __m256i r0Low = _mm256_unpacklo_epi8(r, zero);
  const __m256i r0High = _mm256_unpackhi_epi8(r, zero);
  // Joining the B, G pairs with the R, 0 pairs as 16-bit units completes the 32-bit pixels.
  return {_mm256_unpacklo_epi16(bgLow, r0Low), _mm256_unpackhi_epi16(bgLow, r0Low),
          _mm256_unpacklo_epi16(bgHigh, r0High), _mm256_unpackhi_epi16(bgHigh, r0High)};
}

// The quarters hold pixels out of memory order, so 0x20 joins the low halves of two quarters (q0
// and q1 give pixels 0-7) and 0x31 the high halves (pixels 16-23). Writes 128 bytes.
inline void StoreBgra(uint8_t* out, const Quarters& q) {
  __m256i* p = reinterpret_cast<__m256i*>(out);
  _mm256_storeu_si256(p + 0, _mm256_permute2x128_si256(q.q0, q.q1, 0x20));
  _mm256_storeu_si256(p + 1, _mm256_permute2x128_si256(q.q2, q.q3, 0x20));
  _mm256_storeu_si256(p + 2, _mm256_permute2x128_si256(q.q0, q.q1, 0x31));
  _mm256_storeu_si256(p + 3, _mm256_permute2x128_si256(q.q2, q.q3, 0x31));
}

// Four 4-pixel units of 12 bytes each (the top 4 bytes of each zero) as 48 bytes.
inline void StoreBgrUnits(uint8_t* out, __m128i a, __m128i b, __m128i c, __m128i d) {
  __m128i* p = reinterpret_cast<__m128i*>(out);
  // The zero top bytes let neighbours be joined by OR. The three stores hold 12 bytes of a and 4
  // of b, then 8 of b and 8 of c, then 4 of c and 12 of d.
  _mm_storeu_si128(p + 0, _mm_or_si128(a, _mm_slli_si128(b, 12)));
  _mm_storeu_si128(p + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
  _mm_storeu_si128(p + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
}

inline void StoreBgr(uint8_t* out, const Quarters& q) {
  // Drops the fourth byte of each pixel; an index of -1 writes zero, which gives StoreBgrUnits the
  // clear top 4 bytes it relies on.
  const __m256i compact = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i c0 = _mm256_shuffle_epi8(q.q0, compact);
  const __m256i c1 = _mm256_shuffle_epi8(q.q1, compact);
  const __m256i c2 = _mm256_shuffle_epi8(q.q2, compact);
  const __m256i c3 = _mm256_shuffle_epi8(q.q3, compact);
  StoreBgrUnits(out, _mm256_castsi256_si128(c0), _mm256_castsi256_si128(c1), _mm256_castsi256_si128(c2),
                _mm256_castsi256_si128(c3));
  // The high halves hold pixels 16-31, which start at byte 16 * 3 = 48. Both calls together write
  // 96 bytes, exactly 32 pixels, so nothing past the group is touched.
  StoreBgrUnits(out + 48, _mm256_extracti128_si256(c0, 1), _mm256_extracti128_si256(c1, 1),
                _mm256_extracti128_si256(c2, 1), _mm256_extracti128_si256(c3, 1));
}

template <int kBytesPerPixel>
void PlanarToPacked(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                    int uvStride, int width, int height, int flip) {
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, height, flip != 0, kBytesPerPixel};
  // At width 50 the step runs once per row pair, for columns 0-31, and leaves 18 columns
  // unwritten; below 32 it does not run at all.
  ForEachColumnGroup<kStep>(picture, width, [](const RowPair& at) {
    const Terms t = LoadTerms(at.u, at.v);
    const Quarters top = ConvertRow(at.yTop, t);
    const Quarters bottom = ConvertRow(at.yBottom, t);
    if constexpr (kBytesPerPixel == 4) {
      StoreBgra(at.packedTop, top);
      StoreBgra(at.packedBottom, bottom);
    } else {
      StoreBgr(at.packedTop, top);
      StoreBgr(at.packedBottom, bottom);
    }
  });
}

}  // namespace

void PlanarToBgrAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                     int uvStride, int width, int height, int flip) {
  PlanarToPacked<3>(packed, packedStride, y, u, v, yStride, uvStride, width, height, flip);
}

void PlanarToBgraAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                      int uvStride, int width, int height, int flip) {
  PlanarToPacked<4>(packed, packedStride, y, u, v, yStride, uvStride, width, height, flip);
}

}  // namespace frameconv
