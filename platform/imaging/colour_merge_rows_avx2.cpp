// Compiled with -mavx2 (this file only).
#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#include "colour_merge_rows.h"

namespace imaging {

namespace {

// Each destination byte takes the source's except the fourth of each pixel.
inline void MergeFour(const uint8_t* src, uint8_t* dst) {
  const __m128i keepFourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  __m128i* out = reinterpret_cast<__m128i*>(dst);
  _mm_storeu_si128(out, _mm_blendv_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), _mm_loadu_si128(out),
                                        keepFourth));
}

inline void MergeEight(const uint8_t* src, uint8_t* dst) {
  const __m256i keepFourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  __m256i* out = reinterpret_cast<__m256i*>(dst);
  _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)),
                                              _mm256_loadu_si256(out), keepFourth));
}

}  // namespace

void MergeColourRowAvx2(const uint8_t* src, uint8_t* dst, int width) {
  auto at = [](int x) { return 4 * static_cast<ptrdiff_t>(x); };
  // Stores that cross a cache line cost twice, so the pixels before dst's first 32-byte
  // boundary go first (when its address allows one at all; the steps below need none).
  const int head = std::min(width, static_cast<int>((32 - (reinterpret_cast<uintptr_t>(dst) & 31)) & 31) / 4);
  int x = 0;
  if (head >= 4) {
    MergeFour(src, dst);
    x = 4;
  }
  MergeColourRowPlain(src + at(x), dst + at(x), head - x);
  x = head;
  // Two vectors a step; the rest by eight, four, then single pixels.
  for (; x + 16 <= width; x += 16) {
    MergeEight(src + at(x), dst + at(x));
    MergeEight(src + at(x + 8), dst + at(x + 8));
  }
  if (x + 8 <= width) {
    MergeEight(src + at(x), dst + at(x));
    x += 8;
  }
  if (x + 4 <= width) {
    MergeFour(src + at(x), dst + at(x));
    x += 4;
  }
  MergeColourRowPlain(src + at(x), dst + at(x), width - x);
}

}  // namespace imaging
