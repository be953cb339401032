// Histograms and lookup tables: the bins of the named colours, the RGB555 luma with its mask,
// channel counts, accumulation, and the lookup tables in place and out of place, on rows that
// end where their allocation ends.
#include <array>

#include "forms_harness.h"
#include "histograms.h"

namespace {

using namespace rowops_test;
using Histogram = std::array<uint32_t, 256>;

struct Colour {
  uint8_t blue, green, red;
  int bin;
};
const Colour kColours[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {0, 255, 0, 182}, {0, 0, 255, 53}, {255, 0, 0, 18}};

TEST(Histograms, LumaBinsOfTheNamedColours) {
  for (const Colour& colour : kColours) {
    SCOPED_TRACE(testing::Message() << "bin " << colour.bin);
    // Width 3 of 3-byte pixels fills the allocation exactly: the last pixel's three bytes are
    // the last bytes there are.
    TestRow bgr(9), bgra(12);
    for (int x = 0; x < 3; ++x) {
      const uint8_t bytes[4] = {colour.blue, colour.green, colour.red, 0x99};
      std::memcpy(bgr.data() + 3 * x, bytes, 3);
      std::memcpy(bgra.data() + 4 * x, bytes, 4);
    }
    Histogram fromBgr{}, fromBgra{};
    rowops::LumaHistogramBgr(bgr.data(), 3, 1, 9, fromBgr.data());
    rowops::LumaHistogramBgra(bgra.data(), 3, 1, 12, fromBgra.data());
    EXPECT_EQ(fromBgr[colour.bin], 3u);
    EXPECT_EQ(fromBgra[colour.bin], 3u);
  }
}

uint32_t Rgb555Bin(uint16_t pixel, uint16_t mask) {
  Histogram histogram{};
  TestRow row(2);
  std::memcpy(row.data(), &pixel, 2);
  rowops::LumaHistogramRgb555(row.data(), 1, 1, 2, histogram.data(), mask);
  for (uint32_t bin = 0; bin < 256; ++bin) {
    if (histogram[bin] == 1) return bin;
  }
  return 999;
}

uint16_t Grey555(int level) { return static_cast<uint16_t>(level << 10 | level << 5 | level); }

TEST(Histograms, Rgb555LumaRoundsAndTakesTheMask) {
  EXPECT_EQ(Rgb555Bin(0x7FFF, 0x7FFF), 255u);
  EXPECT_EQ(Rgb555Bin(0xFFFF, 0x7FFF), 255u);  // bit 15 takes no part
  EXPECT_EQ(Rgb555Bin(Grey555(29), 0x7FFF), 239u);
  EXPECT_EQ(Rgb555Bin(0x7FFF, 0x7C00), 54u);   // red alone: (54 x 255 + 128) >> 8
  for (int level = 1; level < 32; ++level) EXPECT_GE(Rgb555Bin(Grey555(level), 0x7FFF), Rgb555Bin(Grey555(level - 1), 0x7FFF));
  EXPECT_EQ(rowops::kRgb555LumaTables.green[29], 183 * 239);
}

TEST(Histograms, ByteCountsOfOneChannelAccumulate) {
  // Two rows of two BGRA pixels with a padding pixel between the rows.
  const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 9, 10, 3, 12, 13, 14, 15, 16};
  Histogram histogram{};
  rowops::ByteHistogram4(pixels + 2, 2, 2, 12, histogram.data());  // the red bytes 3, 7, 3, 15
  EXPECT_EQ(histogram[3], 2u);
  EXPECT_EQ(histogram[7], 1u);
  EXPECT_EQ(histogram[15], 1u);
  rowops::ByteHistogram4(pixels + 2, 2, 2, 12, histogram.data());
  EXPECT_EQ(histogram[3], 4u);  // the second call adds to the first
  // 3-byte steps over a row that ends where its allocation ends.
  TestRow bgr(6);
  const uint8_t twoPixels[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(bgr.data(), twoPixels, 6);
  Histogram greens{};
  rowops::ByteHistogram3(bgr.data() + 1, 2, 1, 6, greens.data());
  EXPECT_EQ(greens[2], 1u);
  EXPECT_EQ(greens[5], 1u);
}

TEST(Histograms, LookupTablesMapChannelsAndClearTheFourthByte) {
  std::array<uint8_t, 256> identity{}, inverse{};
  std::array<uint32_t, 256> curves{};
  for (int value = 0; value < 256; ++value) {
    identity[value] = static_cast<uint8_t>(value);
    inverse[value] = static_cast<uint8_t>(255 - value);
    curves[value] = 0xAB000000u | (value / 2) << 16 | (255 - value) << 8 | (value ^ 0x55);
  }
  const int32_t width = 3, height = 2, stride = 4 * width;
  TestRow src(stride * height);
  src.FillRandom(Random());
  TestRow dst(stride * height);
  auto check = [&](const uint8_t* in, const TestRow& out, auto expectedOf) {
    for (int i = 0; i < width * height; ++i) {
      for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(out[4 * i + channel], expectedOf(channel, in[4 * i + channel]));
      EXPECT_EQ(out[4 * i + 3], 0);
    }
  };
  rowops::ApplyLut8(dst.data() + stride, src.data() + stride, stride, stride, -stride, height, identity.data());
  check(src.data(), dst, [](int, uint8_t value) { return value; });
  rowops::ApplyLut32(dst.data() + stride, src.data() + stride, stride, stride, -stride, height, curves.data());
  check(src.data(), dst, [&](int channel, uint8_t value) { return uint8_t(curves[value] >> (8 * channel)); });
  // In place: each pixel is read before it is written.
  const std::vector<uint8_t> before = src.Bytes();
  rowops::ApplyLut8(src.data() + stride, src.data() + stride, stride, stride, -stride, height, inverse.data());
  check(before.data(), src, [](int, uint8_t value) { return uint8_t(255 - value); });
}

}  // namespace
