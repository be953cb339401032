// SSE2 forms of the linear resize's row kernels; same integers as the plain forms.
#include "linear_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace imaging {

void BlendRowsSse2(const uint8_t* row0, const uint8_t* row1, int weight, int count, int16_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w = _mm_set1_epi16(static_cast<int16_t>(weight));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + i));
    const __m128i aLow = _mm_unpacklo_epi8(a, zero);
    const __m128i aHigh = _mm_unpackhi_epi8(a, zero);
    const __m128i bLow = _mm_unpacklo_epi8(b, zero);
    const __m128i bHigh = _mm_unpackhi_epi8(b, zero);
    // (b - a) * 128 stays within int16; the high half of the product is the floor division.
    const __m128i dLow = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(bLow, aLow), 7), w);
    const __m128i dHigh = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(bHigh, aHigh), 7), w);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi16(_mm_slli_epi16(aLow, 6), dLow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_add_epi16(_mm_slli_epi16(aHigh, 6), dHigh));
  }
  BlendRowsPlain(row0 + i, row1 + i, weight, count - i, out + i);
}

namespace {

// Two destination pixels: taps p0 and p1 each hold a pixel's four samples and the next
// pixel's; wPair holds the two pixels' weights, four lanes each.
inline __m128i BlendPixelPair(const int16_t* p0, const int16_t* p1, __m128i wPair) {
  const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0));
  const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1));
  const __m128i a = _mm_unpacklo_epi64(t0, t1);
  const __m128i b = _mm_unpackhi_epi64(t0, t1);
  const __m128i d = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 1), wPair);
  const __m128i r = _mm_add_epi16(_mm_add_epi16(a, d), _mm_set1_epi16(32));
  return _mm_srli_epi16(r, 6);
}

}  // namespace

void LinearColumns4KeepFourthSse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                  int count, uint8_t* dst) {
  const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i w01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * i));
    const __m128i w23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * i + 8));
    const __m128i r01 = BlendPixelPair(samples + offsets[i], samples + offsets[i + 1], w01);
    const __m128i r23 = BlendPixelPair(samples + offsets[i + 2], samples + offsets[i + 3], w23);
    const __m128i pixels = _mm_packus_epi16(r01, r23);
    // Keep the fourth byte of each destination pixel.
    uint8_t* out = dst + 4 * i;
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i merged = _mm_or_si128(_mm_and_si128(pixels, colourBytes), _mm_andnot_si128(colourBytes, old));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), merged);
  }
  LinearColumns4KeepFourthPlain(samples, offsets + i, weights + 4 * i, count - i, dst + 4 * i);
}

namespace {

// The two taps of a one-byte pixel, adjacent samples, as one 32-bit lane.
inline __m128i LoadTapPair(const int16_t* p) {
  int32_t pair;
  std::memcpy(&pair, p, sizeof pair);
  return _mm_cvtsi32_si128(pair);
}

// Four pixels' tap pairs in the four 32-bit lanes.
inline __m128i LoadTapPairs(const int16_t* samples, const ptrdiff_t* offsets) {
  const __m128i p01 = _mm_unpacklo_epi32(LoadTapPair(samples + offsets[0]), LoadTapPair(samples + offsets[1]));
  const __m128i p23 = _mm_unpacklo_epi32(LoadTapPair(samples + offsets[2]), LoadTapPair(samples + offsets[3]));
  return _mm_unpacklo_epi64(p01, p23);
}

}  // namespace

void LinearColumns1Sse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                        uint8_t* dst) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i pairs0 = LoadTapPairs(samples, offsets + i);
    const __m128i pairs1 = LoadTapPairs(samples, offsets + i + 4);
    // Split the pairs: left taps from the low halves, right taps from the high halves.
    const __m128i a = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(pairs0, 16), 16),
                                      _mm_srai_epi32(_mm_slli_epi32(pairs1, 16), 16));
    const __m128i b = _mm_packs_epi32(_mm_srai_epi32(pairs0, 16), _mm_srai_epi32(pairs1, 16));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i));
    const __m128i d = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 1), w);
    const __m128i r = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a, d), _mm_set1_epi16(32)), 6);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(r, r));
  }
  LinearColumns1Plain(samples, offsets + i, weights + i, count - i, dst + i);
}

}  // namespace imaging

#endif  // __SSE2__
