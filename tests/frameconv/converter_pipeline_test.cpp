// End-to-end conversions through CFrameConverter: which work pictures each pipeline makes,
// the bytes of the main paths, borders, mirroring, unsupported pairs and buffer safety.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "converter_sides.h"
#include "frameconv/frame_converter.h"
#include "guarded_buffer.h"
#include "test_seed.h"
#include "xvid_kernels.h"

using namespace frameconv;

namespace {

// Runs whole pictures through CFrameConverter and compares the result with plain reference
// formulas, hand-made byte patterns or an untouched fill value. A test sets both sides, adjusts
// the remaining settings, calls ApllySettings and only then ConvertFrame, since the strides and
// work pictures come from the applied settings. ExpectWork inspects the work pictures in between,
// which shows the order in which a pipeline scales and converts. ReferenceRgb and ReferencePlanar
// give expected colours for the two directions between planar and packed pictures. Guarded buffers
// are used where an access outside a picture has to show up.
constexpr int32_t kUp = BottomUpFlag;

// Size in bytes of a tightly packed picture; for I420 at 66 x 50 that is 3300 + 2 x 825 = 4950.
// The strides must be set before PictureBufferSize is asked. A code for which it gives no positive
// size falls back to four bytes per pixel.
size_t BufferSize(int32_t code, int32_t width, int32_t height) {
  FrameFormat f = DefaultFrameFormat();
  f.colorSpace = code;
  f.width = width;
  f.height = height;
  SetDefaultStrides(f);
  const int64_t size = PictureBufferSize(f);
  return size > 0 ? static_cast<size_t>(size) : size_t{4} * width * height;
}

// Work picture kinds: which size and code a pipeline's work picture has.
enum Work { None, SourceSizeSourceCode, SourceSizeTargetCode, TargetSizeSourceCode };

// Compares one work picture with the side it takes its size from and the side it takes its code
// from. The whole colorSpace is compared, so the orientation flag counts too. A failed ASSERT_NE
// leaves only this helper; the calling test goes on.
void ExpectWork(const CFrameConverter& c, const FrameFormat& work, Work kind, const char* which) {
  SCOPED_TRACE(which);
  if (kind == None) {
    EXPECT_EQ(work.plane[0], nullptr);
    return;
  }
  ASSERT_NE(work.plane[0], nullptr);
  const FrameFormat& size = kind == TargetSizeSourceCode ? c.targetFormat : c.sourceFormat;
  const int32_t code = kind == SourceSizeTargetCode ? c.targetFormat.colorSpace : c.sourceFormat.colorSpace;
  EXPECT_EQ(work.width, size.width);
  EXPECT_EQ(work.height, size.height);
  EXPECT_EQ(work.colorSpace, code);
}

TEST(ConverterPipelines, WorkPicturesForEveryPairAndFlip) {
  struct Pair {
    const char* name;
    int32_t source, target;
  };
  const Pair pairs[] = {
      {"planar-planar", ColorSpace::I420, ColorSpace::YV12}, {"bgr-planar", ColorSpace::BGR, ColorSpace::I420},
      {"bgra-planar", ColorSpace::BGRA, ColorSpace::YV12},   {"yuy2-planar", ColorSpace::YUY2, ColorSpace::I420},
      {"planar-bgra", ColorSpace::I420, ColorSpace::BGRA},   {"planar-bgr", ColorSpace::YV12, ColorSpace::BGR},
      {"bgra-bgra", ColorSpace::BGRA, ColorSpace::BGRA},     {"bgr-bgra", ColorSpace::BGR, ColorSpace::BGRA},
      {"bgra-bgr", ColorSpace::BGRA, ColorSpace::BGR},       {"bgr-bgr", ColorSpace::BGR, ColorSpace::BGR},
  };
  // Per pair, for {resize, deinterlace, deinterlace+resize} x {no flip, flip}: W1 and W2.
  struct Expect {
    Work w1, w2;
  };
  // S is a source-size picture not yet converted, T one already in the target's code but not yet
  // scaled, and Z one already scaled but still in the source's code.
  const Work S = SourceSizeSourceCode, T = SourceSizeTargetCode, Z = TargetSizeSourceCode;
  // Indexed by pair, pipeline and flip, so the rows must stay in the order of pairs above. For
  // bgr-bgra, resizing expects Z: the picture is scaled as BGR first and converted afterwards. For
  // bgra-bgr it expects T: conversion comes first and scaling runs on BGR. Pairs of equal layout
  // need no work picture for a plain resize, but a flip adds one.
  const Expect table[10][3][2] = {
      /* planar-planar */ {{{None, None}, {T, None}}, {{None, None}, {S, None}}, {{S, None}, {S, T}}},
      /* bgr-planar */ {{{T, None}, {T, None}}, {{T, None}, {T, None}}, {{T, T}, {T, T}}},
      /* bgra-planar */ {{{T, None}, {T, None}}, {{T, None}, {T, None}}, {{T, T}, {T, T}}},
      /* yuy2-planar */ {{{T, None}, {T, None}}, {{T, None}, {T, None}}, {{T, T}, {T, T}}},
      /* planar-bgra */ {{{Z, None}, {Z, None}}, {{S, None}, {S, None}}, {{S, Z}, {S, Z}}},
      /* planar-bgr */ {{{Z, None}, {Z, None}}, {{S, None}, {S, None}}, {{S, Z}, {S, Z}}},
      /* bgra-bgra */ {{{None, None}, {T, None}}, {{None, None}, {S, None}}, {{S, None}, {S, T}}},
      /* bgr-bgra */ {{{Z, None}, {Z, None}}, {{S, None}, {S, None}}, {{S, Z}, {S, Z}}},
      /* bgra-bgr */ {{{T, None}, {T, None}}, {{S, None}, {S, None}}, {{S, T}, {S, T}}},
      /* bgr-bgr */ {{{None, None}, {T, None}}, {{None, None}, {S, None}}, {{S, None}, {S, T}}},
  };
  // The first three values index the table's second dimension. Direct must stay last: it has no
  // row there and is handled apart, with no work picture expected.
  enum Pipeline { Resize, Deinterlace, DeinterlaceResize, Direct };
  for (int p = 0; p < 10; ++p) {
    for (int pipeline : {Resize, Deinterlace, DeinterlaceResize, Direct}) {
      for (int flip = 0; flip < 2; ++flip) {
        SCOPED_TRACE(testing::Message() << pairs[p].name << " pipeline " << pipeline << " flip " << flip);
        CFrameConverter c;
        const bool resize = pipeline == Resize || pipeline == DeinterlaceResize;
        c.deinterlace = pipeline == Deinterlace || pipeline == DeinterlaceResize;
        // Both dimensions double when resizing, so the shape of the picture stays the same.
        SetSides(c, {pairs[p].source | (flip ? kUp : 0), 64, 48},
                 {pairs[p].target, resize ? 128 : 64, resize ? 96 : 48});
        c.ApllySettings();
        const Expect e = pipeline == Direct ? Expect{None, None} : table[p][pipeline][flip];
        ExpectWork(c, c.work1, e.w1, "W1");
        ExpectWork(c, c.work2, e.w2, "W2");
      }
    }
  }
}

// BT.601 studio range to full-range RGB, independent of the kernels.
void ReferenceRgb(int y, int u, int v, int rgb[3]) {
  // The factor is 255 / 219, which maps luma 16 to 0 and 235 to 255. With u and v at 128 the other
  // terms vanish: y = 180 gives 1.164383 x 164 = 190.96, rounded to 191 in all three channels.
  const double yy = 1.164383 * (y - 16);
  const double r = yy + 1.596027 * (v - 128);
  const double g = yy - 0.391762 * (u - 128) - 0.812968 * (v - 128);
  const double b = yy + 2.017232 * (u - 128);
  auto clamp = [](double x) { return static_cast<int>(std::lround(std::clamp(x, 0.0, 255.0))); };
  // Blue goes first, so index k here matches byte k of a BGRA pixel.
  rgb[0] = clamp(b);
  rgb[1] = clamp(g);
  rgb[2] = clamp(r);
}

// The width of 66 is four blocks of 16 pixels plus 2, so the end of a row is covered as well as
// its blocks.
TEST(ConverterPipelines, TopDownI420IntoBottomUpBgra) {
  const int w = 66, h = 50;
  std::mt19937 rng(TestSeed());
  GuardedBuffer source(BufferSize(ColorSpace::I420, w, h));
  source.FillRandom(rng);
  GuardedBuffer target(size_t{4} * w * h);
  CFrameConverter c;
  SetSides(c, {ColorSpace::I420, w, h}, {kUp | ColorSpace::BGRA, w, h});
  c.ApllySettings();
  EXPECT_EQ(c.work1.plane[0], nullptr);  // one conversion with flip, no work picture
  c.ConvertFrame(source.data(), target.data());
  uint8_t* yp = source.data();
  uint8_t* up = yp + w * h;
  uint8_t* vp = up + (w / 2) * (h / 2);
  // xvidcore's plain form, flipped, is the reference for the bytes; its MMX form, which the
  // converter runs on MMX machines, computes with less precision and differs by up to two.
  std::vector<uint8_t> plain(target.size());
  yv12_to_bgra_c(plain.data(), w * 4, yp, up, vp, w, w / 2, w, h, 1);
  // The worst difference is collected over the whole picture and judged once at the end, so a
  // failure reports its size rather than the first pixel that is off.
  int worstPlain = 0, worstModel = 0;
  for (int r = 0; r < h; ++r) {
    for (int x = 0; x < w; ++x) {
      int rgb[3];
      // Each 2 x 2 block of pixels shares one chroma sample, hence the halved row and column.
      ReferenceRgb(yp[r * w + x], up[(r / 2) * (w / 2) + x / 2], vp[(r / 2) * (w / 2) + x / 2], rgb);
      // The target is bottom-up, so displayed row 0 is the last one in memory, at 49 x 264 = 12936
      // bytes.
      const size_t at = size_t(h - 1 - r) * w * 4 + x * 4;
      const uint8_t* px = target.data() + at;
      for (int k = 0; k < 3; ++k) {
        worstModel = std::max(worstModel, std::abs(px[k] - rgb[k]));
        worstPlain = std::max(worstPlain, std::abs(px[k] - plain[at + k]));
      }
      ASSERT_EQ(px[3], 0);
    }
  }
  EXPECT_LE(worstPlain, 2);
  EXPECT_LE(worstModel, 3);  // the colour model itself, within fixed-point rounding
}

// The packed-to-planar formulas, written out independently.
void ReferencePlanar(const uint8_t* bgr, int w, int h, int bpp, bool bottomUp, std::vector<uint8_t>& y,
                     std::vector<uint8_t>& u, std::vector<uint8_t>& v) {
  // An odd last row or column is skipped by the loops below and keeps these zeros, so exact
  // comparisons need even sizes.
  y.assign(size_t(w) * h, 0);
  u.assign(size_t(w / 2) * (h / 2), 0);
  v.assign(size_t(w / 2) * (h / 2), 0);
  // Takes r as a displayed row, top first, and turns it into a memory row when the source is
  // bottom-up.
  auto pixel = [&](int r, int x) { return bgr + (bottomUp ? h - 1 - r : r) * w * bpp + x * bpp; };
  for (int r = 0; r + 1 < h; r += 2) {
    for (int x = 0; x + 1 < w; x += 2) {
      int sb = 0, sg = 0, sr = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const uint8_t* p = pixel(r + dy, x + dx);
          // The weights add up to 220, so white gives (220 x 255) >> 8 = 219, plus 16 = 235. No
          // clamp is needed.
          y[(r + dy) * w + x + dx] = static_cast<uint8_t>(((66 * p[2] + 129 * p[1] + 25 * p[0]) >> 8) + 16);
          sb += p[0];
          sg += p[1];
          sr += p[2];
        }
      }
      // The sums cover four pixels, so the shift is 8 bits for the weights and 2 for the average.
      // The weights cancel (112 - 38 - 74 = 0), which makes any gray 128. Pure blue gives 112 x
      // 1020 >> 10 = 111, plus 128 = 239.
      u[(r / 2) * (w / 2) + x / 2] = static_cast<uint8_t>(((112 * sb - 38 * sr - 74 * sg) >> 10) + 128);
      v[(r / 2) * (w / 2) + x / 2] = static_cast<uint8_t>(((112 * sr - 94 * sg - 18 * sb) >> 10) + 128);
    }
  }
}

