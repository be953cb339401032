// The resampling filters' worked cases: weights at their ends, coefficients that copy a row or
// reach a clamp, constant sources through the halving filters, and the clamped polyphase
// filter past both ends of its row.
#include "forms_harness.h"
#include "resample_filters.h"

namespace {

using namespace rowops_test;

std::vector<uint8_t> RandomPixels(size_t pixels) {
  std::vector<uint8_t> bytes(4 * pixels);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(Random()());
  return bytes;
}

// The pixels with the fourth byte cleared, as the plain forms write them.
std::vector<uint8_t> WithoutFourth(std::vector<uint8_t> bytes) {
  for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0;
  return bytes;
}

TEST(ResampleFilters, LinearWeightsAtTheirEnds) {
  const int32_t count = 9;
  const std::vector<uint8_t> rowA = RandomPixels(count), rowB = RandomPixels(count);
  std::vector<uint8_t> out(4 * count);
  rowops::BlendRowsLinearPlain(out.data(), rowA.data(), rowB.data(), count, 0xFFFF00FFu);  // bits 8-15 = 0
  EXPECT_EQ(out, WithoutFourth(rowA));
  rowops::BlendRowsLinearPlain(out.data(), rowA.data(), rowB.data(), count, 0xFF00u);
  for (int32_t i = 0; i < 4 * count; ++i) {
    EXPECT_EQ(out[i], i % 4 == 3 ? 0 : (rowA[i] + 255 * rowB[i]) >> 8);
  }
  // A fraction below 2^24 that never grows picks s[start], s[start + intStep], ...
  const std::vector<uint8_t> src = RandomPixels(3 + 2 * count);
  rowops::ResampleRowLinearPlain(out.data(), src.data(), count, 0x00FFFFFFu, 3, 0, 2);
  for (int32_t k = 0; k < count; ++k) {
    EXPECT_EQ(0, std::memcmp(&out[4 * k], &src[4 * (3 + 2 * k)], 3));
    EXPECT_EQ(out[4 * k + 3], 0);
  }
  // A carry of the fraction moves one pixel further: half steps visit 0, 0, 1, 1, 2 ...
  rowops::ResampleRowLinearPlain(out.data(), src.data(), 4, 0, 0, 0x80000000u, 0);
  EXPECT_EQ(out[4 * 2], src[4 * 1]);
  EXPECT_EQ(out[4 * 1], (src[0] * 128 + src[4] * 128) >> 8);
}

TEST(ResampleFilters, FourTapCoefficientsCopyAndClamp) {
  const int32_t count = 5;
  const std::vector<uint8_t> r0 = RandomPixels(count), r1 = RandomPixels(count), r2 = RandomPixels(count),
                             r3 = RandomPixels(count);
  std::vector<uint8_t> out(4 * count);
  const int32_t copyRow1[4] = {0, 16384, 0, 0};
  rowops::FilterRows4Tap(out.data(), r0.data(), r1.data(), r2.data(), r3.data(), count, copyRow1);
  EXPECT_EQ(out, WithoutFourth(r1));
  const std::vector<uint8_t> white(4 * count, 255);
  const int32_t negative[4] = {-16384, 0, 0, 0}, beyondWhite[4] = {16384, 0, 0, 16384};
  rowops::FilterRows4Tap(out.data(), white.data(), r1.data(), r2.data(), white.data(), count, negative);
  EXPECT_EQ(out, WithoutFourth(std::vector<uint8_t>(4 * count, 0)));
  rowops::FilterRows4Tap(out.data(), white.data(), r1.data(), r2.data(), white.data(), count, beyondWhite);
  EXPECT_EQ(out, WithoutFourth(white));
  // The pair-block form computes the same blue, green and red.
  const int32_t mixed[4] = {-3000, 9000, 12000, -1616};
  const rowops::CoefficientPairBlock block{{-3000, 9000, -3000, 9000, 12000, -1616, 12000, -1616}};
  std::vector<uint8_t> fromBlock(4 * count);
  rowops::FilterRows4Tap(out.data(), r0.data(), r1.data(), r2.data(), r3.data(), count, mixed);
  rowops::FilterRows4TapPlain(fromBlock.data(), r0.data(), r1.data(), r2.data(), r3.data(), count, &block);
  EXPECT_EQ(out, WithoutFourth(fromBlock));
}

// Every halving filter form passes a constant row through unchanged.
TEST(ResampleFilters, ConstantSourcesPassTheHalvingFilters) {
  const int32_t count = 7;
  for (uint8_t level : {uint8_t(0), uint8_t(77), uint8_t(255)}) {
    const std::vector<uint8_t> row(4 * (2 * count + 6), level);
    const uint8_t* rows[8];
    for (const uint8_t*& entry : rows) entry = row.data();
    for (const auto& family : rowops::kDecimateRowFamilies) {
      for (const auto& form : family.forms) {
        if (!ProcessorRuns(form.requiredFeatures)) continue;
        std::vector<uint8_t> out(4 * count);
        form.form(out.data(), row.data(), count);
        EXPECT_EQ(out, std::vector<uint8_t>(4 * count, level)) << family.name << "/" << form.name;
      }
    }
    for (const auto& family : rowops::kDecimateRowsFamilies) {
      for (const auto& form : family.forms) {
        if (!ProcessorRuns(form.requiredFeatures)) continue;
        std::vector<uint8_t> out(4 * count);
        form.form(out.data(), rows, count);
        EXPECT_EQ(out, std::vector<uint8_t>(4 * count, level)) << family.name << "/" << form.name;
      }
    }
  }
}

// The horizontal half band rounds with 4, the vertical one with 8: a centre sample of 1 gives
// (8 + 4) >> 4 = 0 across a row and (8 + 8) >> 4 = 1 down a column.
TEST(ResampleFilters, HalfBandRoundingTerms) {
  std::vector<uint8_t> row(4 * 8, 0);
  row[4 * 4] = 1;  // blue of pixel 4: the centre of output pixel 0
  uint8_t out[4];
  for (const auto& form : rowops::kDecimateRowFamilies[1].forms) {
    if (!ProcessorRuns(form.requiredFeatures)) continue;
    form.form(out, row.data(), 1);
    EXPECT_EQ(out[0], 0) << form.name;
  }
  const uint8_t* rows[8];
  for (int entry = 0; entry < 8; ++entry) rows[entry] = row.data();  // pixel 0: all zero
  rows[4] = row.data() + 16;
  for (const auto& form : rowops::kDecimateRowsFamilies[1].forms) {
    if (!ProcessorRuns(form.requiredFeatures)) continue;
    form.form(out, rows, 1);
    EXPECT_EQ(out[0], 1) << form.name;
  }
}

// Coefficient 1.0 on the first tap: output k is pixel clamp(floor(pos), 0, lastIndex).
TEST(ResampleFilters, ClampedPolyphaseRepeatsTheEdgePixels) {
  const int32_t taps = 4, lastIndex = 5;
  std::vector<int16_t> table(2 * taps * 256, 0);
  for (int32_t phase = 0; phase < 256; ++phase) table[2 * taps * phase] = table[2 * taps * phase + 2] = 16384;
  const std::vector<uint8_t> src = RandomPixels(lastIndex + 1);
  const int32_t count = 12;
  for (const auto& form : rowops::kResampleRowPolyphaseClampedFamily.forms) {
    if (!ProcessorRuns(form.requiredFeatures)) continue;
    std::vector<uint8_t> out(4 * count);
    form.form(out.data(), src.data(), table.data(), taps, count, -3 << 16, 1 << 16, lastIndex);
    for (int32_t k = 0; k < count; ++k) {
      const int32_t expected = std::clamp(k - 3, 0, lastIndex);
      EXPECT_EQ(0, std::memcmp(&out[4 * k], &src[4 * expected], 4)) << form.name << " pixel " << k;
    }
  }
}

}  // namespace
