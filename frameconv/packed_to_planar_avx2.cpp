// Compiled with -mavx2 (this file only). Everything here has internal linkage or is one of
// the two entry points, so no AVX2 code is merged into functions the plain build shares.
#include "packed_to_planar_avx2.h"

#include <immintrin.h>

#include "row_pairs.h"

namespace frameconv {

namespace {

// Pixels of one row converted per step.
constexpr int kStep = 32;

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

// Sums of each colour over the 2 x 2 blocks of 16 pixels of two rows, as 16-bit lanes
// [B G R x] per block: within each 128-bit lane the pixels are regrouped so that one maddubs
// with ones adds the two pixels of a block, and the two rows are then added. Blocks lie in the
// order [0 1 | 2 3] for the low pixels and [4 5 | 6 7] for the high ones.
inline __m256i PairSums(__m256i pixels) {
  const __m256i regroup = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,  //
                                           0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  return _mm256_maddubs_epi16(_mm256_shuffle_epi8(pixels, regroup), _mm256_set1_epi8(1));
}

// U and V of four blocks from their colour sums [B G R x] (16-bit lanes): a madd of the sums
// gives 112 B - 74 G in the U half of each block and 112 R in its V half, a madd of the sums
// with their halves swapped gives -38 R and -18 B - 94 G, so one add leaves the block's U and
// V as 32-bit lanes. >> 10 rounds toward minus infinity like the plain form; 128 is not added.
inline __m256i BlockChroma(__m256i sums) {
  const __m256i inPlace = _mm256_setr_epi16(112, -74, 112, 0, 112, -74, 112, 0, 112, -74, 112, 0, 112, -74, 112, 0);
  const __m256i swapped = _mm256_setr_epi16(-38, 0, -18, -94, -38, 0, -18, -94, -38, 0, -18, -94, -38, 0, -18, -94);
  const __m256i halvesSwapped = _mm256_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(sums, inPlace), _mm256_madd_epi16(halvesSwapped, swapped)), 10);
}

// Luma of 32 pixels of one row, given as two halves of 16. Each half's lanes are in the
// order [0-3, 8-11 | 4-7, 12-15]; after packing, one permute puts the 4-pixel groups in order.
inline void StoreLuma(const Pixels32 (&row)[2], uint8_t* out) {
  const __m256i luma = _mm256_packus_epi16(Luma(row[0]), Luma(row[1]));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                      _mm256_permutevar8x32_epi32(luma, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

// U and V of the 4 blocks of 8 pixels of two rows, as 32-bit lanes [U0 V0 U1 V1 | U2 V2 U3 V3].
inline __m256i ChromaOf(__m256i top, __m256i bottom) {
  return BlockChroma(_mm256_add_epi16(PairSums(top), PairSums(bottom)));
}

// Converts 32 pixels of two rows, given as two halves of 16: 32 luma bytes into each luma
// row, 16 bytes of U and of V.
inline void ConvertStep(const Pixels32 (&top)[2], const Pixels32 (&bottom)[2], uint8_t* yTop, uint8_t* yBottom,
                        uint8_t* u, uint8_t* v) {
  StoreLuma(top, yTop);
  StoreLuma(bottom, yBottom);
  // Packing the blocks' U and V (each -112..111, so nothing saturates) gives bytes per lane
  // [U0 V0 U1 V1 U4 V4 U5 V5 U8 V8 U9 V9 U12 V12 U13 V13 | U2 V2 U3 V3 ...]; the xor adds 128.
  // The shuffle puts each lane's U before its V, so that the U and V pairs of the two lanes
  // interleave into U0-U15 and V0-V15.
  const __m256i signedBytes = _mm256_packs_epi16(
      _mm256_packs_epi32(ChromaOf(top[0].low, bottom[0].low), ChromaOf(top[0].high, bottom[0].high)),
      _mm256_packs_epi32(ChromaOf(top[1].low, bottom[1].low), ChromaOf(top[1].high, bottom[1].high)));
  const __m256i bytes = _mm256_xor_si256(signedBytes, _mm256_set1_epi8(static_cast<char>(0x80)));
  const __m256i split = _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13,
                                                                    15, 0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11,
                                                                    13, 15));
  const __m128i low = _mm256_castsi256_si128(split);
  const __m128i high = _mm256_extracti128_si256(split, 1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(u), _mm_unpacklo_epi16(low, high));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(v), _mm_unpackhi_epi16(low, high));
}

}  // namespace

void BgrToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                     int uvStride, int width, int height, int flip) {
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, height, flip != 0, 3};
  ForEachColumnGroup<kStep>(picture, width, [](const RowPair& at) {
    const Pixels32 top[2] = {LoadBgr(at.packedTop), LoadBgr(at.packedTop + 48)};
    const Pixels32 bottom[2] = {LoadBgr(at.packedBottom), LoadBgr(at.packedBottom + 48)};
    ConvertStep(top, bottom, at.yTop, at.yBottom, at.u, at.v);
  });
}

void BgraToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                      int uvStride, int width, int height, int flip) {
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, height, flip != 0, 4};
  ForEachColumnGroup<kStep>(picture, width, [](const RowPair& at) {
    const Pixels32 top[2] = {LoadBgra(at.packedTop), LoadBgra(at.packedTop + 64)};
    const Pixels32 bottom[2] = {LoadBgra(at.packedBottom), LoadBgra(at.packedBottom + 64)};
    ConvertStep(top, bottom, at.yTop, at.yBottom, at.u, at.v);
  });
}

void YuyvToPlanarAvx2(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v, int yStride,
                      int uvStride, int width, int height, int flip) {
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, height, flip != 0, 2};
  // 32 pixels (64 packed bytes) of two rows a step. The 128-bit lanes stay apart until the
  // stores, where one permute puts their quarters in order.
  const __m256i lowBytes = _mm256_set1_epi16(0xFF);
  const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  ForEachColumnGroup<32>(picture, width, [&](const RowPair& at) {
    const __m256i* t = reinterpret_cast<const __m256i*>(at.packedTop);
    const __m256i* b = reinterpret_cast<const __m256i*>(at.packedBottom);
    const __m256i t0 = _mm256_loadu_si256(t), t1 = _mm256_loadu_si256(t + 1);
    const __m256i b0 = _mm256_loadu_si256(b), b1 = _mm256_loadu_si256(b + 1);
    // Luma of each row: the even bytes; packing leaves 8-pixel quarters [0 2 | 1 3].
    const __m256i lumaTop = _mm256_packus_epi16(_mm256_and_si256(t0, lowBytes), _mm256_and_si256(t1, lowBytes));
    const __m256i lumaBottom = _mm256_packus_epi16(_mm256_and_si256(b0, lowBytes), _mm256_and_si256(b1, lowBytes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at.yTop), _mm256_permute4x64_epi64(lumaTop, 0xD8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at.yBottom), _mm256_permute4x64_epi64(lumaBottom, 0xD8));
    // avg rounds halves up: (a + b + 1) >> 1. The odd bytes are U, V, U, V, ...
    const __m256i chroma = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_avg_epu8(t0, b0), 8),
                                               _mm256_srli_epi16(_mm256_avg_epu8(t1, b1), 8));
    // chroma: U V pairs in quarters [0 2 | 1 3]; split, then the 4-byte groups in order.
    const __m256i uv = _mm256_packus_epi16(_mm256_and_si256(chroma, lowBytes), _mm256_srli_epi16(chroma, 8));
    const __m256i ordered = _mm256_permutevar8x32_epi32(uv, inOrder);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at.u), _mm256_castsi256_si128(ordered));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at.v), _mm256_extracti128_si256(ordered, 1));
  });
}

}  // namespace frameconv