// Both bottom-up packed layouts have to match the reference byte for byte, with no tolerance. The
// widths include one below 16, exact multiples of 16, and multiples with 2 pixels left over.
TEST(ConverterPipelines, BottomUpPackedIntoTopDownI420) {
  std::mt19937 rng(TestSeed());
  for (int bpp : {3, 4}) {
    for (int w : {2, 16, 34, 320, 322}) {
      const int h = 18;
      SCOPED_TRACE(testing::Message() << "bpp " << bpp << " width " << w);
      GuardedBuffer source(size_t(w) * h * bpp);
      source.FillRandom(rng);
      GuardedBuffer target(BufferSize(ColorSpace::I420, w, h));
      CFrameConverter c;
      SetSides(c, {kUp | (bpp == 3 ? ColorSpace::BGR : ColorSpace::BGRA), w, h}, {ColorSpace::I420, w, h});
      c.ApllySettings();
      c.ConvertFrame(source.data(), target.data());
      std::vector<uint8_t> y, u, v;
      ReferencePlanar(source.data(), w, h, bpp, true, y, u, v);
      // The target is tight I420, so U starts right after the w x h luma bytes and V right after
      // U.
      ASSERT_EQ(0, std::memcmp(target.data(), y.data(), y.size()));
      ASSERT_EQ(0, std::memcmp(target.data() + y.size(), u.data(), u.size()));
      ASSERT_EQ(0, std::memcmp(target.data() + y.size() + u.size(), v.data(), v.size()));
    }
  }
}

