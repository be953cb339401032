// SSE2 forms of the cubic resize's row kernels; same integers as the plain forms. Sums of two
// sample x weight products are formed with pmaddwd, exactly as the plain form adds them.
#include "cubic_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace imaging {

namespace {

// Two Q14 weights as the (first, second) pair of every 32-bit lane.
inline __m128i WeightPair(int16_t first, int16_t second) {
  return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                                             (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16)));
}

// Rounded Q8 reduction of 32-bit sums.
inline __m128i RoundQ8(__m128i sum) { return _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(128)), 8); }

// Rounded Q20 reduction of 32-bit sums.
inline __m128i RoundQ20(__m128i sum) { return _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << 19)), 20); }

// Weighted sums of four taps for one pixel of four interleaved channels (or three, the
// fourth lane then being meaningless): taps01 holds taps 0 and 1, taps23 taps 2 and 3, and
// `step` is the distance in samples between a channel's taps.
inline __m128i PixelSums(__m128i taps01, __m128i taps23, __m128i nextTap01, __m128i nextTap23, __m128i w01,
                         __m128i w23) {
  const __m128i pairs01 = _mm_unpacklo_epi16(taps01, nextTap01);
  const __m128i pairs23 = _mm_unpacklo_epi16(taps23, nextTap23);
  return _mm_add_epi32(_mm_madd_epi16(pairs01, w01), _mm_madd_epi16(pairs23, w23));
}

}  // namespace

void CubicRowsSse2(const uint8_t* const* rows, const int16_t* weights, int count, int16_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w01 = WeightPair(weights[0], weights[1]);
  const __m128i w23 = WeightPair(weights[2], weights[3]);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + i));
    const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[1] + i));
    const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2] + i));
    const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[3] + i));
    // Byte pairs (row0, row1) and (row2, row3), widened to 16 bits.
    const __m128i p01[2] = {_mm_unpacklo_epi8(r0, r1), _mm_unpackhi_epi8(r0, r1)};
    const __m128i p23[2] = {_mm_unpacklo_epi8(r2, r3), _mm_unpackhi_epi8(r2, r3)};
    for (int h = 0; h < 2; ++h) {
      const __m128i low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(p01[h], zero), w01),
                                        _mm_madd_epi16(_mm_unpacklo_epi8(p23[h], zero), w23));
      const __m128i high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(p01[h], zero), w01),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(p23[h], zero), w23));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8 * h), _mm_packs_epi32(RoundQ8(low), RoundQ8(high)));
    }
  }
  const uint8_t* rest[4] = {rows[0] + i, rows[1] + i, rows[2] + i, rows[3] + i};
  CubicRowsPlain(rest, weights, count - i, out + i);
}

void CubicColumns1Sse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                       uint8_t* dst) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    // Per pixel pair: sums of taps 0-1 and 2-3 for each pixel.
    __m128i sums[2];
    for (int h = 0; h < 2; ++h) {
      const int j = i + 2 * h;
      const __m128i taps =
          _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + offsets[j])),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + offsets[j + 1])));
      sums[h] = _mm_madd_epi16(taps, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * j)));
    }
    const __m128 s0 = _mm_castsi128_ps(sums[0]);
    const __m128 s1 = _mm_castsi128_ps(sums[1]);
    const __m128i even = _mm_castps_si128(_mm_shuffle_ps(s0, s1, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(s0, s1, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i values = RoundQ20(_mm_add_epi32(even, odd));
    const __m128i words = _mm_packs_epi32(values, values);
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(dst + i, &bytes, sizeof bytes);
  }
  CubicColumns1Plain(samples, offsets + i, weights + 4 * i, count - i, dst + i);
}

void CubicColumns3Sse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                       uint8_t* dst) {
  int i = 0;
  // Each pixel is stored as 4 bytes whose last one the next pixel overwrites, so the loop
  // stops while a pixel is still left for the plain form.
  for (; i + 1 < count; ++i) {
    const int16_t* p = samples + offsets[i];
    const __m128i taps01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));      // t0 t0 t0 t1 t1 t1 t2 t2
    const __m128i taps23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 6));  // t2 t2 t2 t3 t3 t3 . .
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + 4 * i));
    const __m128i sums = PixelSums(taps01, taps23, _mm_srli_si128(taps01, 6), _mm_srli_si128(taps23, 6),
                                   _mm_shuffle_epi32(w, 0x00), _mm_shuffle_epi32(w, 0x55));
    const __m128i values = RoundQ20(sums);
    const __m128i words = _mm_packs_epi32(values, values);
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(dst + 3 * i, &bytes, sizeof bytes);
  }
  CubicColumns3Plain(samples, offsets + i, weights + 4 * i, count - i, dst + 3 * i);
}

void CubicColumns4KeepFourthSse2(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights,
                                 int count, uint8_t* dst) {
  const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i values[4];
    for (int k = 0; k < 4; ++k) {
      const int16_t* p = samples + offsets[i + k];
      const __m128i taps01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));      // t0 x 4, t1 x 4
      const __m128i taps23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));  // t2 x 4, t3 x 4
      const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + 4 * (i + k)));
      values[k] = RoundQ20(PixelSums(taps01, taps23, _mm_unpackhi_epi64(taps01, taps01),
                                     _mm_unpackhi_epi64(taps23, taps23), _mm_shuffle_epi32(w, 0x00),
                                     _mm_shuffle_epi32(w, 0x55)));
    }
    const __m128i pixels =
        _mm_packus_epi16(_mm_packs_epi32(values[0], values[1]), _mm_packs_epi32(values[2], values[3]));
    uint8_t* out = dst + 4 * i;
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i merged = _mm_or_si128(_mm_and_si128(pixels, colourBytes), _mm_andnot_si128(colourBytes, old));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), merged);
  }
  CubicColumns4KeepFourthPlain(samples, offsets + i, weights + 4 * i, count - i, dst + 4 * i);
}

}  // namespace imaging

#endif  // __SSE2__
