// The blits' worked examples: the dither patterns and levels, the 16-bit packings, the
// palette's fourth byte, and rows of odd width that leave the byte after them alone.
#include <array>

#include "forms_harness.h"
#include "pixel_blits.h"

namespace {

using namespace rowops_test;

// Dithers a constant BGRA colour over width x height and returns the words.
std::vector<uint16_t> DitherConstant(rowops::BlitKernel kernel, uint8_t level, int32_t width, int32_t height) {
  std::vector<uint8_t> src(static_cast<size_t>(4) * width * height, level);
  std::vector<uint16_t> dst(static_cast<size_t>(width) * height);
  kernel(reinterpret_cast<uint8_t*>(dst.data()), 2 * width, src.data(), 4 * width, width, height);
  return dst;
}

// The threshold pattern a form uses, read back through the blue channel: a source level c
// with 249 c + 128 D crossing a step exactly when D passes a known value. With c = 4, blue is
// (996 + 128 D) >> 11, which is 1 exactly when D >= 9; so we recover D's comparison with 9 for
// every cell and check it against the matrix.
TEST(PixelBlits, PlainDitherFollowsTheBayerRows) {
  const int kEven[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const int kOdd[4][4] = {{0, 8, 2, 10}, {15, 7, 13, 5}, {3, 11, 1, 9}, {12, 4, 14, 6}};
  for (int32_t height : {8, 7}) {
    const auto& matrix = height % 2 == 0 ? kEven : kOdd;
    const std::vector<uint16_t> words = DitherConstant(rowops::BgraToRgb555DitherPlain, 4, 8, height);
    for (int32_t row = 0; row < height; ++row) {
      for (int32_t x = 0; x < 8; ++x) {
        SCOPED_TRACE(testing::Message() << "height " << height << " row " << row << " column " << x);
        EXPECT_EQ(words[row * 8 + x] & 0x1F, matrix[row % 4][x % 4] >= 9 ? 1 : 0);
      }
    }
  }
}

TEST(PixelBlits, DitherLevelsOfWhiteAndBlack) {
  struct Case {
    rowops::BlitKernel kernel;
    uint8_t level;
    uint16_t word;
  };
  const Case cases[] = {
      {rowops::BgraToRgb555DitherPlain, 255, 0x7FFF}, {rowops::BgraToRgb565DitherPlain, 255, 0xFFDF},
      {rowops::BgraToRgb555DitherPlain, 0, 0},        {rowops::BgraToRgb565DitherPlain, 0, 0},
  };
  for (const Case& c : cases) {
    // Width 8: every column of the dithered part; the truncated tail is not reached.
    for (uint16_t word : DitherConstant(c.kernel, c.level, 8, 4)) EXPECT_EQ(word, c.word);
  }
}

// A level between two output levels gives the same pattern in every 4 x 4 cell.
TEST(PixelBlits, PlainDitherRepeatsEveryFourPixels) {
  const std::vector<uint16_t> words = DitherConstant(rowops::BgraToRgb565DitherPlain, 100, 16, 8);
  for (int32_t row = 0; row < 8; ++row) {
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(words[row * 16 + x], words[(row % 4) * 16 + x % 4]);
  }
}

// The last pixel of an odd row is truncated (white's green stays 63), the others are
// dithered (green 62).
TEST(PixelBlits, PlainDitherTruncatesTheLastPixelOfAnOddRow) {
  const std::vector<uint16_t> words = DitherConstant(rowops::BgraToRgb565DitherPlain, 255, 3, 2);
  EXPECT_EQ(words, (std::vector<uint16_t>{0xFFDF, 0xFFDF, 0xFFFF, 0xFFDF, 0xFFDF, 0xFFFF}));
}

TEST(PixelBlits, SixteenBitPackings) {
  const uint8_t pixel[4] = {0x18, 0x64, 0xF0, 0x77};  // blue, green, red, fourth
  uint16_t word = 0;
  rowops::BgraToRgb565Plain(reinterpret_cast<uint8_t*>(&word), 2, pixel, 4, 1, 1);
  EXPECT_EQ(word, (0xF0 >> 3) << 11 | (0x64 >> 2) << 5 | 0x18 >> 3);
  rowops::BgraToRgb555Plain(reinterpret_cast<uint8_t*>(&word), 2, pixel, 4, 1, 1);
  EXPECT_EQ(word, (0xF0 >> 3) << 10 | (0x64 >> 3) << 5 | 0x18 >> 3);
  rowops::BgrToRgb555(reinterpret_cast<uint8_t*>(&word), 2, pixel, 3, 1, 1);
  EXPECT_EQ(word, (0xF0 >> 3) << 10 | (0x64 >> 3) << 5 | 0x18 >> 3);
}

// 5-bit levels come back with the low three bits 0, the fourth byte 0, bit 15 ignored.
TEST(PixelBlits, Rgb555Expands) {
  for (uint16_t word : {uint16_t(0x7FFF), uint16_t(0xFFFF), uint16_t(0x8000 | (3 << 10) | (17 << 5) | 30)}) {
    uint8_t bgra[4] = {1, 1, 1, 1}, bgr[3] = {};
    rowops::Rgb555ToBgra(bgra, 4, reinterpret_cast<const uint8_t*>(&word), 2, 1, 1);
    rowops::Rgb555ToBgr(bgr, 3, reinterpret_cast<const uint8_t*>(&word), 2, 1, 1);
    const uint8_t expected[4] = {uint8_t((word & 31) << 3), uint8_t(((word >> 5) & 31) << 3),
                                 uint8_t(((word >> 10) & 31) << 3), 0};
    EXPECT_EQ(0, std::memcmp(bgra, expected, 4));
    EXPECT_EQ(0, std::memcmp(bgr, expected, 3));
  }
}

TEST(PixelBlits, PaletteKeepsTheEntrysFourthByte) {
  std::array<uint8_t, 1024> palette{};
  const uint8_t entry[4] = {10, 20, 30, 40};
  std::memcpy(&palette[4 * 7], entry, 4);
  const uint8_t index = 7;
  uint8_t bgra[4] = {}, bgr[3] = {};
  uint16_t word = 0;
  rowops::Pal8ToBgra(bgra, 4, &index, 1, 1, 1, palette.data());
  rowops::Pal8ToBgr(bgr, 3, &index, 1, 1, 1, palette.data());
  rowops::Pal8ToRgb555(reinterpret_cast<uint8_t*>(&word), 2, &index, 1, 1, 1, palette.data());
  EXPECT_EQ(0, std::memcmp(bgra, entry, 4));
  EXPECT_EQ(0, std::memcmp(bgr, entry, 3));
  EXPECT_EQ(word, (30 >> 3) << 10 | (20 >> 3) << 5 | (10 >> 3));
}

// Rows with a gap between them: the gap bytes after each odd-width row keep their value.
TEST(PixelBlits, RowsWithPaddingLeaveThePaddingAlone) {
  const int32_t width = 5, height = 3, dstStride = 2 * width + 6;
  std::vector<uint8_t> src(static_cast<size_t>(4) * width * height);
  for (uint8_t& byte : src) byte = static_cast<uint8_t>(Random()());
  for (const rowops::BlitFamilyInfo& info : rowops::kBlitFamilies) {
    if (info.dstBytesPerPixel != 2 || info.srcBytesPerPixel != 4) continue;
    for (const auto& form : info.family->forms) {
      if (!ProcessorRuns(form.requiredFeatures)) continue;
      std::vector<uint8_t> dst(static_cast<size_t>(dstStride) * height, 0xC3);
      form.form(dst.data(), dstStride, src.data(), 4 * width, width, height);
      for (int32_t row = 0; row < height; ++row) {
        for (int32_t pad = 2 * width; pad < dstStride; ++pad) {
          EXPECT_EQ(dst[row * dstStride + pad], 0xC3) << info.family->name << "/" << form.name;
        }
      }
    }
  }
}

}  // namespace

namespace {

using namespace rowops_test;

// The MMX dither: white as 0x7BDE and 0xF7DE in every dithered column, black 0, and a level
// between two steps repeating every 8 x 4 pixels (not every 4 x 4).
TEST(PixelBlits, MmxDitherLevelsAndCycle) {
  if (!ProcessorRuns(CpuFlag::MMX)) GTEST_SKIP();
  for (uint16_t word : DitherConstant(rowops::BgraToRgb555DitherMmx, 255, 8, 4)) EXPECT_EQ(word, 0x7BDE);
  for (uint16_t word : DitherConstant(rowops::BgraToRgb565DitherMmx, 255, 8, 4)) EXPECT_EQ(word, 0xF7DE);
  for (uint16_t word : DitherConstant(rowops::BgraToRgb565DitherMmx, 0, 8, 4)) EXPECT_EQ(word, 0);
  const std::vector<uint16_t> words = DitherConstant(rowops::BgraToRgb565DitherMmx, 100, 16, 8);
  bool differsFromFourColumns = false;
  for (int32_t row = 0; row < 8; ++row) {
    for (int32_t x = 0; x < 16; ++x) {
      EXPECT_EQ(words[row * 16 + x], words[(row % 4) * 16 + x % 8]);
      differsFromFourColumns |= words[row * 16 + x] != words[row * 16 + x % 4];
    }
  }
  EXPECT_TRUE(differsFromFourColumns);
}

// The unsuffixed routines follow useMmx.
TEST(PixelBlits, SwitchesChooseTheForm) {
  const std::vector<uint8_t> white(16, 255);
  uint16_t words[4];
  rowops::BgraToRgb555Dither(reinterpret_cast<uint8_t*>(words), 8, white.data(), 16, 4, 1);
  EXPECT_EQ(words[0], 0x7FFF);
  if (!ProcessorRuns(CpuFlag::MMX)) return;
  SwitchesSet mmx(1, 0, 0);
  rowops::BgraToRgb555Dither(reinterpret_cast<uint8_t*>(words), 8, white.data(), 16, 4, 1);
  EXPECT_EQ(words[0], 0x7BDE);
}

}  // namespace