// Distinct constants per plane show where each one lands. At 8 x 4 luma takes 32 bytes and each
// chroma plane 4 x 2 = 8, so the planes start at bytes 0, 32 and 40.
TEST(ConverterPipelines, PlanarCopyMovesPlanesByRole) {
  const int w = 8, h = 4;
  std::vector<uint8_t> source(BufferSize(ColorSpace::I420, w, h));
  std::fill(source.begin(), source.begin() + w * h, 100);
  std::fill(source.begin() + w * h, source.begin() + w * h + 8, 50);  // U
  std::fill(source.begin() + w * h + 8, source.end(), 200);          // V
  std::vector<uint8_t> target(source.size(), 0);
  CFrameConverter c;
  SetSides(c, {ColorSpace::I420, w, h}, {ColorSpace::YV12, w, h});
  c.ApllySettings();
  c.ConvertFrame(source.data(), target.data());
  EXPECT_EQ(target[w * h], 200);      // YV12 holds V first
  EXPECT_EQ(target[w * h + 8], 50);   // then U
  EXPECT_EQ(target[0], 100);
}

// The bytes run from 1 to 60 and from 101 to 145, so no value repeats within a picture and a
// misplaced byte is noticed. None of them equals 0 or the fill 0xEE. With three rows, the middle
// one must stay in place under a flip.
TEST(ConverterPipelines, PackedMovesAndMirrors) {
  const int w = 5, h = 3;
  std::vector<uint8_t> bgra(size_t(w) * h * 4), bgr(size_t(w) * h * 3);
  for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i + 1);
  for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<uint8_t>(i + 101);

  {  // BGRA into flipped BGRA: rows reversed, fourth bytes of the target left alone
    std::vector<uint8_t> out(bgra.size(), 0xEE);
    CFrameConverter c;
    SetSides(c, {ColorSpace::BGRA, w, h}, {kUp | ColorSpace::BGRA, w, h});
    c.ApllySettings();
    c.ConvertFrame(bgra.data(), out.data());
    for (int r = 0; r < h; ++r)
      for (int i = 0; i < w * 4; ++i)
        ASSERT_EQ(out[r * w * 4 + i], i % 4 == 3 ? 0xEE : bgra[(h - 1 - r) * w * 4 + i]);
  }
  {  // BGR into flipped BGRA: fourth byte 0
    std::vector<uint8_t> out(bgra.size(), 0xEE);
    CFrameConverter c;
    SetSides(c, {ColorSpace::BGR, w, h}, {kUp | ColorSpace::BGRA, w, h});
    c.ApllySettings();
    c.ConvertFrame(bgr.data(), out.data());
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 4; ++k)
          ASSERT_EQ(out[(r * w + x) * 4 + k], k == 3 ? 0 : bgr[((h - 1 - r) * w + x) * 3 + k]);
  }
  {  // BGRA into BGR, same orientation
    std::vector<uint8_t> out(bgr.size(), 0xEE);
    CFrameConverter c;
    SetSides(c, {ColorSpace::BGRA, w, h}, {ColorSpace::BGR, w, h});
    c.ApllySettings();
    c.ConvertFrame(bgra.data(), out.data());
    for (int i = 0; i < w * h; ++i)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(out[i * 3 + k], bgra[i * 4 + k]);
  }
  {  // BGR into flipped BGR
    std::vector<uint8_t> out(bgr.size(), 0xEE);
    CFrameConverter c;
    // Here the source carries the flag, not the target as in the blocks above; the rows are
    // reversed just the same.
    SetSides(c, {kUp | ColorSpace::BGR, w, h}, {ColorSpace::BGR, w, h});
    c.ApllySettings();
    c.ConvertFrame(bgr.data(), out.data());
    for (int r = 0; r < h; ++r) ASSERT_EQ(0, std::memcmp(&out[r * w * 3], &bgr[(h - 1 - r) * w * 3], w * 3));
  }
}

