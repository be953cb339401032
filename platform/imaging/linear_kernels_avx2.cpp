// AVX2 forms of the linear resize's row kernels; same integers as the plain forms. This file
// is compiled for AVX2 and only called when the CPU has it.
#include "linear_kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstring>

namespace imaging {

void BlendRowsAvx2(const uint8_t* row0, const uint8_t* row1, int weight, int count, int16_t* out) {
  const __m256i w = _mm256_set1_epi16(static_cast<int16_t>(weight));
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    for (int half = 0; half < 32; half += 16) {
      const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + i + half)));
      const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + i + half)));
      const __m256i d = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), w);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + half), _mm256_add_epi16(_mm256_slli_epi16(a, 6), d));
    }
  }
  BlendRowsPlain(row0 + i, row1 + i, weight, count - i, out + i);
}

namespace {

// Four destination pixels i..i+3, as 16 samples (value, not yet packed).
inline __m256i BlendFourPixels(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights) {
  const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + offsets[0]));
  const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + offsets[1]));
  const __m128i t2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + offsets[2]));
  const __m128i t3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + offsets[3]));
  const __m256i t02 = _mm256_inserti128_si256(_mm256_castsi128_si256(t0), t2, 1);
  const __m256i t13 = _mm256_inserti128_si256(_mm256_castsi128_si256(t1), t3, 1);
  const __m256i a = _mm256_unpacklo_epi64(t02, t13);  // pixels 0, 1 | 2, 3: left taps
  const __m256i b = _mm256_unpackhi_epi64(t02, t13);  // the same pixels' right taps
  const __m256i wSpread = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
  const __m256i d = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 1), wSpread);
  const __m256i r = _mm256_add_epi16(_mm256_add_epi16(a, d), _mm256_set1_epi16(32));
  return _mm256_srli_epi16(r, 6);
}

}  // namespace

void LinearColumns4KeepFourthAvx2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                  int count, uint8_t* dst) {
  const __m256i colourBytes = _mm256_set1_epi32(0x00808080);  // blend selects on each byte's top bit
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i r0123 = BlendFourPixels(samples, offsets + i, weights + 4 * i);
    const __m256i r4567 = BlendFourPixels(samples, offsets + i + 4, weights + 4 * (i + 4));
    // The pack interleaves the 128-bit lanes: 0 1 4 5 | 2 3 6 7; put the pixels back in order.
    const __m256i pixels = _mm256_permute4x64_epi64(_mm256_packus_epi16(r0123, r4567), _MM_SHUFFLE(3, 1, 2, 0));
    uint8_t* out = dst + 4 * i;
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    const __m256i merged = _mm256_blendv_epi8(old, pixels, colourBytes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), merged);
  }
  LinearColumns4KeepFourthSse2(samples, offsets + i, weights + 4 * i, count - i, dst + 4 * i);
}

namespace {

// Four three-byte destination pixels i..i+3, as 16 samples: lanes 0-2 of each group of four
// hold the pixel's result, lane 3 is 0.
inline __m256i BlendFourPixels3(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights) {
  // A tap load holds a0 a1 a2 b0 b1 b2 x x; spread it to a0 a1 a2 0 b0 b1 b2 0.
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1,  //
                                          0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1);
  // Weights come three per pixel: w0 w0 w0 w1 w1 w1 w2 w2; take w0 x 4 and w1 x 4.
  const __m256i pickWeights = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 6, 7, 6, 7, 6, 7, 6, 7,  //
                                               0, 1, 0, 1, 0, 1, 0, 1, 6, 7, 6, 7, 6, 7, 6, 7);
  const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + offsets[0]));
  const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + offsets[1]));
  const __m128i t2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + offsets[2]));
  const __m128i t3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + offsets[3]));
  const __m256i t02 = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(t0), t2, 1), spread);
  const __m256i t13 = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(t1), t3, 1), spread);
  const __m256i a = _mm256_unpacklo_epi64(t02, t13);
  const __m256i b = _mm256_unpackhi_epi64(t02, t13);
  const __m128i w01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
  const __m128i w23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 6));
  const __m256i w = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(w01), w23, 1), pickWeights);
  const __m256i d = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 1), w);
  const __m256i r = _mm256_add_epi16(_mm256_add_epi16(a, d), _mm256_set1_epi16(32));
  return _mm256_srli_epi16(r, 6);
}

// Stores the first 12 bytes of v.
inline void Store12(uint8_t* out, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
  const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
  std::memcpy(out + 8, &last, sizeof last);
}

}  // namespace

void LinearColumns3Avx2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                        uint8_t* dst) {
  // Drops the fourth byte of each pixel: 12 bytes per 128-bit lane.
  const __m256i squeeze = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i r0123 = BlendFourPixels3(samples, offsets + i, weights + 3 * i);
    const __m256i r4567 = BlendFourPixels3(samples, offsets + i + 4, weights + 3 * (i + 4));
    const __m256i pixels = _mm256_permute4x64_epi64(_mm256_packus_epi16(r0123, r4567), _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i packed = _mm256_shuffle_epi8(pixels, squeeze);
    Store12(dst + 3 * i, _mm256_castsi256_si128(packed));
    Store12(dst + 3 * i + 12, _mm256_extracti128_si256(packed, 1));
  }
  LinearColumns3Plain(samples, offsets + i, weights + 3 * i, count - i, dst + 3 * i);
}

}  // namespace imaging

#endif  // __AVX2__
