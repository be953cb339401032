// MMX form of the ordered dither: four pixels a step, each channel in a 16-bit lane as
// (m c + k D) >> 8, then truncated to 5 or 6 bits. Its thresholds repeat every eight columns
// (bits 0 and 2 of the column), 5-bit channels are weighed by 241 so that 255 never reaches
// 31, and the last width mod 4 pixels of a row are truncated without dither.
#include "mmx_access.h"
#include "pixel_blits.h"
#include "pixel_pack.h"

namespace rowops {

namespace {

struct DitherWeights {
  int16_t blue, green, red;               // m: the channel's multiplier
  int16_t blueStep, greenStep, redStep;   // k: the threshold's multiplier
  int16_t greenPlace, redPlace;           // where (x 8) the truncated channel lands in the word
  int16_t greenMask;                      // the bits green keeps before it is placed
};
constexpr DitherWeights kRgb555Weights{241, 241, 241, 128, 128, 128, 32, 1024, 0xF8};
constexpr DitherWeights kRgb565Weights{241, 249, 241, 128, 64, 128, 64, 2048, 0xFC};

// One row: the four thresholds of each half of the eight-column cycle as lanes (k D per
// channel), then the channels, their truncation and the word, two pixels per madd.
void DitherRow(uint8_t* out, const uint8_t* in, int32_t width, uint32_t rowValue, const DitherWeights& weights,
               bool greenSixBits) {
  const __m64 zero = _mm_setzero_si64();
  const __m64 multipliers = _mm_setr_pi16(weights.blue, weights.green, weights.red, 0);
  const __m64 channelMask = _mm_setr_pi16(0xF8, weights.greenMask, 0xF8, 0);
  const __m64 places = _mm_setr_pi16(1, weights.greenPlace, weights.redPlace, 0);
  __m64 offsets[2][4];
  for (int half = 0; half < 2; ++half) {
    for (int pixel = 0; pixel < 4; ++pixel) {
      const int16_t threshold = static_cast<int16_t>(rowValue ^ ((pixel & 1) ? 8u : 0u) ^ (half ? 2u : 0u));
      offsets[half][pixel] = _mm_setr_pi16(static_cast<int16_t>(weights.blueStep * threshold),
                                           static_cast<int16_t>(weights.greenStep * threshold),
                                           static_cast<int16_t>(weights.redStep * threshold), 0);
    }
  }
  // A pixel's word x 8 in the low lane pair sum: (blue & F8) + green part x place + red part x place.
  auto pixelWord = [&](__m64 channels, __m64 offset) {
    const __m64 levels = _mm_srli_pi16(_mm_add_pi16(_mm_mullo_pi16(channels, multipliers), offset), 8);
    return _mm_madd_pi16(_mm_and_si64(levels, channelMask), places);
  };
  auto pairWords = [&](__m64 pair, const __m64* pairOffsets) {
    const __m64 first = pixelWord(_mm_unpacklo_pi8(pair, zero), pairOffsets[0]);
    const __m64 second = pixelWord(_mm_unpackhi_pi8(pair, zero), pairOffsets[1]);
    const __m64 sums = _mm_add_pi32(_mm_unpacklo_pi32(first, second), _mm_unpackhi_pi32(first, second));
    return _mm_srli_pi32(sums, 3);
  };
  const int32_t dithered = width - width % 4;
  for (int32_t x = 0; x < dithered; x += 4) {
    const __m64* stepOffsets = offsets[(x >> 2) & 1];
    const __m64 low = pairWords(Load64(in + 4 * x), stepOffsets);
    const __m64 high = pairWords(Load64(in + 4 * x + 8), stepOffsets + 2);
    Store64(out + 2 * x, PackLowWords(low, high));
  }
  for (int32_t x = dithered; x < width; ++x) {
    if (greenSixBits) BgraPixelToRgb565(out + 2 * x, in + 4 * x);
    else BgraPixelToRgb555(out + 2 * x, in + 4 * x);
  }
}

void DitherRows(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                int32_t height, const DitherWeights& weights, bool greenSixBits) {
  uint32_t rowValue = 0;
  for (int32_t row = 0; row < height; ++row, dst += dstStride, src += srcStride) {
    DitherRow(dst, src, width, rowValue, weights, greenSixBits);
    rowValue = NextDitherRowValue(rowValue, height - row);
  }
  _mm_empty();
}

}  // namespace

void BgraToRgb555DitherMmx(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                           int32_t width, int32_t height) {
  DitherRows(dst, dstStride, src, srcStride, width, height, kRgb555Weights, false);
}

void BgraToRgb565DitherMmx(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                           int32_t width, int32_t height) {
  DitherRows(dst, dstStride, src, srcStride, width, height, kRgb565Weights, true);
}

}  // namespace rowops