// A 4:3 picture of 320 x 240 fits 640 x 360 at factor 1.5 and becomes 480 wide. That leaves (640 -
// 480) / 2 = 80 columns on each side, so the picture covers columns 80 to 559.
TEST(ConverterPipelines, PackedBorderIsBorderGrayInEveryByte) {
  const int ws = 320, hs = 240, wd = 640, hd = 360;
  std::vector<uint8_t> source(size_t(ws) * hs * 4, 200);
  std::vector<uint8_t> target(size_t(wd) * hd * 4, 1);
  CFrameConverter c;
  SetSides(c, {ColorSpace::BGRA, ws, hs}, {ColorSpace::BGRA, wd, hd});
  c.sourceFormat.aspectX = 4;
  c.sourceFormat.aspectY = 3;
  c.targetFormat.aspectX = 16;
  c.targetFormat.aspectY = 9;
  c.borderGray = 77;
  c.ApllySettings();
  c.ConvertFrame(source.data(), target.data());
  for (int r = 0; r < hd; ++r) {
    for (int x = 0; x < wd; ++x) {
      const uint8_t* px = &target[(r * wd + x) * 4];
      const bool picture = x >= 80 && x < 560;
      ASSERT_EQ(px[0], picture ? 200 : 77) << r << "," << x;
      ASSERT_EQ(px[3], 77);  // the resize leaves fourth bytes alone, inside the picture too
    }
  }
}

