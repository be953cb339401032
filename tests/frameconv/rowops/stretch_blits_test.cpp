// The stretch blits' worked cases on a small picture: small fractions that pick pixel a,
// vertical carries that move all three source addresses, the per-row restart of the
// horizontal fraction, fills of both conventions, and fill values with all eight bits.
#include <array>
#include <cfenv>

#include "forms_harness.h"
#include "stretch_blits.h"

namespace {

using namespace rowops_test;

// A 6 x 6 source whose pixel (x, y) is (x * 40 + y, y * 40 + x, x + y * 16 + 1, 200 + x + y).
struct Picture {
  Picture() {
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 6; ++x) {
        uint8_t* pixel = At(x, y);
        pixel[0] = uint8_t(x * 40 + y), pixel[1] = uint8_t(y * 40 + x), pixel[2] = uint8_t(x + y * 16 + 1),
        pixel[3] = uint8_t(200 + x + y);
      }
    }
  }
  uint8_t* At(int x, int y) { return bytes.data() + 4 * (6 * y + x); }
  std::array<uint8_t, 4 * 36> bytes{};
  static constexpr int32_t kStride = 24;
};

// Destination rows of 8 pixels; span pixels 2..5 (4 pixels), room for two fill pixels each side.
struct Target {
  Target() { bytes.fill(0xEE); }
  uint8_t* At(int x, int y) { return bytes.data() + 4 * (8 * y + x); }
  std::array<uint8_t, 4 * 8 * 4> bytes{};
};

rowops::StretchParameters OneToOne(Picture& picture, Target& target, int32_t rows) {
  rowops::StretchParameters parameters;
  parameters.spanEnd = target.At(6, 0);
  parameters.srcRow = picture.At(1, 0);
  parameters.spanBytes = -16;
  parameters.rowCount = rows;
  parameters.dstStride = 32;
  parameters.srcStride = Picture::kStride;
  parameters.xStep = 1;
  parameters.srcRowStep = Picture::kStride;
  parameters.leftPixel = picture.At(0, 0);
  parameters.rightPixel = picture.At(5, 0);
  return parameters;
}

TEST(StretchBlits, SmallFractionsGivePixelA) {
  Picture picture;
  for (const auto& form : rowops::kStretchRowsBilinearFamily.forms) {
    if (!ProcessorRuns(form.requiredFeatures)) continue;
    Target target;
    rowops::StretchParameters parameters = OneToOne(picture, target, 2);
    parameters.xFracStart = parameters.yFrac = 0x0FFFFFF0;
    parameters.xFracStep = 1;
    parameters.yFracStep = 0;
    form.form(parameters);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(0, std::memcmp(target.At(2 + x, y), picture.At(1 + x, y), 3)) << form.name;
        EXPECT_EQ(target.At(2 + x, y)[3], std::string(form.name) == "mmx" ? picture.At(1 + x, y)[3] : 0);
      }
    }
  }
}

// Rows step by srcRowStep (0 here), plus a row on each carry of yFrac; the edge pixels with them.
TEST(StretchBlits, VerticalCarriesMoveAllSourceAddresses) {
  Picture picture;
  Target target;
  rowops::StretchParameters parameters = OneToOne(picture, target, 4);
  parameters.srcRowStep = 0;
  parameters.yFrac = 0x80000000u;
  parameters.yFracStep = 0x80000000u;  // carries after rows 0 and 2
  parameters.leftCount = 1;
  parameters.rightCount = 2;
  rowops::StretchRowsPoint(parameters);
  const int sourceRow[4] = {0, 1, 1, 2};
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(0, std::memcmp(target.At(2, y), picture.At(1, sourceRow[y]), 4)) << "row " << y;
    EXPECT_EQ(0, std::memcmp(target.At(1, y), picture.At(0, sourceRow[y]), 4));
    EXPECT_EQ(0, std::memcmp(target.At(6, y), picture.At(5, sourceRow[y]), 4));
    EXPECT_EQ(0, std::memcmp(target.At(7, y), picture.At(5, sourceRow[y]), 4));
    EXPECT_EQ(target.At(0, y)[0], 0xEE);  // one left fill pixel only
  }
}

