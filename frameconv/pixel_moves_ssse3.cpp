#include <tmmintrin.h>

#include "pixel_move_tail.h"
#include "pixel_moves.h"

namespace frameconv {

namespace {

// Each step loads 16 bytes at pixel x and uses the first 12 (four pixels); the load stays
// inside the row while 3 * x + 16 <= 3 * width, that is while x + 6 <= width.
int BgrToBgraGroupsSsse3(uint8_t* out, const uint8_t* in, int width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int x = 0;
  for (; x + 6 <= width; x += 4) {
    const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_shuffle_epi8(bgr, spread));
  }
  return x;
}

// Each step stores 16 bytes at pixel x of which the first 12 are its four pixels; the store
// stays inside the row while 3 * x + 16 <= 3 * width, that is while x + 6 <= width.
int BgraToBgrGroupsSsse3(uint8_t* out, const uint8_t* in, int width) {
  const __m128i gather = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  for (; x + 6 <= width; x += 4) {
    const __m128i bgra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm_shuffle_epi8(bgra, gather));
  }
  return x;
}

}  // namespace

void BgrToBgraRowSsse3(uint8_t* out, const uint8_t* in, int width) {
  MoveRowWithPaddedTail(out, in, width, BgrToBgraGroupsSsse3, 3, 4);
}

void BgraToBgrRowSsse3(uint8_t* out, const uint8_t* in, int width) {
  MoveRowWithPaddedTail(out, in, width, BgraToBgrGroupsSsse3, 4, 3);
}

}  // namespace frameconv
