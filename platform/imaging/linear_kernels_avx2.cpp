// AVX2 forms of the linear resize's row kernels; same integers as the plain forms. This file
// is compiled for AVX2 and only called when the CPU has it.
#include "linear_kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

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
  const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights));
  const __m128i wPairs = _mm_unpacklo_epi16(w, w);
  const __m256i wSpread = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(wPairs, wPairs)),
                                                  _mm_unpackhi_epi32(wPairs, wPairs), 1);
  const __m256i d = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 1), wSpread);
  const __m256i r = _mm256_add_epi16(_mm256_add_epi16(a, d), _mm256_set1_epi16(32));
  return _mm256_srli_epi16(r, 6);
}

}  // namespace

void LinearColumns4KeepFourthAvx2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                  int count, uint8_t* dst) {
  const __m256i colourBytes = _mm256_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i r0123 = BlendFourPixels(samples, offsets + i, weights + i);
    const __m256i r4567 = BlendFourPixels(samples, offsets + i + 4, weights + i + 4);
    // The pack interleaves the 128-bit lanes: 0 1 4 5 | 2 3 6 7; put the pixels back in order.
    const __m256i pixels = _mm256_permute4x64_epi64(_mm256_packus_epi16(r0123, r4567), _MM_SHUFFLE(3, 1, 2, 0));
    uint8_t* out = dst + 4 * i;
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    const __m256i merged =
        _mm256_or_si256(_mm256_and_si256(pixels, colourBytes), _mm256_andnot_si256(colourBytes, old));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), merged);
  }
  LinearColumns4KeepFourthSse2(samples, offsets + i, weights + i, count - i, dst + 4 * i);
}

}  // namespace imaging

#endif  // __AVX2__
