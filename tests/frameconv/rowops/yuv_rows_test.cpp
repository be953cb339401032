// The YUV rows' worked examples: colours of both ranges through the table-driven members, the
// tables' published rows, the half that the planar tables round down, the fourth bytes, and
// rows walked upwards.
#include <array>

#include "forms_harness.h"
#include "yuv_rows.h"
#include "yuv_tables.h"

namespace {

using namespace rowops_test;
using Bgr = std::array<int, 3>;

// The first pixel of a one-pair packed call on (Y, U, Y, V), as blue, green, red (RGB555
// levels widened back by << 3 so that both layouts compare with one table of colours).
Bgr PackedPixel(rowops::PackedYuvKernel kernel, int bytesPerPixel, uint8_t y, uint8_t u, uint8_t v) {
  const uint8_t src[4] = {y, u, y, v};
  uint8_t dst[8] = {};
  kernel(dst, src, 1, 1, 0, 0);
  if (bytesPerPixel == 2) {
    const int word = dst[0] | dst[1] << 8;
    return {(word & 31) << 3, ((word >> 5) & 31) << 3, ((word >> 10) & 31) << 3};
  }
  return {dst[0], dst[1], dst[2]};
}

Bgr PlanarPixel(rowops::PlanarYuvKernel kernel, int bytesPerPixel, uint8_t y, uint8_t u, uint8_t v) {
  const uint8_t luma[2] = {y, y};
  uint8_t dst0[8] = {}, dst1[8] = {};
  kernel(dst0, dst1, luma, luma, &u, &v, 1);
  EXPECT_EQ(0, std::memcmp(dst0, dst1, 8));
  if (bytesPerPixel == 2) {
    const int word = dst0[0] | dst0[1] << 8;
    return {(word & 31) << 3, ((word >> 5) & 31) << 3, ((word >> 10) & 31) << 3};
  }
  return {dst0[0], dst0[1], dst0[2]};
}

Bgr As555(const Bgr& bgr) { return {bgr[0] & 0xF8, bgr[1] & 0xF8, bgr[2] & 0xF8}; }

struct Colour {
  uint8_t y, u, v;
  Bgr bgr;
};
const Colour kStudioColours[] = {
    {16, 128, 128, {0, 0, 0}},   {235, 128, 128, {255, 255, 255}}, {126, 128, 128, {128, 128, 128}},
    {81, 90, 240, {0, 0, 255}},  {41, 240, 110, {255, 0, 0}},      {145, 54, 34, {1, 255, 0}},
};
const Colour kFullColours[] = {{0, 128, 128, {0, 0, 0}}, {128, 128, 128, {128, 128, 128}}, {255, 128, 128, {255, 255, 255}}};

TEST(YuvRows, TableDrivenColoursOfBothRanges) {
  for (const Colour& c : kStudioColours) {
    SCOPED_TRACE(testing::Message() << "studio Y " << int(c.y) << " U " << int(c.u) << " V " << int(c.v));
    EXPECT_EQ(PackedPixel(rowops::YuyvToBgr, 3, c.y, c.u, c.v), c.bgr);
    EXPECT_EQ(PackedPixel(rowops::YuyvToBgra, 4, c.y, c.u, c.v), c.bgr);
    EXPECT_EQ(PackedPixel(rowops::YuyvToRgb555, 2, c.y, c.u, c.v), As555(c.bgr));
    EXPECT_EQ(PlanarPixel(rowops::PlanarRowsToBgra, 4, c.y, c.u, c.v), c.bgr);
    EXPECT_EQ(PlanarPixel(rowops::PlanarRowsToBgr, 3, c.y, c.u, c.v), c.bgr);
    EXPECT_EQ(PlanarPixel(rowops::PlanarRowsToRgb555, 2, c.y, c.u, c.v), As555(c.bgr));
  }
  for (const Colour& c : kFullColours) {
    SCOPED_TRACE(testing::Message() << "full Y " << int(c.y));
    EXPECT_EQ(PackedPixel(rowops::YuyvToBgrFull, 3, c.y, c.u, c.v), c.bgr);
    EXPECT_EQ(PackedPixel(rowops::YuyvToBgraFull, 4, c.y, c.u, c.v), c.bgr);
    EXPECT_EQ(PackedPixel(rowops::YuyvToRgb555Full, 2, c.y, c.u, c.v), As555(c.bgr));
  }
  // 1.596 x 125 is exactly 199.5: the packed tables round it up, the planar ones down.
  EXPECT_EQ(PackedPixel(rowops::YuyvToBgr, 3, 16, 128, 253)[2], 200);
  EXPECT_EQ(PlanarPixel(rowops::PlanarRowsToBgr, 3, 16, 128, 253)[2], 199);
}

uint32_t Fields(uint32_t blue, uint32_t green, uint32_t red) { return blue | green << 10 | red << 20; }

TEST(YuvRows, TablesHoldThePublishedRows) {
  const rowops::YuvFieldTables& studio = rowops::kStudioFieldTables;
  EXPECT_EQ(studio.luma[0], Fields(1, 1, 1));
  EXPECT_EQ(studio.luma[16], Fields(20, 20, 20));
  EXPECT_EQ(studio.luma[235], Fields(275, 275, 275));
  EXPECT_EQ(studio.luma[255], Fields(298, 298, 298));
  EXPECT_EQ(studio.luma[141], Fields(166, 166, 166));  // 145.5 rounds up
  EXPECT_EQ(studio.blueDiff[0], Fields(30, 106, 0));
  EXPECT_EQ(studio.blueDiff[128], Fields(288, 56, 0));
  EXPECT_EQ(studio.blueDiff[255], Fields(544, 6, 0));
  EXPECT_EQ(studio.redDiff[0], Fields(0, 232, 20));
  EXPECT_EQ(studio.redDiff[128], Fields(0, 128, 224));
  EXPECT_EQ(studio.redDiff[255], Fields(0, 25, 427));
  EXPECT_EQ(studio.redDiff[253], Fields(0, 128 - 102, 424));
  EXPECT_EQ(rowops::kFullFieldTables.luma[200], Fields(220, 220, 220));
  EXPECT_EQ(rowops::kPairFieldTables.redDiff[253] >> 16, 8391u);
  EXPECT_EQ(rowops::kPairFieldTables.redDiff[3] >> 16, 8192u - 199u);  // -199.5 rounds up to -199
  // Clamp tables: 0 below 0, the value (or its top five bits) inside, the top above.
  EXPECT_EQ(rowops::kClamp8[rowops::kClampOffset - 277], 0);
  EXPECT_EQ(rowops::kClamp8[rowops::kClampOffset + 200], 200);
  EXPECT_EQ(rowops::kClamp8[rowops::kClampOffset + 534], 255);
  EXPECT_EQ(rowops::kClamp5[rowops::kClampOffset + 255], 31);
}

// The extremes of the studio range stay inside the clamp tables (blue from -277 to 534).
TEST(YuvRows, ExtremeStudioValuesClamp) {
  EXPECT_EQ(PackedPixel(rowops::YuyvToBgr, 3, 0, 0, 128)[0], 0);
  EXPECT_EQ(PackedPixel(rowops::YuyvToBgr, 3, 255, 255, 128)[0], 255);
  EXPECT_EQ(PlanarPixel(rowops::PlanarRowsToBgr, 3, 0, 0, 128)[0], 0);
  EXPECT_EQ(PlanarPixel(rowops::PlanarRowsToBgr, 3, 255, 255, 128)[0], 255);
}

TEST(YuvRows, FourthBytesAndBitFifteen) {
  const uint8_t src[8] = {235, 128, 235, 128, 16, 128, 16, 128};
  uint8_t bgra[16];
  std::memset(bgra, 0x5A, sizeof bgra);
  rowops::YuyvToBgra(bgra, src, 2, 1, 0, 0);
  for (int pixel = 0; pixel < 4; ++pixel) EXPECT_EQ(bgra[4 * pixel + 3], 0x5A);  // left as it was
  uint16_t words[4];
  rowops::YuyvToRgb555(reinterpret_cast<uint8_t*>(words), src, 2, 1, 0, 0);
  EXPECT_EQ(words[0], 0x7FFF);
  EXPECT_EQ(words[2], 0);
  const uint8_t y[4] = {235, 235, 16, 16}, chroma[2] = {128, 128};
  uint8_t top[16], bottom[16];
  std::memset(top, 0x5A, sizeof top);
  rowops::PlanarRowsToBgra(top, bottom, y, y, chroma, chroma, 2);
  for (int pixel = 0; pixel < 4; ++pixel) EXPECT_EQ(top[4 * pixel + 3], 0);
}

// A gap of minus (stride plus row bytes) walks the rows from the bottom upwards.
TEST(YuvRows, NegativeGapsWalkUpwards) {
  const uint8_t src[8] = {235, 128, 235, 128, 16, 128, 16, 128};  // row 0 white, row 1 black
  uint8_t dst[2][6];
  std::memset(dst, 0x77, sizeof dst);
  rowops::YuyvToBgr(dst[1], src, 1, 2, -12, 0);
  EXPECT_EQ(dst[1][0], 255);
  EXPECT_EQ(dst[0][0], 0);
}

}  // namespace