// The border is filled in the planar work picture and then converted with it, so borderGray acts
// as a luma value, not as the final RGB byte.
TEST(ConverterPipelines, PlanarBorderBecomesConvertedGray) {
  const int ws = 320, hs = 240, wd = 640, hd = 360;
  for (int gray : {0, 100}) {
    SCOPED_TRACE(gray);
    // Everything starts at 128 and only the luma is then raised to 180; the neutral chroma makes
    // the three colour bytes of a pixel equal.
    std::vector<uint8_t> source(BufferSize(ColorSpace::I420, ws, hs), 128);
    std::fill(source.begin(), source.begin() + ws * hs, 180);
    std::vector<uint8_t> target(size_t(wd) * hd * 4, 1);
    CFrameConverter c;
    SetSides(c, {ColorSpace::I420, ws, hs}, {kUp | ColorSpace::BGRA, wd, hd});
    c.sourceFormat.aspectX = 4;
    c.sourceFormat.aspectY = 3;
    c.targetFormat.aspectX = 16;
    c.targetFormat.aspectY = 9;
    c.borderGray = static_cast<uint8_t>(gray);
    c.ApllySettings();
    c.ConvertFrame(source.data(), target.data());
    // Gray 100 gives 9535 x 84 >> 13 = 97, and luma 180 gives 190. Gray 0 lies below black level
    // 16 and ends at 0; the test for it also avoids shifting a negative number.
    const int borderValue = gray <= 16 ? 0 : (9535 * (gray - 16)) >> 13;
    const int pictureValue = (9535 * (180 - 16)) >> 13;
    for (int r = 0; r < hd; ++r) {
      for (int x = 0; x < wd; ++x) {
        const uint8_t* px = &target[(r * wd + x) * 4];
        const int expected = x >= 80 && x < 560 ? pictureValue : borderValue;
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(px[k], expected, 1) << r << "," << x;
      }
    }
  }
}