// Half steps: the fraction restarts at xFracStart on every row, so each row samples the same
// columns 1, 1, 2, 2 (the top four bits of 0x80000000 weigh the right neighbour by 8).
TEST(StretchBlits, HorizontalFractionRestartsEveryRow) {
  Picture picture;
  Target target;
  rowops::StretchParameters parameters = OneToOne(picture, target, 3);
  parameters.xStep = 0;
  parameters.xFracStep = 0x80000000u;
  parameters.yFracStep = 0x40000000u;  // fy = 0, 4, 8: yFrac accumulates
  rowops::StretchRowsBilinearPlain(parameters);
  for (int y = 0; y < 3; ++y) {
    const uint32_t fy = 4 * y;
    for (int x = 0; x < 4; ++x) {
      const int column = 1 + x / 2;
      const uint32_t fx = (x % 2) * 8;
      const uint8_t *a = picture.At(column, y), *b = picture.At(column + 1, y), *c = picture.At(column, y + 1),
                    *d = picture.At(column + 1, y + 1);
      const uint32_t blue = ((a[0] * (16 - fx) + b[0] * fx) * (16 - fy) + (c[0] * (16 - fx) + d[0] * fx) * fy) >> 8;
      EXPECT_EQ(target.At(2 + x, y)[0], blue) << "row " << y << " pixel " << x;
    }
  }
}

// leftCount 2 (point) and -8 (bilinear) both fill the two pixels right before the span; the
// bilinear fill is (c (16 - fy) + c' fy) >> 4 with all eight bits. An empty span leaves only
// the fills.
TEST(StretchBlits, FillsOfBothConventions) {
  Picture picture;
  for (const auto& form : rowops::kStretchRowsBilinearFamily.forms) {
    if (!ProcessorRuns(form.requiredFeatures)) continue;
    Target target;
    rowops::StretchParameters parameters = OneToOne(picture, target, 1);
    parameters.yFrac = 0x50000000u;  // fy = 5
    parameters.leftCount = -8;
    parameters.rightCount = -4;
    form.form(parameters);
    for (int x : {0, 1, 6}) {
      const uint8_t* edge = x < 2 ? picture.At(0, 0) : picture.At(5, 0);
      for (int channel = 0; channel < 3; ++channel) {
        const int expected = (edge[channel] * 11 + edge[Picture::kStride + channel] * 5) >> 4;
        const int blueLoss = std::string(form.name) == "fpu" && channel == 0
                                 ? expected - (11 * edge[0] / 16 + 5 * edge[Picture::kStride] / 16)
                                 : 0;
        EXPECT_EQ(target.At(x, 0)[channel], expected - blueLoss) << form.name << " pixel " << x;
      }
    }
    EXPECT_EQ(target.At(7, 0)[0], 0xEE);
  }
  for (bool point : {true, false}) {
    Target target;
    rowops::StretchParameters parameters = OneToOne(picture, target, 1);
    parameters.spanBytes = 0;
    parameters.leftCount = point ? 2 : -8;
    if (point) rowops::StretchRowsPoint(parameters);
    else rowops::StretchRowsBilinearPlain(parameters);
    EXPECT_EQ(0, std::memcmp(target.At(4, 0), picture.At(0, 0), 3));
    EXPECT_EQ(0, std::memcmp(target.At(5, 0), picture.At(0, 0), 3));
    EXPECT_EQ(target.At(6, 0)[0], 0xEE);
  }
}

// The floating-point form rounds downward while it runs and gives the caller's mode back.
TEST(StretchBlits, FloatingPointFormRestoresTheRoundingMode) {
  Picture picture;
  Target target;
  rowops::StretchParameters parameters = OneToOne(picture, target, 2);
  parameters.xFracStep = 0x30000000u;
  std::fesetround(FE_UPWARD);
  rowops::StretchRowsBilinearFpu(parameters);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
}

// The switches pick the bilinear form: MMX over floating point over plain.
TEST(StretchBlits, SwitchesChooseTheBilinearForm) {
  const auto& family = rowops::kStretchRowsBilinearFamily;
  EXPECT_EQ(family.Select(rowops::RowFormWord()), rowops::StretchRowsBilinearPlain);
  {
    SwitchesSet fpu(0, 0, 1);
    EXPECT_EQ(family.Select(rowops::RowFormWord()), rowops::StretchRowsBilinearFpu);
  }
  SwitchesSet both(1, 0, 1);
  EXPECT_EQ(family.Select(rowops::RowFormWord()), rowops::StretchRowsBilinearMmx);
}

}  // namespace
