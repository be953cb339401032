// Compiled with -mavx2 (this file only).
#include <immintrin.h>

#include <cstdint>

#include "pixel_move_tail.h"
#include "pixel_moves.h"

namespace frameconv {

namespace {

// Eight pixels: 24 bytes read as two 16-byte halves, the second 8 bytes in (so that no byte
// past the 24 is read), and spread into 32.
inline void BgrToBgraEight(uint8_t* out, const uint8_t* in) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_shuffle_epi8(_mm256_set_m128i(second, first), spread));
}

// Rows of at least eight pixels are moved whole: the first eight, then eight a step from the
// first pixel at a 32-byte boundary of out (stores that cross a cache line cost twice), and
// the last eight. Steps overlap, which rewrites the same bytes.
int BgrToBgraFirstStep(const uint8_t* out) {
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(out) & 31;
  return misalignment % 4 == 0 && misalignment != 0 ? static_cast<int>(32 - misalignment) / 4 : 8;
}

// The steps from pixel x on and the last eight pixels (a row of at least eight).
void BgrToBgraFinish(uint8_t* out, const uint8_t* in, int x, int width) {
  for (; x + 8 <= width; x += 8) BgrToBgraEight(out + 4 * x, in + 3 * x);
  if (x < width) BgrToBgraEight(out + 4 * (width - 8), in + 3 * (width - 8));
}

int BgrToBgraGroupsAvx2(uint8_t* out, const uint8_t* in, int width) {
  if (width < 8) return 0;
  BgrToBgraEight(out, in);
  BgrToBgraFinish(out, in, BgrToBgraFirstStep(out), width);
  return width;
}

// The 24 bytes of eight pixels, contiguous in the low 24 bytes of the result: within each
// 128-bit lane a shuffle gathers the lane's 12 bytes, then a permute closes the gap.
inline __m256i BgraToBgrEight(const uint8_t* in) {
  const __m256i gather = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i bgra = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bgra, gather), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
}

// Eight pixels stored as exactly their 24 bytes.
inline void StoreBgrEight(uint8_t* out, __m256i bgr) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bgr));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                   _mm256_castsi256_si128(_mm256_permute4x64_epi64(bgr, _MM_SHUFFLE(3, 3, 2, 1))));
}

// Rows of at least eight pixels are moved whole: each step stores 32 bytes of which the first
// 24 are its pixels (the next step rewrites the rest), which stays inside the row while
// 3 * x + 32 <= 3 * width, that is while x + 11 <= width. The at most ten pixels left go as two
// steps of exactly 24 bytes, the last one ending at the row's end and overlapping the other.
inline void BgraToBgrStep(uint8_t* out, const uint8_t* in, int x) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * x), BgraToBgrEight(in + 4 * x));
}

// The at most ten pixels from x on of a row of at least eight.
void BgraToBgrFinish(uint8_t* out, const uint8_t* in, int x, int width) {
  const int last = width - 8;
  if (x < last) StoreBgrEight(out + 3 * x, BgraToBgrEight(in + 4 * x));
  StoreBgrEight(out + 3 * last, BgraToBgrEight(in + 4 * last));
}

int BgraToBgrGroupsAvx2(uint8_t* out, const uint8_t* in, int width) {
  if (width < 8) return 0;
  int x = 0;
  for (; x + 11 <= width; x += 8) BgraToBgrStep(out, in, x);
  BgraToBgrFinish(out, in, x, width);
  return width;
}

}  // namespace

void BgrToBgraRowAvx2(uint8_t* out, const uint8_t* in, int width) {
  MoveRowWithPaddedTail(out, in, width, BgrToBgraGroupsAvx2, 3, 4);
}

void BgraToBgrRowAvx2(uint8_t* out, const uint8_t* in, int width) {
  MoveRowWithPaddedTail(out, in, width, BgraToBgrGroupsAvx2, 4, 3);
}

// Each row's steps start at its own first 32-byte boundary, so the two rows may be a step
// apart in their pixels; whichever row has steps left finishes them alone.
void BgrToBgraRowPairAvx2(uint8_t* out0, const uint8_t* in0, uint8_t* out1, const uint8_t* in1, int width) {
  if (width < 8) {
    MoveTwoRows<BgrToBgraRowAvx2>(out0, in0, out1, in1, width);
    return;
  }
  BgrToBgraEight(out0, in0);
  BgrToBgraEight(out1, in1);
  int x0 = BgrToBgraFirstStep(out0);
  int x1 = BgrToBgraFirstStep(out1);
  for (; x0 + 8 <= width && x1 + 8 <= width; x0 += 8, x1 += 8) {
    BgrToBgraEight(out0 + 4 * x0, in0 + 3 * x0);
    BgrToBgraEight(out1 + 4 * x1, in1 + 3 * x1);
  }
  BgrToBgraFinish(out0, in0, x0, width);
  BgrToBgraFinish(out1, in1, x1, width);
}

void BgraToBgrRowPairAvx2(uint8_t* out0, const uint8_t* in0, uint8_t* out1, const uint8_t* in1, int width) {
  if (width < 8) {
    MoveTwoRows<BgraToBgrRowAvx2>(out0, in0, out1, in1, width);
    return;
  }
  int x = 0;
  for (; x + 11 <= width; x += 8) {
    BgraToBgrStep(out0, in0, x);
    BgraToBgrStep(out1, in1, x);
  }
  BgraToBgrFinish(out0, in0, x, width);
  BgraToBgrFinish(out1, in1, x, width);
}

}  // namespace frameconv
