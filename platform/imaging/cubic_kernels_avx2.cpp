// AVX2 form of the cubic resize's vertical pass; same integers as the plain form. This file
// is compiled for AVX2 and only called when the CPU has it.
#include "cubic_kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace imaging {

namespace {

inline __m256i WeightPair(int16_t first, int16_t second) {
  return _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                                                (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16)));
}

inline __m256i RoundQ8(__m256i sum) {
  return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8);
}

}  // namespace

void CubicRowsAvx2(const uint8_t* const* rows, const int16_t* weights, int count, int16_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i w01 = WeightPair(weights[0], weights[1]);
  const __m256i w23 = WeightPair(weights[2], weights[3]);
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[0] + i));
    const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[1] + i));
    const __m256i r2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2] + i));
    const __m256i r3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[3] + i));
    // Everything below works within 128-bit lanes: half 0 yields bytes 0-7 | 16-23, half 1
    // bytes 8-15 | 24-31; the two are put back in order when stored.
    const __m256i p01[2] = {_mm256_unpacklo_epi8(r0, r1), _mm256_unpackhi_epi8(r0, r1)};
    const __m256i p23[2] = {_mm256_unpacklo_epi8(r2, r3), _mm256_unpackhi_epi8(r2, r3)};
    __m256i words[2];
    for (int h = 0; h < 2; ++h) {
      const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(p01[h], zero), w01),
                                           _mm256_madd_epi16(_mm256_unpacklo_epi8(p23[h], zero), w23));
      const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(p01[h], zero), w01),
                                            _mm256_madd_epi16(_mm256_unpackhi_epi8(p23[h], zero), w23));
      words[h] = _mm256_packs_epi32(RoundQ8(low), RoundQ8(high));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(words[0], words[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16),
                        _mm256_permute2x128_si256(words[0], words[1], 0x31));
  }
  const uint8_t* rest[4] = {rows[0] + i, rows[1] + i, rows[2] + i, rows[3] + i};
  CubicRowsSse2(rest, weights, count - i, out + i);
}

}  // namespace imaging

#endif  // __AVX2__
