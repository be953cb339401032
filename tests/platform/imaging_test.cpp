// Tests of the image primitives: resize about a centre (coverage, untouched pixels, exact
// results, agreement with double-precision references, argument errors), mirroring, and the
// vector row kernels against their plain forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cubic_kernels.h"
#include "cpu_features.h"
#include "guarded_buffer.h"
#include "ipp_image.h"
#include "linear_kernels.h"
#include "test_seed.h"

namespace {

// A picture in a buffer that ends right at an inaccessible page, so that writing or reading
// one byte past its last row's pixels crashes. Rows are `padding` bytes longer than the pixels.
class Picture {
 public:
  // The last row is allocated without padding, which puts the guard page directly after the last
  // pixel. A 7 x 5 picture with 3 channels and padding 3 has stride 24 and 4 * 24 + 21 = 117
  // bytes, not 120. The height must be at least 1, since height - 1 is converted to an unsigned
  // size.
  Picture(int width, int height, int channels, int padding = 0)
      : width_(width),
        height_(height),
        channels_(channels),
        stride_(width * channels + padding),
        buffer_(static_cast<size_t>(height - 1) * stride_ + static_cast<size_t>(width) * channels) {
    buffer_.Fill(0);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  int stride() const { return stride_; }
  uint8_t* data() { return buffer_.data(); }
  const uint8_t* data() const { return buffer_.data(); }
  size_t size() const { return buffer_.size(); }
  // The row offset is computed in size_t so that tall or wide pictures do not overflow int. No
  // coordinate is checked here; x, y and c must lie inside the picture.
  uint8_t& at(int x, int y, int c) { return buffer_[static_cast<size_t>(y) * stride_ + x * channels_ + c]; }
  uint8_t at(int x, int y, int c) const { return data()[static_cast<size_t>(y) * stride_ + x * channels_ + c]; }

  void Fill(uint8_t value) { buffer_.Fill(value); }
  void FillRandom(std::mt19937& rng) { buffer_.FillRandom(rng); }
  // Copies the rows with the padding between them, so an index into the copy uses the picture's
  // stride, just like an index into data().
  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(data(), data() + size()); }

 private:
  int width_;
  int height_;
  int channels_;
  // Must stay declared before buffer_: members are initialised in declaration order, and the
  // buffer's size is computed from stride_.
  int stride_;
  GuardedBuffer buffer_;
};

const char* ModeName(int mode) {
  switch (mode) {
    case IPPI_INTER_NN: return "nearest";
    case IPPI_INTER_LINEAR: return "linear";
    case IPPI_INTER_CUBIC: return "cubic";
    case IPPI_INTER_SUPER: return "super";
    default: return "?";
  }
}

using SizePair = std::pair<int, int>;
using FactorPair = std::pair<double, double>;

// IPPI_INTER_SUPER accepts factors up to 1 only, so loops over this list skip it, or choose a
// smaller factor, when they enlarge.
constexpr int kAllModes[] = {IPPI_INTER_NN, IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_SUPER};
constexpr int kAllChannels[] = {1, 3, 4};

// The arguments of one resize call apart from the pictures.
struct Scaling {
  // Factors are destination pixels per source pixel, so 2.0 doubles the size and 0.5 halves it.
  double xFactor;
  double yFactor;
  // The centre is a point in the coordinates of the whole source picture, even when a region is
  // given. It lands on the middle of the destination.
  double xCenter;
  double yCenter;
  int mode;
};

// Resizes src (region `roi`, the whole picture by default) into dst with the form of the
// pictures' channel count: C1R, C3R or AC4R.
IppStatus Resize(const Picture& src, Picture& dst, const Scaling& s, const IppiRect* roi = nullptr) {
  const IppiRect region = roi ? *roi : IppiRect{0, 0, src.width(), src.height()};
  auto resize = src.channels() == 1   ? ippiResizeCenter_8u_C1R
                : src.channels() == 3 ? ippiResizeCenter_8u_C3R
                                      : ippiResizeCenter_8u_AC4R;
  // The region goes in unclipped, so tests can pass one that sticks out of the picture or misses
  // it altogether.
  return resize(src.data(), {src.width(), src.height()}, src.stride(), region, dst.data(), dst.stride(),
                {dst.width(), dst.height()}, s.xFactor, s.yFactor, s.xCenter, s.yCenter, s.mode);
}

// Destination indexes [first, end) whose centres map into the source region [begin, end).
struct IndexRun {
  int first;
  int end;
};

// Walks the destination and maps the centre of pixel d back into the source. With 640 columns,
// factor 1.5 and centre 160, d = 79 maps to -0.33 (outside) and d = 80 to 0.33 (inside), while 559
// maps to 319.67 and 560 to 320.33, so the run over [0, 320) is [80, 560).
IndexRun ExpectedRun(int dstLength, double factor, double centre, int sourceBegin, int sourceEnd) {
  IndexRun run{dstLength, dstLength};
  bool started = false;
  for (int d = 0; d < dstLength; ++d) {
    const double position = (d + 0.5 - dstLength / 2.0) / factor + centre;
    // The interval is half open: a position exactly on sourceEnd belongs to the next pixel and is
    // not covered.
    const bool inside = position >= sourceBegin && position < sourceEnd;
    if (inside && !started) run.first = d, started = true;
    // For a positive factor the position grows with d, so the covered indexes form one run and the
    // first miss after it ends the search.
    if (!inside && started) return {run.first, d};
  }
  // A run still open here reaches the last destination pixel. An empty run is reported as {0, 0},
  // the form in which the tests spell "nothing covered".
  return started ? IndexRun{run.first, dstLength} : IndexRun{0, 0};
}

// Which bytes of a destination picture a resize writes: it runs twice, over a destination
// filled with 0x00 and with 0xFF; a written byte holds the same value both times. Padding
// bytes must keep the fill both times.
struct WrittenMap {
  int width;
  int height;
  int channels;
  std::vector<uint8_t> written;  // per byte of the rows' pixels
  std::vector<uint8_t> values;   // the written values (from the first run)
  bool paddingKept = true;
  IppStatus status = ippStsNoErr;

