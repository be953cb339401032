// Compiled with -mavx2 (this file only).
#include <immintrin.h>

#include "pixel_move_tail.h"
#include "pixel_moves.h"

namespace frameconv {

namespace {

// Each step loads 16 bytes at pixels x and x + 4 and uses 12 of each; the second load stays
// inside the row while 3 * x + 28 <= 3 * width, that is while x + 10 <= width.
int BgrToBgraGroupsAvx2(uint8_t* out, const uint8_t* in, int width) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int x = 0;
  for (; x + 10 <= width; x += 8) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x + 12));
    const __m256i bgr = _mm256_set_m128i(second, first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_shuffle_epi8(bgr, spread));
  }
  return x;
}

// Each step stores 16 bytes at pixels x and x + 4, 12 of each its own; the second store stays
// inside the row while 3 * x + 28 <= 3 * width, that is while x + 10 <= width.
int BgraToBgrGroupsAvx2(uint8_t* out, const uint8_t* in, int width) {
  const __m256i gather = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  for (; x + 10 <= width; x += 8) {
    const __m256i bgr = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x)), gather);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm256_castsi256_si128(bgr));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 12), _mm256_extracti128_si256(bgr, 1));
  }
  return x;
}

}  // namespace

void BgrToBgraRowAvx2(uint8_t* out, const uint8_t* in, int width) {
  MoveRowWithPaddedTail(out, in, width, BgrToBgraGroupsAvx2, 3, 4);
}

void BgraToBgrRowAvx2(uint8_t* out, const uint8_t* in, int width) {
  MoveRowWithPaddedTail(out, in, width, BgraToBgrGroupsAvx2, 4, 3);
}

}  // namespace frameconv
