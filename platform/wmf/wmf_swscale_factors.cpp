#include "wmf_swscale_factors.h"

#include <cstdint>

extern "C" {
#include <libswscale/swscale.h>
}

namespace wmf {
namespace {

// A factor in 16.16 fixed point, scaled, rounded to the nearest whole and held in 16 bits.
int16_t RoundToInt16(int64_t fixedPoint) {
  const int64_t rounded = (fixedPoint + (1 << 15)) >> 16;
  if (rounded < -0x7FFF) return INT16_MIN;
  if (rounded > 0x7FFF) return INT16_MAX;
  return static_cast<int16_t>(rounded);
}

}  // namespace

std::optional<YuvToRgbFactors> SwscaleYuvToRgbFactors(SwsContext* scaler) {
  int* inverse = nullptr;
  int* table = nullptr;
  int sourceFull = 0, targetFull = 0, brightness = 0, contrast = 0, saturation = 0;
  if (!scaler || sws_getColorspaceDetails(scaler, &inverse, &sourceFull, &table, &targetFull, &brightness, &contrast,
                                          &saturation) < 0 ||
      !inverse)
    return std::nullopt;
  // inverse holds the factors of V to red, U to blue, U to green and V to green in 16.16.
  int64_t redFromV = inverse[0];
  int64_t blueFromU = inverse[1];
  int64_t greenFromU = -static_cast<int64_t>(inverse[2]);
  int64_t greenFromV = -static_cast<int64_t>(inverse[3]);
  int64_t luma = 1 << 16;
  int64_t lumaOffset = 0;
  if (!sourceFull) {
    // Limited range: luma 16 to 235 stretched to 0 to 255.
    luma = luma * 255 / 219;
    lumaOffset = 16 << 16;
  } else {
    redFromV = redFromV * 224 / 255;
    blueFromU = blueFromU * 224 / 255;
    greenFromU = greenFromU * 224 / 255;
    greenFromV = greenFromV * 224 / 255;
  }
  luma = (luma * contrast) >> 16;
  redFromV = (redFromV * contrast * saturation) >> 32;
  blueFromU = (blueFromU * contrast * saturation) >> 32;
  greenFromU = (greenFromU * contrast * saturation) >> 32;
  greenFromV = (greenFromV * contrast * saturation) >> 32;
  lumaOffset -= 256LL * brightness;

  YuvToRgbFactors factors;
  factors.lumaOffset = RoundToInt16(lumaOffset * 8);
  factors.chromaOffset = 128 * 8;
  factors.luma = RoundToInt16(luma * 8192);
  factors.blueFromU = RoundToInt16(blueFromU * 8192);
  factors.greenFromU = RoundToInt16(greenFromU * 8192);
  factors.greenFromV = RoundToInt16(greenFromV * 8192);
  factors.redFromV = RoundToInt16(redFromV * 8192);
  return factors;
}

}  // namespace wmf