// The fit enlarges by 1.5, and mode 3 then writes no picture pixels. The whole target still
// becomes 9, so the border fill covers the picture area too, not just the margins.
TEST(ConverterPipelines, SuperSamplingUpwardsWritesOnlyTheBorder) {
  std::vector<uint8_t> source(size_t(320) * 240 * 4, 200);
  std::vector<uint8_t> target(size_t(640) * 360 * 4, 1);
  CFrameConverter c;
  SetSides(c, {ColorSpace::BGRA, 320, 240}, {ColorSpace::BGRA, 640, 360});
  c.sourceFormat.aspectX = 4;
  c.sourceFormat.aspectY = 3;
  c.targetFormat.aspectX = 16;
  c.targetFormat.aspectY = 9;
  c.borderGray = 9;
  c.resizingMode = 3;
  c.ApllySettings();
  c.ConvertFrame(source.data(), target.data());
  for (uint8_t b : target) ASSERT_EQ(b, 9);
}

// ApllySettings accepts these pairs without an error and makes no work picture, and ConvertFrame
// returns without throwing. A caller can tell only by the unchanged target.
TEST(ConverterPipelines, UnsupportedPairsLeaveTheTargetUntouched) {
  const int32_t pairs[][2] = {
      {ColorSpace::YUY2, ColorSpace::BGRA}, {ColorSpace::YUY2, ColorSpace::BGR},
      {ColorSpace::BGRA, ColorSpace::YUY2}, {ColorSpace::I420, ColorSpace::YUY2},
      {ColorSpace::RGB555, ColorSpace::BGR}, {ColorSpace::BGR, ColorSpace::RGB565},
      {ColorSpace::UYVY, ColorSpace::I420}, {ColorSpace::ARGB, ColorSpace::BGRA},
      {0x4000, ColorSpace::I420},
  };
  std::vector<uint8_t> source(size_t(128) * 96 * 4, 7);
  for (const auto& pair : pairs) {
    for (int pipeline = 0; pipeline < 4; ++pipeline) {
      SCOPED_TRACE(testing::Message() << pair[0] << " -> " << pair[1] << " pipeline " << pipeline);
      CFrameConverter c;
      const bool resize = pipeline & 1;
      c.deinterlace = pipeline & 2;
      SetSides(c, {pair[0], 64, 48}, {pair[1], resize ? 128 : 64, resize ? 96 : 48});
      c.ApllySettings();
      EXPECT_EQ(c.work1.plane[0], nullptr);
      std::vector<uint8_t> target(size_t(128) * 96 * 4, 0xA5);
      c.ConvertFrame(source.data(), target.data());
      for (uint8_t b : target) ASSERT_EQ(b, 0xA5);
    }
  }
}

