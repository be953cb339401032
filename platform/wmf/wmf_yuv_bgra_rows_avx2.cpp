// Compiled with -mavx2 (this file only).
#include <immintrin.h>

#include <cstddef>

#include "wmf_yuv_bgra_rows.h"

namespace wmf {
namespace {

// The constants of one row, in every 16-bit lane.
struct Factors {
  explicit Factors(const YuvToRgbFactors& factors)
      : lumaOffset(_mm256_set1_epi16(factors.lumaOffset)),
        chromaOffset(_mm256_set1_epi16(factors.chromaOffset)),
        luma(_mm256_set1_epi16(factors.luma)),
        blueFromU(_mm256_set1_epi16(factors.blueFromU)),
        greenFromU(_mm256_set1_epi16(factors.greenFromU)),
        greenFromV(_mm256_set1_epi16(factors.greenFromV)),
        redFromV(_mm256_set1_epi16(factors.redFromV)) {}
  __m256i lumaOffset, chromaOffset, luma, blueFromU, greenFromU, greenFromV, redFromV;
};

// The chroma terms of sixteen samples, their 64-bit quarters ordered 0, 2, 1, 3, so that the
// in-lane unpacking of a term with itself gives each sample twice in pixel order.
struct ChromaTerms {
  __m256i blue, green, red;
};

ChromaTerms ChromaTermsOf(const uint8_t* u, const uint8_t* v, const Factors& factors) {
  const __m256i blueChroma = _mm256_subs_epi16(
      _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u))), 3),
      factors.chromaOffset);
  const __m256i redChroma = _mm256_subs_epi16(
      _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v))), 3),
      factors.chromaOffset);
  const __m256i green = _mm256_adds_epi16(_mm256_mulhi_epi16(blueChroma, factors.greenFromU),
                                          _mm256_mulhi_epi16(redChroma, factors.greenFromV));
  constexpr int kQuarters0213 = 0xD8;
  return {_mm256_permute4x64_epi64(_mm256_mulhi_epi16(blueChroma, factors.blueFromU), kQuarters0213),
          _mm256_permute4x64_epi64(green, kQuarters0213),
          _mm256_permute4x64_epi64(_mm256_mulhi_epi16(redChroma, factors.redFromV), kQuarters0213)};
}

// Sixteen pixels from their luma and their chroma terms (one per pixel), as 64 bytes.
void SixteenPixels(const uint8_t* luma, __m256i blueTerm, __m256i greenTerm, __m256i redTerm, const Factors& factors,
                   uint8_t* bgra) {
  const __m256i lumaTerm = _mm256_mulhi_epi16(
      _mm256_sub_epi16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(luma))), 3),
                       factors.lumaOffset),
      factors.luma);
  const __m256i blue = _mm256_adds_epi16(lumaTerm, blueTerm);
  const __m256i green = _mm256_adds_epi16(lumaTerm, greenTerm);
  const __m256i red = _mm256_adds_epi16(lumaTerm, redTerm);
  // Lanes: pixels 0-7 | 8-15 of each channel as bytes, then B,R and G,0 pairs, then pixels.
  const __m256i blueGreen = _mm256_packus_epi16(blue, green);
  const __m256i redZero = _mm256_packus_epi16(red, _mm256_setzero_si256());
  const __m256i blueRed = _mm256_unpacklo_epi8(blueGreen, redZero);
  const __m256i greenZero = _mm256_unpackhi_epi8(blueGreen, redZero);
  const __m256i pixels0to3And8to11 = _mm256_unpacklo_epi8(blueRed, greenZero);
  const __m256i pixels4to7And12to15 = _mm256_unpackhi_epi8(blueRed, greenZero);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(bgra),
                      _mm256_permute2x128_si256(pixels0to3And8to11, pixels4to7And12to15, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(bgra + 32),
                      _mm256_permute2x128_si256(pixels0to3And8to11, pixels4to7And12to15, 0x31));
}

}  // namespace

void YuvRowToBgraAvx2(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* bgra, int width,
                      const YuvToRgbFactors& yuvFactors) {
  const Factors factors(yuvFactors);
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const ChromaTerms terms = ChromaTermsOf(u + x / 2, v + x / 2, factors);
    uint8_t* out = bgra + 4 * static_cast<ptrdiff_t>(x);
    SixteenPixels(luma + x, _mm256_unpacklo_epi16(terms.blue, terms.blue),
                  _mm256_unpacklo_epi16(terms.green, terms.green), _mm256_unpacklo_epi16(terms.red, terms.red), factors,
                  out);
    SixteenPixels(luma + x + 16, _mm256_unpackhi_epi16(terms.blue, terms.blue),
                  _mm256_unpackhi_epi16(terms.green, terms.green), _mm256_unpackhi_epi16(terms.red, terms.red), factors,
                  out + 64);
  }
  // x is even here, so the rest starts on a chroma sample of its own.
  YuvRowToBgraPlain(luma + x, u + x / 2, v + x / 2, bgra + 4 * static_cast<ptrdiff_t>(x), width - x, yuvFactors);
}

}  // namespace wmf
