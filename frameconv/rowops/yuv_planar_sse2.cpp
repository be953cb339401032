// SSE2 forms of the planar YUV rows: eight pixels of a row in one register per channel.
// PlanarRowsToBgraSse2 gives PlanarRowsToBgraMmx's bytes and prefetches like the extended MMX
// forms; PlanarPictureToBgrSse2 walks a whole picture with the coefficients, steps and counts
// of its parameter block, prefetching 128 bytes ahead and writing with non-temporal stores.
#include <emmintrin.h>

#include <cstring>

#include "planar_steps.h"
#include "yuv_rows.h"
#include "yuv_vector_coefficients.h"

namespace rowops {

namespace {

struct SseCoefficients {
  __m128i chromaBias, lumaBias, lumaScale, uToBlue, uToGreen, vToGreen, vToRed;
};

// The block's coefficients: each colour's U and V coefficient where its first byte sits in
// the first pattern (B0 at lane 0, G0 at 1, R0 at 2).
SseCoefficients FromBlock(const PlanarPictureBlock& block) {
  auto load = [](const int16_t* lanes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes)); };
  return {load(block.chromaBias),
          load(block.lumaBias),
          load(block.lumaScale),
          _mm_set1_epi16(block.blueDiffPattern[0][0]),
          _mm_set1_epi16(block.blueDiffPattern[0][1]),
          _mm_set1_epi16(block.redDiffPattern[0][1]),
          _mm_set1_epi16(block.redDiffPattern[0][2])};
}

inline __m128i Widen8(const uint8_t* at) {
  long long bytes;
  std::memcpy(&bytes, at, 8);
  return _mm_unpacklo_epi8(_mm_cvtsi64_si128(bytes), _mm_setzero_si128());
}
inline __m128i WidenChroma(const uint8_t* at, __m128i bias) {
  int32_t bytes;
  std::memcpy(&bytes, at, 4);
  const __m128i words = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), _mm_setzero_si128()), bias);
  return _mm_unpacklo_epi16(words, words);  // each sample for its two pixels
}

// Eight pixels of a row as BGRA with green in the fourth byte: pixels 0-3 and 4-7.
struct EightBgra {
  __m128i low, high;
};

struct ChromaTerms {
  __m128i blue, green, greenV, red;
};

ChromaTerms MakeChroma(const uint8_t* u, const uint8_t* v, const SseCoefficients& c) {
  const __m128i uDiff = WidenChroma(u, c.chromaBias), vDiff = WidenChroma(v, c.chromaBias);
  return {_mm_mullo_epi16(uDiff, c.uToBlue), _mm_mullo_epi16(uDiff, c.uToGreen), _mm_mullo_epi16(vDiff, c.vToGreen),
          _mm_mullo_epi16(vDiff, c.vToRed)};
}

EightBgra ConvertRow(const uint8_t* y, const ChromaTerms& chroma, const SseCoefficients& c) {
  const __m128i a = _mm_mullo_epi16(_mm_sub_epi16(Widen8(y), c.lumaBias), c.lumaScale);
  const __m128i blue = _mm_srai_epi16(_mm_adds_epi16(a, chroma.blue), 6);
  const __m128i green = _mm_srai_epi16(_mm_adds_epi16(_mm_adds_epi16(a, chroma.green), chroma.greenV), 6);
  const __m128i red = _mm_srai_epi16(_mm_adds_epi16(a, chroma.red), 6);
  const __m128i blueRed = _mm_packus_epi16(blue, red), greens = _mm_packus_epi16(green, green);
  const __m128i blueGreen = _mm_unpacklo_epi8(blueRed, greens), redGreen = _mm_unpackhi_epi8(blueRed, greens);
  return {_mm_unpacklo_epi16(blueGreen, redGreen), _mm_unpackhi_epi16(blueGreen, redGreen)};
}