  // The vectors hold pixels without padding, so a row advances by width * channels here and not by
  // a picture's stride.
  bool Written(int x, int y, int c) const { return written[(static_cast<size_t>(y) * width + x) * channels + c]; }
  uint8_t Value(int x, int y, int c) const { return values[(static_cast<size_t>(y) * width + x) * channels + c]; }
};

// The method relies on the resize giving the same output for the same input whatever the
// destination held before. An untouched byte reads 0x00 in one picture and 0xFF in the other, so
// it can't be mistaken for a written 0 or 255.
WrittenMap MapWrites(const Picture& src, int dstWidth, int dstHeight, int dstPadding, const Scaling& s,
                     const IppiRect* roi = nullptr) {
  const int ch = src.channels();
  Picture low(dstWidth, dstHeight, ch, dstPadding);
  Picture high(dstWidth, dstHeight, ch, dstPadding);
  low.Fill(0x00);
  high.Fill(0xFF);
  // paddingKept and status keep their default initialisers; the real status is stored right after
  // the first run.
  WrittenMap map{dstWidth, dstHeight, ch, {}, {}};
  map.status = Resize(src, low, s, roi);
  // The second run must return the same status, because the map carries just one for both.
  EXPECT_EQ(map.status, Resize(src, high, s, roi));
  for (int y = 0; y < dstHeight; ++y) {
    for (int x = 0; x < dstWidth; ++x) {
      for (int c = 0; c < ch; ++c) {
        // Bytes are appended in y, x, c order, the order in which Written and Value compute their
        // index.
        map.written.push_back(low.at(x, y, c) == high.at(x, y, c));
        // For a byte that was not written this stores the 0x00 fill, so callers ask Written before
        // they trust Value.
        map.values.push_back(low.at(x, y, c));
      }
    }
    // The last row has no padding in a Picture; looking for it there would read the inaccessible
    // page.
    if (y + 1 < dstHeight) {
      for (int p = dstWidth * ch; p < low.stride(); ++p) {
        const size_t i = static_cast<size_t>(y) * low.stride() + p;
        if (low.data()[i] != 0x00 || high.data()[i] != 0xFF) map.paddingKept = false;
      }
    }
  }
  return map;
}

// Checks that exactly the block columns x rows is written (for AC4R: its first three bytes,
// never the fourth) and that row padding is kept.
void ExpectWrittenBlock(const WrittenMap& map, IndexRun columns, IndexRun rows) {
  EXPECT_TRUE(map.paddingKept);
  // Mismatches are counted in full but only the first five are printed, so a shifted block does
  // not flood the log with one message per byte.
  int wrong = 0;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const bool inside = x >= columns.first && x < columns.end && y >= rows.first && y < rows.end;
      for (int c = 0; c < map.channels; ++c) {
        // An inside pixel still expects its fourth byte to be untouched, because the AC4R form
        // leaves that byte as it was.
        const bool expected = inside && !(map.channels == 4 && c == 3);
        // The order of the && matters: wrong is incremented only for a byte that differs from the
        // expectation. An empty run such as {0, 0} makes inside false everywhere, so any written
        // byte counts as wrong.
        if (map.Written(x, y, c) != expected && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") byte " << c << (expected ? " not written" : " written");
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// ---------------------------------------------------------------------------------------------
// Coverage geometry

struct CoverageCase {
  const char* name;
  int srcWidth, srcHeight;
  int dstWidth, dstHeight;
  double xFactor, yFactor, xCenter, yCenter;
  IndexRun columns, rows;  // the expected block
};

// The blocks follow from scaled size and centre. In "reduction", 576 rows * 0.3125 = 180 rows,
// which leaves 60 of 240, or 30 on each side: [30, 210). In "outside", row d maps to d + 0.5 - 8 +
// 5, which lies in [0, 10) for d = 3 to 12.
const CoverageCase kCoverageCases[] = {
    // Letterboxed 4:3 into 16:9: 80 border columns either side.
    {"letterbox", 320, 240, 640, 360, 1.5, 1.5, 160, 120, {80, 560}, {0, 360}},
    // Cropped: the scaled picture is larger than the destination, which is filled.
    {"crop", 320, 240, 640, 360, 2.0, 2.0, 160, 120, {0, 640}, {0, 360}},
    // Reduction with 30 border rows above and below.
    {"reduction", 720, 576, 320, 240, 320.0 / 720, 0.3125, 360, 288, {0, 320}, {30, 210}},
    // Source point (4, 5) onto the destination's centre (20, 5): the picture starts at column 16.
    {"offset centre", 20, 10, 40, 10, 1.0, 1.0, 4, 5, {16, 36}, {0, 10}},
    // Odd sizes at factor 1 fill the destination exactly.
    {"odd identity", 7, 5, 7, 5, 1.0, 1.0, 3.5, 2.5, {0, 7}, {0, 5}},
    // Odd destination, factor 3: 5 x 3 pixels become 15 x 9 inside a 17 x 11 destination.
    {"odd enlarge", 5, 3, 17, 11, 3.0, 3.0, 2.5, 1.5, {1, 16}, {1, 10}},
    // A centre far to the side: the rows are covered, no column is, so nothing is written.
    {"outside", 20, 10, 16, 16, 1.0, 1.0, 100, 5, {0, 0}, {3, 13}},
};

// Checks the hand-written blocks against ExpectedRun first, then the real resize against the
// blocks. Later tests can therefore use ExpectedRun alone for their expectations.
TEST(ResizeCoverage, WritesExactlyTheCoveredBlockInEveryModeAndLayout) {
  std::mt19937 rng(TestSeed());
  for (const CoverageCase& k : kCoverageCases) {
    // The literal expectations agree with the mapping formula.
    const IndexRun columns = ExpectedRun(k.dstWidth, k.xFactor, k.xCenter, 0, k.srcWidth);
    const IndexRun rows = ExpectedRun(k.dstHeight, k.yFactor, k.yCenter, 0, k.srcHeight);
    EXPECT_EQ(columns.first, k.columns.first) << k.name;
    EXPECT_EQ(columns.end, k.columns.end) << k.name;
    EXPECT_EQ(rows.first, k.rows.first) << k.name;
    EXPECT_EQ(rows.end, k.rows.end) << k.name;
    for (int ch : kAllChannels) {
      // Source rows get 3 bytes of padding and destination rows 5, so a form that derives the step
      // from the width, or mixes up the two steps, gives visibly wrong pixels.
      Picture src(k.srcWidth, k.srcHeight, ch, 3);
      src.FillRandom(rng);
      for (int mode : kAllModes) {
        if (mode == IPPI_INTER_SUPER && (k.xFactor > 1 || k.yFactor > 1)) continue;
        SCOPED_TRACE(std::string(k.name) + ", " + ModeName(mode) + ", channels " + std::to_string(ch));
        const Scaling scaling{k.xFactor, k.yFactor, k.xCenter, k.yCenter, mode};
        const WrittenMap map = MapWrites(src, k.dstWidth, k.dstHeight, 5, scaling);
        EXPECT_EQ(map.status, ippStsNoErr);
        ExpectWrittenBlock(map, k.columns, k.rows);
      }
    }
  }
}

// Pixels just outside the region are the trap. Linear and cubic sampling near the region's edge
// want neighbours beyond it, and these must be taken from the region's own edge; a single 255
// blended in would move the result away from 40.
TEST(ResizeCoverage, SourceRegionLimitsCoverageAndSampling) {
  // A region inside a larger picture: only the region's pixels are sampled, so a picture whose
  // pixels outside the region are 255 and inside 40 gives 40 everywhere it writes.
  for (int ch : kAllChannels) {
    Picture src(40, 30, ch);
    src.Fill(255);
    const IppiRect roi{10, 5, 20, 10};
    for (int y = roi.y; y < roi.y + roi.height; ++y)
      for (int x = roi.x; x < roi.x + roi.width; ++x)
        for (int c = 0; c < ch; ++c) src.at(x, y, c) = 40;
    for (int mode : kAllModes) {
      SCOPED_TRACE(std::string(ModeName(mode)) + ", channels " + std::to_string(ch));
      // Centre of the region onto the centre of a 30 x 16 destination at factor 0.8 / 1.
      const double factor = mode == IPPI_INTER_SUPER ? 0.8 : 1.3;
      // The point (20, 10) is the region's middle in picture coordinates. At factor 1.3 the
      // region's 20 columns take up 26 of the 30 destination columns, [2, 28); at 0.8 they take up
      // 16, [7, 23). Both leave borders that must stay unwritten.
      const Scaling s{factor, factor, 20, 10, mode};
      const WrittenMap map = MapWrites(src, 30, 16, 0, s, &roi);
      ExpectWrittenBlock(map, ExpectedRun(30, factor, 20, 10, 30), ExpectedRun(16, factor, 10, 5, 15));
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x)
          for (int c = 0; c < (ch == 4 ? 3 : ch); ++c)
            if (map.Written(x, y, c)) {
              ASSERT_EQ(map.Value(x, y, c), 40) << x << "," << y;
            }
    }
  }
}

// Clipping cuts the region to columns [4, 16) and rows [0, 8), but does not move the centre.
// Column d maps to d - 3.5, so [8, 20) is written, and row d maps to d - 1.5, so [2, 10) is.
TEST(ResizeCoverage, RegionPartlyOutsideThePictureIsClipped) {
  Picture src(16, 8, 3);
  std::mt19937 rng(TestSeed());
  src.FillRandom(rng);
  // The region reaches 4 columns past the right edge and 2 rows above the top.
  const IppiRect roi{4, -2, 16, 10};
  const WrittenMap map = MapWrites(src, 24, 12, 0, {1.0, 1.0, 8, 4, IPPI_INTER_LINEAR}, &roi);
  EXPECT_EQ(map.status, ippStsNoErr);
  ExpectWrittenBlock(map, ExpectedRun(24, 1.0, 8, 4, 16), ExpectedRun(12, 1.0, 4, 0, 8));
}

// The region has a valid size but starts at column 20 of a 16-column picture, so the intersection
// is empty. This status is distinct from the ippStsSizeErr that a region of zero width gets.
TEST(ResizeCoverage, RegionWithoutPictureWarnsAndWritesNothing) {
  Picture src(16, 8, 4);
  const IppiRect roi{20, 0, 8, 8};
  const WrittenMap map = MapWrites(src, 8, 8, 0, {1.0, 1.0, 4, 4, IPPI_INTER_NN}, &roi);
  EXPECT_EQ(map.status, ippStsWrongIntersectROI);
  ExpectWrittenBlock(map, {0, 0}, {0, 0});
}

// At 1e-9 the source positions run to about 1.6e10, beyond a 32-bit int, and just the pixel (16,
// 10) is covered, as it maps exactly onto the centre. At 1e6 the whole destination maps to within
// a tiny distance of the centre, so it is filled completely.
TEST(ResizeCoverage, ExtremeFactorsStayInsideTheirBuffers) {
  // Huge and tiny factors, in guarded buffers: at most the covered pixels are written.
  std::mt19937 rng(TestSeed());
  for (int ch : kAllChannels) {
    Picture src(9, 7, ch);
    src.FillRandom(rng);
    for (double factor : {1e-9, 1e-3, 0.01, 97.0, 1e6}) {
      for (int mode : kAllModes) {
        if (mode == IPPI_INTER_SUPER && factor > 1) continue;
        SCOPED_TRACE(std::string(ModeName(mode)) + " factor " + std::to_string(factor));
        const WrittenMap map = MapWrites(src, 33, 21, 0, {factor, factor, 4.5, 3.5, mode});
        EXPECT_EQ(map.status, ippStsNoErr);
        ExpectWrittenBlock(map, ExpectedRun(33, factor, 4.5, 0, 9), ExpectedRun(21, factor, 3.5, 0, 7));
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Exact results

TEST(ResizeExact, FactorOneAtTheCentreReproducesTheSource) {
  std::mt19937 rng(TestSeed());
  for (int ch : kAllChannels) {
    for (auto [w, h] : std::initializer_list<SizePair>{{1, 1}, {2, 3}, {7, 5}, {33, 17}, {64, 2}}) {
      Picture src(w, h, ch, 5);
      src.FillRandom(rng);
      for (int mode : kAllModes) {
        SCOPED_TRACE(std::string(ModeName(mode)) + " " + std::to_string(w) + "x" + std::to_string(h) + " channels " +
                     std::to_string(ch));
        Picture dst(w, h, ch, 3);
        // Random old contents make a wrongly written fourth byte show, whatever value the resize
        // might put there.
        dst.FillRandom(rng);
        const std::vector<uint8_t> before = dst.Bytes();
        ASSERT_EQ(Resize(src, dst, {1.0, 1.0, w * 0.5, h * 0.5, mode}), ippStsNoErr);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            for (int c = 0; c < ch; ++c) {
              const uint8_t expected = (ch == 4 && c == 3) ? before[static_cast<size_t>(y) * dst.stride() + x * 4 + 3]
                                                           : src.at(x, y, c);
              ASSERT_EQ(dst.at(x, y, c), expected) << x << "," << y << "," << c;
            }
      }
    }
  }
}

// Destination column x maps to (x + 0.5) / 2, whose floor is x / 2 in integers: columns 4 and 5
// map to 2.25 and 2.75, both source column 2.
TEST(ResizeExact, NearestAtFactorTwoDuplicatesPixels) {
  std::mt19937 rng(TestSeed());
  for (int ch : kAllChannels) {
    Picture src(13, 7, ch);
    src.FillRandom(rng);
    Picture dst(26, 14, ch, 2);
    ASSERT_EQ(Resize(src, dst, {2.0, 2.0, 6.5, 3.5, IPPI_INTER_NN}), ippStsNoErr);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 26; ++x)
        for (int c = 0; c < (ch == 4 ? 3 : ch); ++c) ASSERT_EQ(dst.at(x, y, c), src.at(x / 2, y / 2, c));
  }
}

// The largest value is 3 * 63 + 20 = 209, so the ramp fits a byte without wrapping.
TEST(ResizeExact, LinearKeepsARampARamp) {
  // value = 3 x + 20 along each row: bilinear sampling of a straight line is that line, so each
  // interior destination pixel is 3 u + 20 (u its sample position) within rounding.
  for (int ch : kAllChannels) {
    Picture src(64, 4, ch);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 64; ++x)
        for (int c = 0; c < ch; ++c) src.at(x, y, c) = static_cast<uint8_t>(3 * x + 20);
    for (double factor : {0.6, 1.0, 1.7, 2.5}) {
      // Rounding down keeps the destination no wider than the scaled source (64 * 1.7 = 108.8
      // gives 108), so each column is covered and gets a value.
      const int dstWidth = static_cast<int>(64 * factor);
      Picture dst(dstWidth, 4, ch);
      ASSERT_EQ(Resize(src, dst, {factor, 1.0, 32, 2, IPPI_INTER_LINEAR}), ippStsNoErr);
      int previous = -1;
      for (int x = 0; x < dstWidth; ++x) {
        // The final - 0.5 turns a position measured from the picture's left edge into pixel index
        // units, where u = 0 is the centre of pixel 0.
        const double u = (x + 0.5 - dstWidth / 2.0) / factor + 32 - 0.5;
        const int value = dst.at(x, 1, 0);
        // The order check also covers the border columns, where the value may stay level but must
        // not fall. Starting previous at -1 lets the first column pass.
        EXPECT_GE(value, previous) << "factor " << factor << " x " << x;
        previous = value;
        // Beyond the outermost pixel centres the edge pixel is repeated, so the line is flat
        // there. At factor 2.5 column 0 has u = -0.3 and gives 20, not 19.1.
        if (u >= 0 && u <= 63) {
          // Rounding to a whole byte accounts for 0.5; the other 0.05 is the allowance for the
          // kernel's own arithmetic.
          EXPECT_NEAR(value, 3 * u + 20, 0.55) << "factor " << factor << " x " << x;
        }
        for (int c = 1; c < (ch == 4 ? 3 : ch); ++c) EXPECT_EQ(dst.at(x, 1, c), value);
      }
    }
  }
}

// Weights that do not add up to exactly one show here: a sum slightly too small turns 255 into
// 254, and one too large lifts a low level or overflows at 255. The vertical factor differs from
// the horizontal one, so the two axes use different weights.
TEST(ResizeExact, UniformPicturesStayUniformInEveryMode) {
  for (int ch : kAllChannels) {
    for (uint8_t level : {uint8_t{0}, uint8_t{1}, uint8_t{128}, uint8_t{254}, uint8_t{255}}) {
      Picture src(23, 11, ch);
      src.Fill(level);
      for (int mode : kAllModes) {
        for (double factor : {0.3, 0.77, 1.0, 1.9, 4.0}) {
          if (mode == IPPI_INTER_SUPER && factor > 1) continue;
          const WrittenMap map = MapWrites(src, 40, 30, 0, {factor, factor * 0.9, 11.5, 5.5, mode});
          for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
              for (int c = 0; c < (ch == 4 ? 3 : ch); ++c)
                if (map.Written(x, y, c)) {
                  ASSERT_EQ(map.Value(x, y, c), level) << ModeName(mode) << " factor " << factor;
                }
        }
      }
    }
  }
}

// At factor 0.5 destination pixel 0 maps to position 1.0 with a footprint of [0, 2), so each
// result is the mean of a 2 x 2 block with equal weights.
TEST(ResizeSuper, AveragesATwoToOneReductionExactly) {
  std::mt19937 rng(TestSeed());
  for (int ch : kAllChannels) {
    Picture src(18, 10, ch, 1);
    src.FillRandom(rng);
    Picture dst(9, 5, ch);
    ASSERT_EQ(Resize(src, dst, {0.5, 0.5, 9, 5, IPPI_INTER_SUPER}), ippStsNoErr);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x)
        for (int c = 0; c < (ch == 4 ? 3 : ch); ++c) {
          const int sum = src.at(2 * x, 2 * y, c) + src.at(2 * x + 1, 2 * y, c) + src.at(2 * x, 2 * y + 1, c) +
                          src.at(2 * x + 1, 2 * y + 1, c);
          // Adding 2 before the division rounds halves up: a sum of 10 (mean 2.5) gives 3, and a
          // sum of 9 (mean 2.25) gives 2.
          ASSERT_EQ(dst.at(x, y, c), (sum + 2) / 4) << x << "," << y << "," << c;
        }
  }
}

// One enlarging axis is enough for the refusal, even if the other reduces; the first two pairs
// test each axis alone.
TEST(ResizeSuper, RefusesEnlargingAndWritesNothing) {
  Picture src(8, 8, 4);
  for (auto [xf, yf] : std::initializer_list<FactorPair>{{1.01, 0.5}, {0.5, 1.01}, {2.0, 2.0}}) {
    const WrittenMap map = MapWrites(src, 16, 16, 0, {xf, yf, 4, 4, IPPI_INTER_SUPER});
    EXPECT_EQ(map.status, ippStsResizeFactorErr);
    ExpectWrittenBlock(map, {0, 0}, {0, 0});
  }
  // Exactly 1 is not an enlargement.
  EXPECT_EQ(MapWrites(src, 8, 8, 0, {1.0, 1.0, 4, 4, IPPI_INTER_SUPER}).status, ippStsNoErr);
}

// ---------------------------------------------------------------------------------------------
// Agreement with straightforward double-precision references

// Source index nearest to a sample position's pixel, clamped into the region [0, n).
int ClampIndex(int64_t i, int n) { return static_cast<int>(std::clamp<int64_t>(i, 0, n - 1)); }

// u and v are in pixel index units, so callers subtract 0.5 from edge-based positions. For u =
// -0.3 the floor is -1 and both neighbours clamp to pixel 0, which repeats the edge.
double ReferenceLinear(const Picture& src, double u, double v, int c) {
  const double x0 = std::floor(u), y0 = std::floor(v);
  const double fx = u - x0, fy = v - y0;
  auto at = [&](double x, double y) {
    return static_cast<double>(src.at(ClampIndex(static_cast<int64_t>(x), src.width()),
                                      ClampIndex(static_cast<int64_t>(y), src.height()), c));
  };
  const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
  const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// Weight of the k-th of four neighbours, where k = 1 is the pixel at the floor of the position and
// t the fraction past it. At t = 0 the weights are 0, 1, 0, 0; at t = 0.5 they are -0.0625,
// 0.5625, 0.5625, -0.0625. They add up to 1 for any t.
double CatmullRom(double t, int k) {
  const double t2 = t * t, t3 = t2 * t;
  switch (k) {
    case 0: return (-t3 + 2 * t2 - t) / 2;
    case 1: return (3 * t3 - 5 * t2 + 2) / 2;
    case 2: return (-3 * t3 + 4 * t2 + t) / 2;
    default: return (t3 - t2) / 2;
  }
}

double ReferenceCubic(const Picture& src, double u, double v, int c) {
  const double x0 = std::floor(u), y0 = std::floor(v);
  double sum = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      sum += CatmullRom(u - x0, i) * CatmullRom(v - y0, j) *
             src.at(ClampIndex(static_cast<int64_t>(x0) - 1 + i, src.width()),
                    ClampIndex(static_cast<int64_t>(y0) - 1 + j, src.height()), c);
  // The outer weights can be negative, so next to sharp edges the sum may leave the byte range. It
  // is limited once, after both axes are summed.
  return std::clamp(sum, 0.0, 255.0);
}

// Area average over the footprint [p - 1/(2f), p + 1/(2f)) on each axis, clipped to the picture.
double ReferenceSuper(const Picture& src, double px, double py, double xf, double yf, int c) {
  // With f = 0.37 a footprint is about 2.70 pixels wide. In the 40 to 15 column case the first
  // column's footprint starts at -0.27 and ends at 2.43; it is cut to [0, 2.43).
  const double x0 = std::max(px - 0.5 / xf, 0.0), x1 = std::min(px + 0.5 / xf, double(src.width()));
  const double y0 = std::max(py - 0.5 / yf, 0.0), y1 = std::min(py + 0.5 / yf, double(src.height()));
  double sum = 0;
  // The loop takes in the pixel that holds the footprint's end but not one that merely starts
  // there. For [0, 1.6) pixel 0 weighs 1 and pixel 1 weighs 0.6.
  for (int y = static_cast<int>(std::floor(y0)); y < y1; ++y) {
    const double wy = std::min(y + 1.0, y1) - std::max(double(y), y0);
    for (int x = static_cast<int>(std::floor(x0)); x < x1; ++x) {
      const double wx = std::min(x + 1.0, x1) - std::max(double(x), x0);
      sum += wx * wy * src.at(x, y, c);
    }
  }
  // Dividing by the clipped area, not the full footprint, keeps border pixels from darkening. The
  // sample position must lie inside the picture, or this area could be zero.
  return sum / ((x1 - x0) * (y1 - y0));
}

TEST(ResizeReference, EveryModeAgreesWithADoublePrecisionReference) {
  std::mt19937 rng(TestSeed());
  struct Case {
    int srcWidth, srcHeight, dstWidth, dstHeight;
    double xFactor, yFactor;
  };
  // The cases mix reduction, identity and enlargement, and two of them use a different kind of
  // scaling on each axis. The last one crops its columns (33 * 1.5 = 49.5 into 40) while leaving
  // border rows (21 * 0.8 = 16.8 into 30).
  const Case cases[] = {
      {37, 23, 24, 15, 0.66, 0.66}, {40, 30, 15, 11, 0.37, 0.37}, {19, 13, 19, 13, 1.0, 1.0},
      {17, 11, 29, 19, 1.7, 1.7},   {9, 7, 31, 23, 3.3, 3.1},      {64, 9, 40, 9, 0.625, 1.0},
      {33, 21, 40, 30, 1.5, 0.8},
  };
  for (int ch : kAllChannels) {
    for (const Case& k : cases) {
      Picture src(k.srcWidth, k.srcHeight, ch, 7);
      src.FillRandom(rng);
      const double xc = k.srcWidth * 0.5, yc = k.srcHeight * 0.5;
      for (int mode : kAllModes) {
        if (mode == IPPI_INTER_SUPER && (k.xFactor > 1 || k.yFactor > 1)) continue;
        SCOPED_TRACE(std::string(ModeName(mode)) + " " + std::to_string(k.srcWidth) + "x" +
                     std::to_string(k.srcHeight) + " -> " + std::to_string(k.dstWidth) + "x" +
                     std::to_string(k.dstHeight) + " channels " + std::to_string(ch));
        Picture dst(k.dstWidth, k.dstHeight, ch, 1);
        dst.Fill(0);
        ASSERT_EQ(Resize(src, dst, {k.xFactor, k.yFactor, xc, yc, mode}), ippStsNoErr);
        int worst = 0;
        for (int y = 0; y < k.dstHeight; ++y) {
          const double py = (y + 0.5 - k.dstHeight / 2.0) / k.yFactor + yc;
          // Uncovered pixels have no reference value, and the coverage tests deal with them.
          if (py < 0 || py >= k.srcHeight) continue;
          for (int x = 0; x < k.dstWidth; ++x) {
            const double px = (x + 0.5 - k.dstWidth / 2.0) / k.xFactor + xc;
            if (px < 0 || px >= k.srcWidth) continue;
            for (int c = 0; c < (ch == 4 ? 3 : ch); ++c) {
              double expected;
              if (mode == IPPI_INTER_NN) {
                // Nearest takes the floor of the edge-based position without the half-pixel shift
                // used for linear and cubic. At factor 0.625 column 2 maps to exactly 4.0 and so
                // takes source column 4.
                expected = src.at(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)), c);
              } else if (mode == IPPI_INTER_LINEAR) {
                expected = ReferenceLinear(src, px - 0.5, py - 0.5, c);
              } else if (mode == IPPI_INTER_CUBIC) {
                expected = ReferenceCubic(src, px - 0.5, py - 0.5, c);
              } else {
                expected = ReferenceSuper(src, px, py, k.xFactor, k.yFactor, c);
              }
              const int difference = std::abs(dst.at(x, y, c) - static_cast<int>(std::lround(expected)));
              worst = std::max(worst, difference);
            }
          }
        }
        // Nearest copies bytes and must match exactly. The other modes may differ by one level,
        // since their arithmetic can round a value close to a half the other way.
        EXPECT_LE(worst, mode == IPPI_INTER_NN ? 0 : 1);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Argument errors: the status, and nothing written

TEST(ResizeErrors, BadArgumentsReturnAnErrorAndWriteNothing) {
  // The calls below pass a step of 8 * ch themselves instead of using this picture's stride, so
  // the same buffer serves all three layouts.
  Picture src(8, 6, 4);  // the bytes of a 4-byte picture hold the smaller layouts too
  src.Fill(77);
  // The defaults describe a valid call, and the table entries change just the fields under test,
  // so the status can be traced to them. Designated initialisers must follow the declaration
  // order, which limits where a new field can go.
  struct Case {
    const char* name;
    bool nullSrc = false, nullDst = false;
    IppiSize srcSize{8, 6};
    int srcStepChange = 0;  // added to the 8 pixels' bytes
    IppiRect roi{0, 0, 8, 6};
    IppiSize dstSize{8, 6};
    int dstStepChange = 0;
    double xFactor = 1.0, yFactor = 1.0;
    int mode = IPPI_INTER_LINEAR;
    IppStatus expected;
  };
  // NaN fails every ordered comparison, so a check written as "factor <= 0" would let it through;
  // hence its own case beside zero and negative factors.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<Case> cases = {
      {.name = "null source", .nullSrc = true, .expected = ippStsNullPtrErr},
      {.name = "null destination", .nullDst = true, .expected = ippStsNullPtrErr},
      {.name = "zero source width", .srcSize = {0, 6}, .expected = ippStsSizeErr},
      {.name = "negative source height", .srcSize = {8, -1}, .expected = ippStsSizeErr},
      {.name = "empty region", .roi = {0, 0, 0, 6}, .expected = ippStsSizeErr},
      {.name = "zero destination height", .dstSize = {8, 0}, .expected = ippStsSizeErr},
      {.name = "short source step", .srcStepChange = -1, .expected = ippStsStepErr},
      {.name = "short destination step", .dstStepChange = -1, .expected = ippStsStepErr},
      {.name = "negative destination step", .dstStepChange = -100, .expected = ippStsStepErr},
      {.name = "zero factor", .xFactor = 0.0, .expected = ippStsResizeFactorErr},
      {.name = "negative factor", .yFactor = -1.0, .expected = ippStsResizeFactorErr},
      {.name = "NaN factor", .xFactor = nan, .expected = ippStsResizeFactorErr},
      {.name = "infinite factor", .yFactor = inf, .expected = ippStsResizeFactorErr},
      {.name = "interpolation 0", .mode = 0, .expected = ippStsInterpolationErr},
      {.name = "interpolation 3", .mode = 3, .expected = ippStsInterpolationErr},
      {.name = "interpolation 16", .mode = 16, .expected = ippStsInterpolationErr},
      {.name = "super enlarging", .xFactor = 1.5, .mode = IPPI_INTER_SUPER, .expected = ippStsResizeFactorErr},
  };
  for (const Case& k : cases) {
    for (int ch : kAllChannels) {
      SCOPED_TRACE(std::string(k.name) + ", channels " + std::to_string(ch));
      Picture dst(8, 6, ch);
      dst.Fill(0x5A);
      auto resize = ch == 1 ? ippiResizeCenter_8u_C1R : ch == 3 ? ippiResizeCenter_8u_C3R : ippiResizeCenter_8u_AC4R;
      const IppStatus status = resize(k.nullSrc ? nullptr : src.data(), k.srcSize, 8 * ch + k.srcStepChange, k.roi,
                                      k.nullDst ? nullptr : dst.data(), 8 * ch + k.dstStepChange, k.dstSize,
                                      k.xFactor, k.yFactor, 4, 3, k.mode);
      EXPECT_EQ(status, k.expected);
      // This picture has no padding, so the check covers the whole buffer, fourth bytes included.
      EXPECT_TRUE(std::all_of(dst.data(), dst.data() + dst.size(), [](uint8_t b) { return b == 0x5A; }));
    }
  }
}

// With a NaN centre each column's position is NaN and fails both range comparisons, so no column
// is covered. That counts as an empty result and not as an argument error, unlike a NaN factor.
TEST(ResizeErrors, NonFiniteCentreCoversNothing) {
  Picture src(8, 6, 3);
  const WrittenMap map =
      MapWrites(src, 8, 6, 0, {1.0, 1.0, std::numeric_limits<double>::quiet_NaN(), 3, IPPI_INTER_CUBIC});
  EXPECT_EQ(map.status, ippStsNoErr);
  ExpectWrittenBlock(map, {0, 0}, {0, 0});
}

// ---------------------------------------------------------------------------------------------
// Mirroring

IppStatus Mirror(const Picture& src, Picture& dst, IppiAxis axis) {
  // Mirroring is tested for 3 and 4 channels; any count other than 3 selects the AC4R form.
  auto mirror = src.channels() == 3 ? ippiMirror_8u_C3R : ippiMirror_8u_AC4R;
  return mirror(src.data(), src.stride(), dst.data(), dst.stride(), {src.width(), src.height()}, axis);
}

TEST(Mirror, ReversesRowsColumnsOrBothAndKeepsFourthBytes) {
  std::mt19937 rng(TestSeed());
  for (int ch : {3, 4}) {
    for (auto [w, h] : std::initializer_list<SizePair>{{1, 1}, {5, 3}, {16, 9}, {33, 2}, {67, 17}}) {
      for (IppiAxis axis : {ippAxsHorizontal, ippAxsVertical, ippAxsBoth}) {
        SCOPED_TRACE("channels " + std::to_string(ch) + " " + std::to_string(w) + "x" + std::to_string(h) + " axis " +
                     std::to_string(axis));
        Picture src(w, h, ch, 3);
        src.FillRandom(rng);
        Picture dst(w, h, ch, 5);
        dst.FillRandom(rng);
        const std::vector<uint8_t> before = dst.Bytes();
        ASSERT_EQ(Mirror(src, dst, axis), ippStsNoErr);
        for (int y = 0; y < h; ++y) {
          // The axis names the line to flip about: horizontal reverses the order of the rows,
          // vertical the order of the columns. With h = 3, row 0 comes from row 2 and the middle
          // row from itself.
          const int sy = axis == ippAxsVertical ? y : h - 1 - y;
          for (int x = 0; x < w; ++x) {
            const int sx = axis == ippAxsHorizontal ? x : w - 1 - x;
            for (int c = 0; c < ch; ++c) {
              const size_t i = static_cast<size_t>(y) * dst.stride() + x * ch + c;
              // Index 3 occurs only in 4-channel pictures, where the old destination byte must
              // survive and must not travel with the mirrored pixel.
              ASSERT_EQ(dst.at(x, y, c), c == 3 ? before[i] : src.at(sx, sy, c)) << x << "," << y << "," << c;
            }
          }
          // Row padding is kept.
          for (int p = w * ch; y + 1 < h && p < dst.stride(); ++p) {
            const size_t i = static_cast<size_t>(y) * dst.stride() + p;
            ASSERT_EQ(dst.data()[i], before[i]);
          }
        }
      }
    }
  }
}

TEST(Mirror, BadArgumentsReturnAnErrorAndWriteNothing) {
  for (int ch : {3, 4}) {
    Picture src(4, 4, ch);
    Picture dst(4, 4, ch);
    dst.Fill(9);
    auto mirror = ch == 3 ? ippiMirror_8u_C3R : ippiMirror_8u_AC4R;
    const int step = 4 * ch;
    EXPECT_EQ(mirror(nullptr, step, dst.data(), step, {4, 4}, ippAxsHorizontal), ippStsNullPtrErr);
    EXPECT_EQ(mirror(src.data(), step, nullptr, step, {4, 4}, ippAxsHorizontal), ippStsNullPtrErr);
    EXPECT_EQ(mirror(src.data(), step, dst.data(), step, {0, 4}, ippAxsHorizontal), ippStsSizeErr);
    EXPECT_EQ(mirror(src.data(), step, dst.data(), step, {4, -4}, ippAxsHorizontal), ippStsSizeErr);
    EXPECT_EQ(mirror(src.data(), step - 1, dst.data(), step, {4, 4}, ippAxsHorizontal), ippStsStepErr);
    EXPECT_EQ(mirror(src.data(), step, dst.data(), 0, {4, 4}, ippAxsHorizontal), ippStsStepErr);
    EXPECT_EQ(mirror(src.data(), step, dst.data(), step, {4, 4}, static_cast<IppiAxis>(3)), ippStsMirrorFlipErr);
    // One check after all the refused calls is enough, because a write by any of them would leave
    // a byte other than 9 behind.
    EXPECT_TRUE(std::all_of(dst.data(), dst.data() + dst.size(), [](uint8_t b) { return b == 9; }));
  }
}

// ---------------------------------------------------------------------------------------------
// Selection of the row kernel sets (every set against the plain one: tests/frameconv/kernel_forms_test).

// The registered sets of a family that this processor runs: the plain set first.
template <typename Set>
std::vector<Set> RunnableSets(const frameconv::KernelFamily<const Set*>& family) {
  std::vector<Set> sets{*family.reference};
  for (const auto& entry : family.forms) {
    // A set is runnable when no required feature bit is missing: 101 needed with 111 available
    // passes, with 011 it does not. A set that requires nothing always passes.
    if ((entry.requiredFeatures & ProcessorFeatures()) == entry.requiredFeatures) sets.push_back(*entry.form);
  }
  return sets;
}

// Taking back() as the expected choice depends on each family listing its forms from slowest to
// fastest. A new form has to be placed accordingly, or this test disagrees with the selection.
TEST(KernelSelection, TheSelectedSetsAreTheFastestAvailable) {
  EXPECT_STREQ(imaging::SelectedLinearKernels().name, RunnableSets(imaging::LinearKernelFamily()).back().name);
  EXPECT_STREQ(imaging::SelectedCubicKernels().name, RunnableSets(imaging::CubicKernelFamily()).back().name);
  {
    // The library's feature mask reaches the resize: without features the plain sets run.
    const ScopedFeatureMask plainOnly(0);
    EXPECT_STREQ(imaging::SelectedLinearKernels().name, "plain");
    EXPECT_STREQ(imaging::SelectedCubicKernels().name, "plain");
  }
  EXPECT_EQ(ippStaticInit(), ippStsNoErr);
  // The repeated call is deliberate: initialising a second time must succeed as well.
  EXPECT_EQ(ippStaticInit(), ippStsNoErr);
}

}  // namespace
