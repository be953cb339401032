// Compiled with -mavx2 (this file only).
#include <immintrin.h>

#include "pixel_moves.h"

void BgrToBgraRowAvx2(uint8_t* out, const uint8_t* in, int width) {
  // Each step loads 16 bytes at pixels x and x + 4 and uses 12 of each; the second load stays
  // inside the row while 3 * x + 28 <= 3 * width, that is while x + 10 <= width.
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int x = 0;
  for (; x + 10 <= width; x += 8) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x + 12));
    const __m256i bgr = _mm256_set_m128i(second, first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_shuffle_epi8(bgr, spread));
  }
  BgrToBgraRowSsse3(out + 4 * x, in + 3 * x, width - x);
}

void BgraToBgrRowAvx2(uint8_t* out, const uint8_t* in, int width) {
  // Each step stores 16 bytes at pixels x and x + 4, 12 of each its own; the second store stays
  // inside the row while 3 * x + 28 <= 3 * width, that is while x + 10 <= width.
  const __m256i gather = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  for (; x + 10 <= width; x += 8) {
    const __m256i bgr = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x)), gather);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm256_castsi256_si128(bgr));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 12), _mm256_extracti128_si256(bgr, 1));
  }
  BgraToBgrRowSsse3(out + 3 * x, in + 4 * x, width - x);
}