// Eight BGRA pixels to 24 BGR bytes in three non-temporal 8-byte stores.
void StreamBgr(uint8_t* out, const EightBgra& pixels) {
  const __m128i first = _mm_set1_epi64x(0x0000000000FFFFFFll), second = _mm_set1_epi64x(0x0000FFFFFF000000ll);
  auto compact = [&](__m128i pairs) {
    return _mm_or_si128(_mm_and_si128(pairs, first), _mm_and_si128(_mm_srli_epi64(pairs, 8), second));
  };
  const __m128i low = compact(pixels.low), high = compact(pixels.high);
  const uint64_t six[4] = {static_cast<uint64_t>(_mm_cvtsi128_si64(low)),
                           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(low, low))),
                           static_cast<uint64_t>(_mm_cvtsi128_si64(high)),
                           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(high, high)))};
  const uint64_t words[3] = {six[0] | six[1] << 48, six[1] >> 16 | six[2] << 32, six[2] >> 32 | six[3] << 16};
  for (int word = 0; word < 3; ++word) {
    _mm_stream_si64(reinterpret_cast<long long*>(out + 8 * word), static_cast<long long>(words[word]));
  }
}

}  // namespace

const PlanarPictureBlock kStudioPlanarPictureBlock = [] {
  PlanarPictureBlock block;
  const int16_t blue[3][8] = {{129, -25, 0, 129, -25, 0, 129, -25},
                              {0, 129, -25, 0, 129, -25, 0, 129},
                              {-25, 0, 129, -25, 0, 129, -25, 0}};
  const int16_t red[3][8] = {{0, -52, 102, 0, -52, 102, 0, -52},
                             {102, 0, -52, 102, 0, -52, 102, 0},
                             {-52, 102, 0, -52, 102, 0, -52, 102}};
  for (int lane = 0; lane < 8; ++lane) {
    block.chromaBias[lane] = 128;
    block.lumaBias[lane] = kStudioVectorRange.lumaBias;
    block.lumaScale[lane] = kStudioVectorRange.lumaScale;
  }
  std::memcpy(block.blueDiffPattern, blue, sizeof blue);
  std::memcpy(block.redDiffPattern, red, sizeof red);
  return block;
}();

void PlanarRowsToBgraSse2(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1,
                          const uint8_t* u, const uint8_t* v, int32_t pairs) {
  // The studio block's vectors, loaded: kept as multiplications (a constant scale would be
  // expanded into slower shifts and adds).
  const SseCoefficients c = FromBlock(kStudioPlanarPictureBlock);
  RunPlanarSteps(dst0, dst1, y0, y1, u, v, pairs, 4,
                 [&](uint8_t* out0, uint8_t* out1, const uint8_t* luma0, const uint8_t* luma1, const uint8_t* blue,
                     const uint8_t* red) {
                   PrefetchAhead(luma0, luma1, blue, red, 32);
                   const ChromaTerms chroma = MakeChroma(blue, red, c);
                   for (const auto& [out, luma] : {std::pair{out0, luma0}, std::pair{out1, luma1}}) {
                     const EightBgra pixels = ConvertRow(luma, chroma, c);
                     _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels.low);
                     _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), pixels.high);
                   }
                 });
}

void PlanarPictureToBgrSse2(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1,
                            const uint8_t* u, const uint8_t* v, int32_t pairs, PlanarPictureBlock* block) {
  block->scratch = -pairs;
  const SseCoefficients c = FromBlock(*block);
  const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(6) * pairs;
  for (; block->rowPairs > 0; --block->rowPairs) {
    RunPlanarSteps(dst0, dst1, y0, y1, u, v, pairs, 3,
                   [&](uint8_t* out0, uint8_t* out1, const uint8_t* luma0, const uint8_t* luma1, const uint8_t* blue,
                       const uint8_t* red) {
                     PrefetchAhead(luma0, luma1, blue, red, 128);
                     const ChromaTerms chroma = MakeChroma(blue, red, c);
                     StreamBgr(out0, ConvertRow(luma0, chroma, c));
                     StreamBgr(out1, ConvertRow(luma1, chroma, c));
                   });
    dst0 += rowBytes + block->dstGap;
    dst1 += rowBytes + block->dstGap;
    y0 += block->lumaStep;
    y1 += block->lumaStep;
    u += block->chromaStep;
    v += block->chromaStep;
  }
}

}  // namespace rowops
