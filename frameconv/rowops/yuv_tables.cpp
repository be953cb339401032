/*
 * Computes the tables that spare the table-driven rows their multiplications. Each coefficient is
 * an exact fraction, which RoundedProduct turns into one integer per sample value; Fields or
 * Halves then packs the channels' shares into one word, with biases that keep every share
 * non-negative. MakeFieldTables serves the packed rows in both ranges, MakePairTables the planar
 * rows in the studio range. The biases added here must sum to the constants in yuv_tables.h, which
 * the readers use to find value 0.
 */
#include "yuv_tables.h"


namespace rowops {

namespace {

// round(numerator x value / denominator), halves upwards, in exact integer arithmetic.
constexpr int32_t RoundedProduct(int64_t numerator, int64_t denominator, int64_t value) {
  // Integer division truncates towards zero, so the negative branch negates, rounds up and negates
  // back to get a floor. Thus 1.596 x -125 = -199.5 gives -199, while +199.5 gives 200.
  const int64_t twice = 2 * numerator * value + denominator;
  const int64_t divisor = 2 * denominator;
  return static_cast<int32_t>(twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor));
}

// A range's coefficients as fractions over one denominator.
struct RangeCoefficients {
  int64_t denominator;
  int64_t luma;  // 0 means the full range: L = Y
  int64_t uToBlue, uToGreen, vToGreen, vToRed;
};
constexpr RangeCoefficients kStudio{1000000, 1164000, 2018000, 391000, 813000, 1596000};
constexpr RangeCoefficients kFull{1000000, 0, 1772000, 344136, 714136, 1402000};

// Nothing is masked: a negative share, or a blue or green one above 1023, would corrupt another
// channel.
constexpr uint32_t Fields(int32_t blue, int32_t green, int32_t red) {
  return static_cast<uint32_t>(blue) | (static_cast<uint32_t>(green) << 10) | (static_cast<uint32_t>(red) << 20);
}
constexpr uint32_t Halves(int32_t low, int32_t high) {
  return static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16);
}

constexpr int32_t LumaTerm(const RangeCoefficients& range, int32_t y) {
  return range.luma == 0 ? y : RoundedProduct(range.luma, range.denominator, y - 16);
}

constexpr YuvFieldTables MakeFieldTables(const RangeCoefficients& range) {
  YuvFieldTables tables{};
  for (int32_t value = 0; value < 256; ++value) {
    const int32_t luma = 20 + LumaTerm(range, value);
    const int32_t diff = value - 128;
    tables.luma[value] = Fields(luma, luma, luma);
    // The lowest studio blue share is -258 at U 0, which 288 lifts to 30; with the luma's 20 the
    // bias is 308. The largest blue sum, 298 + 544 = 842, still fits in ten bits.
    tables.blueDiff[value] = Fields(288 + RoundedProduct(range.uToBlue, range.denominator, diff),
                                    56 + RoundedProduct(-range.uToGreen, range.denominator, diff), 0);
    tables.redDiff[value] = Fields(0, 128 + RoundedProduct(-range.vToGreen, range.denominator, diff),
                                   224 + RoundedProduct(range.vToRed, range.denominator, diff));
  }
  return tables;
}

constexpr YuvFieldTables MakePairTables() {
  YuvFieldTables tables{};
  for (int32_t value = 0; value < 256; ++value) {
    const int32_t luma = 8192 + LumaTerm(kStudio, value);
    const int32_t diff = value - 128;
    tables.luma[value] = Halves(luma, luma);
    tables.blueDiff[value] = Halves(4096 + RoundedProduct(-kStudio.uToGreen, kStudio.denominator, diff),
                                    8192 + RoundedProduct(kStudio.uToBlue, kStudio.denominator, diff));
    tables.redDiff[value] = Halves(4096 + RoundedProduct(-kStudio.vToGreen, kStudio.denominator, diff),
                                   8192 + RoundedProduct(kStudio.vToRed, kStudio.denominator, diff));
  }
  // 1.596 x 125 is exactly 199.5; this table keeps it rounded down.
  tables.redDiff[253] = (tables.redDiff[253] & 0xFFFF) | (8391u << 16);
  return tables;
}

template <int kShift>
constexpr std::array<uint8_t, kClampSize> MakeClamp() {
  std::array<uint8_t, kClampSize> table{};
  for (int32_t index = 0; index < kClampSize; ++index) {
    const int32_t value = index - kClampOffset;
    // The clamp comes before the shift: with kShift 3 a value of 300 becomes 255 and then 31.
    table[index] = static_cast<uint8_t>((value < 0 ? 0 : value > 255 ? 255 : value) >> kShift);
  }
  return table;
}

}  // namespace

// The initializers are constant expressions, so the tables are filled before any dynamic
// initialization runs, and static objects of other units can read them.
const YuvFieldTables kStudioFieldTables = MakeFieldTables(kStudio);
const YuvFieldTables kFullFieldTables = MakeFieldTables(kFull);
const YuvFieldTables kPairFieldTables = MakePairTables();

const std::array<uint8_t, kClampSize> kClamp8 = MakeClamp<0>();
const std::array<uint8_t, kClampSize> kClamp5 = MakeClamp<3>();

}  // namespace rowops
