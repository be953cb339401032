// SSE2 form of the four-tap row filter: two pixels a step, each pixel's four channels from one
// multiply-add per row pair, written with non-temporal stores (64-bit for a pair, 32-bit for
// a last odd pixel). The same bytes as the MMX form.
#include <emmintrin.h>

#include <cstring>

#include "resample_filters.h"

namespace rowops {

namespace {

inline __m128i LoadPair(const uint8_t* at) {
  long long value;
  std::memcpy(&value, at, 8);
  return _mm_unpacklo_epi8(_mm_cvtsi64_si128(value), _mm_setzero_si128());
}
inline __m128i LoadOne(const uint8_t* at) {
  int32_t value;
  std::memcpy(&value, at, 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(value), _mm_setzero_si128());
}

// The four channels of the pixels in the low (or high) half of the 16-bit lanes of both rows,
// times the pair (c, c') in every 32-bit lane.
inline __m128i PairProducts(__m128i first, __m128i second, __m128i pair, bool high) {
  return _mm_madd_epi16(high ? _mm_unpackhi_epi16(first, second) : _mm_unpacklo_epi16(first, second), pair);
}

inline __m128i Rounded(__m128i sums) { return _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(8192)), 14); }

}  // namespace

void FilterRows4TapSse2(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, const uint8_t* row2,
                        const uint8_t* row3, int32_t count, const CoefficientPairBlock* coefficients) {
  const int16_t* values = coefficients->values;
  const __m128i pair01 = _mm_set1_epi32(static_cast<uint16_t>(values[0]) | (static_cast<uint32_t>(values[1]) << 16));
  const __m128i pair23 = _mm_set1_epi32(static_cast<uint16_t>(values[4]) | (static_cast<uint32_t>(values[5]) << 16));
  int32_t k = 0;
  for (; k + 2 <= count; k += 2) {
    const int32_t at = 4 * k;
    const __m128i s0 = LoadPair(row0 + at), s1 = LoadPair(row1 + at), s2 = LoadPair(row2 + at),
                  s3 = LoadPair(row3 + at);
    const __m128i first = Rounded(_mm_add_epi32(PairProducts(s0, s1, pair01, false), PairProducts(s2, s3, pair23, false)));
    const __m128i second = Rounded(_mm_add_epi32(PairProducts(s0, s1, pair01, true), PairProducts(s2, s3, pair23, true)));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(first, second), _mm_setzero_si128());
    _mm_stream_si64(reinterpret_cast<long long*>(dst + at), _mm_cvtsi128_si64(bytes));
  }
  if (k < count) {
    const int32_t at = 4 * k;
    const __m128i sums = Rounded(_mm_add_epi32(PairProducts(LoadOne(row0 + at), LoadOne(row1 + at), pair01, false),
                                               PairProducts(LoadOne(row2 + at), LoadOne(row3 + at), pair23, false)));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sums, sums), _mm_setzero_si128());
    _mm_stream_si32(reinterpret_cast<int*>(dst + at), _mm_cvtsi128_si32(bytes));
  }
}

}  // namespace rowops
