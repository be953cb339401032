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

inline ptrdiff_t At(int x) { return 4 * static_cast<ptrdiff_t>(x); }

// Stores that cross a cache line cost twice, so the pixels before dst's first 32-byte
// boundary go first (when its address allows one at all; the steps below need none). Returns
// how many pixels that is.
int MergeHead(const uint8_t* src, uint8_t* dst, int width) {
  const int head = std::min(width, static_cast<int>((32 - (reinterpret_cast<uintptr_t>(dst) & 31)) & 31) / 4);
  int x = 0;
  if (head >= 4) {
    MergeFour(src, dst);
    x = 4;
  }
  MergeColourRowPlain(src + At(x), dst + At(x), head - x);
  return head;
}

// The pixels from x on: two vectors a step, then by eight, four, then single pixels.
void MergeRest(const uint8_t* src, uint8_t* dst, int x, int width) {
  for (; x + 16 <= width; x += 16) {
    MergeEight(src + At(x), dst + At(x));
    MergeEight(src + At(x + 8), dst + At(x + 8));
  }
  if (x + 8 <= width) {
    MergeEight(src + At(x), dst + At(x));
    x += 8;
  }
  if (x + 4 <= width) {
    MergeFour(src + At(x), dst + At(x));
    x += 4;
  }
  MergeColourRowPlain(src + At(x), dst + At(x), width - x);
}

}  // namespace

void MergeColourRowAvx2(const uint8_t* src, uint8_t* dst, int width) {
  MergeRest(src, dst, MergeHead(src, dst, width), width);
}

// The rows' heads may differ, so their steps may lie at different pixels; whichever row has
// pixels left after the common steps finishes them alone.
void MergeColourRowPairAvx2(const uint8_t* src0, uint8_t* dst0, const uint8_t* src1, uint8_t* dst1, int width) {
  int x0 = MergeHead(src0, dst0, width);
  int x1 = MergeHead(src1, dst1, width);
  for (; x0 + 16 <= width && x1 + 16 <= width; x0 += 16, x1 += 16) {
    MergeEight(src0 + At(x0), dst0 + At(x0));
    MergeEight(src1 + At(x1), dst1 + At(x1));
    MergeEight(src0 + At(x0 + 8), dst0 + At(x0 + 8));
    MergeEight(src1 + At(x1 + 8), dst1 + At(x1 + 8));
  }
  MergeRest(src0, dst0, x0, width);
  MergeRest(src1, dst1, x1, width);
}

}  // namespace imaging