// The uniform colour converts to luma ((66 x 160 + 129 x 90 + 25 x 40) >> 8) + 16 = 106. A luma
// byte that still holds 0xEE (238) was therefore never written, or was scaled from one that was
// not.
TEST(ConverterPipelines, DeinterlaceAndResizeConvertEveryColumn) {
  const int ws = 200, hs = 21, wd = 150, hd = 30;  // 200 is not a multiple of 16
  std::vector<uint8_t> source(size_t(ws) * hs * 3);
  for (size_t i = 0; i < source.size(); i += 3) {
    source[i] = 40;
    source[i + 1] = 90;
    source[i + 2] = 160;
  }
  GuardedBuffer target(BufferSize(ColorSpace::I420, wd, hd));
  target.Fill(0xEE);
  CFrameConverter c;
  SetSides(c, {kUp | ColorSpace::BGR, ws, hs}, {ColorSpace::I420, wd, hd});
  c.deinterlace = true;
  c.ApllySettings();
  c.ConvertFrame(source.data(), target.data());
  for (int i = 0; i < wd * hd; ++i) ASSERT_NE(target[i], 0xEE) << "luma byte " << i;
}

// Every pair, pipeline and flip at odd sizes with padded strides, in buffers that end at a
// page boundary: a read or write outside the pictures crashes the test.
TEST(ConverterPipelines, OddSizesStayInsideTheirPictures) {
  const int32_t codes[] = {ColorSpace::I420, ColorSpace::YV12, ColorSpace::YUY2, ColorSpace::BGRA,
                           ColorSpace::BGR};
  std::mt19937 rng(TestSeed());
  for (int32_t sourceCode : codes) {
    for (int32_t targetCode : codes) {
      for (int variant = 0; variant < 8; ++variant) {
        const bool flip = variant & 1, resize = variant & 2, deinterlace = variant & 4;
        SCOPED_TRACE(testing::Message() << sourceCode << " -> " << targetCode << " variant " << variant);
        CFrameConverter c;
        // With autoStrides on, ApllySettings would replace the padded stride set below with the
        // tight one.
        c.autoStrides = false;
        SetSides(c, {sourceCode | (flip ? kUp : 0), 321, 241},
                 {targetCode, resize ? 203 : 321, resize ? 117 : 241});
        // Default strides depend on the layout and width, so they come after SetSides and before
        // the padding is added.
        SetDefaultStrides(c.sourceFormat);
        SetDefaultStrides(c.targetFormat);
        c.sourceFormat.stride[0] += 4;  // padded rows on the source side
        c.deinterlace = deinterlace;
        // Variants that change the size run modes 2 and 3. The others still scale, in modes 0 and
        // 1, because 4:3 is fitted into 16:9 at equal pixel sizes.
        c.resizingMode = variant % 4;
        c.sourceFormat.aspectX = 4;
        c.sourceFormat.aspectY = 3;
        c.targetFormat.aspectX = 16;
        c.targetFormat.aspectY = 9;
        c.ApllySettings();
        // The buffer size includes the padded stride, so it is taken from the converter's own
        // record. No result is compared; the guarded buffers are the check.
        GuardedBuffer source(static_cast<size_t>(PictureBufferSize(c.sourceFormat)));
        source.FillRandom(rng);
        GuardedBuffer target(static_cast<size_t>(PictureBufferSize(c.targetFormat)));
        c.ConvertFrame(source.data(), target.data());
      }
    }
  }
}

}  // namespace
