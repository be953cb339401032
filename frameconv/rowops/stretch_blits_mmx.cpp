// MMX form of the bilinear stretch: all four channels in 16-bit lanes (a weighted sum is at
// most 255 x 256), the fourth byte blended like the others; clears the MMX state.
#include "mmx_access.h"
#include "stretch_blits.h"
#include "stretch_walk.h"

namespace rowops {

namespace {

inline __m64 Widen(const uint8_t* pixel) { return _mm_unpacklo_pi8(Load32(pixel), _mm_setzero_si64()); }
inline uint32_t Narrow(__m64 words) { return static_cast<uint32_t>(_mm_cvtsi64_si32(_mm_packs_pu16(words, words))); }

inline __m64 Weighted(__m64 first, __m64 second, __m64 firstWeight, __m64 secondWeight) {
  return _mm_add_pi16(_mm_mullo_pi16(first, firstWeight), _mm_mullo_pi16(second, secondWeight));
}

}  // namespace

void StretchRowsBilinearMmx(const StretchParameters& parameters) {
  const ptrdiff_t below = parameters.srcStride;
  WalkStretchRows(parameters, [&](const StretchRow& row) {
    const int16_t fy = static_cast<int16_t>(row.yFrac >> 28);
    const __m64 upper = _mm_set1_pi16(static_cast<int16_t>(16 - fy)), lower = _mm_set1_pi16(fy);
    FillEdges(row, -parameters.leftCount / 4, -parameters.rightCount / 4, [&](const uint8_t* edge) {
      return Narrow(_mm_srli_pi16(Weighted(Widen(edge), Widen(edge + below), upper, lower), 4));
    });
    // Blending down first gives the same sums ((a(16 - fy) + c fy)(16 - fx) + ...) and lets
    // neighbouring span pixels that start from the same or the next source pixel reuse the
    // column blends (at most 255 x 16 each, so every product stays within 16 bits).
    auto column = [&](const uint8_t* top) { return Weighted(Widen(top), Widen(top + below), upper, lower); };
    const uint8_t* cachedLeft = nullptr;
    __m64 leftColumn = _mm_setzero_si64(), rightColumn = _mm_setzero_si64();
    ForEachSpanPixel(parameters, row, [&](uint8_t* dst, const uint8_t* a, uint32_t frac) {
      if (a != cachedLeft) {
        leftColumn = cachedLeft != nullptr && a == cachedLeft + 4 ? rightColumn : column(a);
        rightColumn = column(a + 4);
        cachedLeft = a;
      }
      const int16_t fx = static_cast<int16_t>(frac >> 28);
      const __m64 blended = Weighted(leftColumn, rightColumn, _mm_set1_pi16(static_cast<int16_t>(16 - fx)),
                                     _mm_set1_pi16(fx));
      const uint32_t pixel = Narrow(_mm_srli_pi16(blended, 8));
      std::memcpy(dst, &pixel, 4);
    });
  });
  _mm_empty();
}

}  // namespace rowops
