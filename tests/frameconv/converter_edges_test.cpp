// The converter at the edges of its pictures: one-row and odd-sized pictures, flips with odd
// heights, scaling from odd sizes, every kernel level of the feature word, and the state after
// the work pictures are released.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cpu_features.h"
#include "converter_sides.h"
#include "frameconv/frame_converter.h"
#include "guarded_buffer.h"
#include "test_seed.h"

using namespace frameconv;

namespace {

constexpr int32_t kUp = BottomUpFlag;

size_t BufferSize(const FrameFormat& f) { return static_cast<size_t>(PictureBufferSize(f)); }

// The rows of one plane of a picture bound to `buffer`, in displayed order (top first).
struct PlaneView {
  uint8_t* first;
  int stride, rows, rowBytes;
  bool bottomUp;
  uint8_t* DisplayedRow(int r) const {
    const int memoryRow = bottomUp ? rows - 1 - r : r;
    return first + static_cast<ptrdiff_t>(memoryRow) * stride;
  }
};

int RowBytes(const FrameFormat& f) {
  switch (LayoutCode(f.colorSpace)) {
    case ColorSpace::BGRA: return 4 * f.width;
    case ColorSpace::BGR: return 3 * f.width;
    case ColorSpace::YUY2: return 2 * f.width;
    default: return f.width;
  }
}

// Every plane of a bound record: the packed picture, or Y, U, V.
std::vector<PlaneView> Planes(const FrameFormat& f) {
  const bool up = (f.colorSpace & BottomUpFlag) != 0;
  if (!IsPlanar420(f.colorSpace)) return {{f.plane[0], f.stride[0], f.height, RowBytes(f), up}};
  return {{f.plane[0], f.stride[0], f.height, f.width, up},
          {f.plane[1], f.stride[1], f.height / 2, f.width / 2, up},
          {f.plane[2], f.stride[2], f.height / 2, f.width / 2, up}};
}

// ---------------------------------------------------------------------------------------

// A picture of one row has no chroma rows: only the luma row is copied, with or without a
// flip, and nothing outside the picture is written.
TEST(ConverterEdges, OnePlanarRowCopiesTheLumaRowOnly) {
  std::mt19937 rng(TestSeed());
  for (int32_t sourceCode : {ColorSpace::I420, ColorSpace::YV12}) {
    for (int32_t targetCode : {ColorSpace::I420, ColorSpace::YV12}) {
      for (int width : {1, 2, 7, 16, 63, 64, 65, 321}) {
        for (int flip : {0, 1}) {
          SCOPED_TRACE(testing::Message() << sourceCode << " -> " << targetCode << " width " << width
                                          << " flip " << flip);
          CFrameConverter c;
          SetSides(c, {sourceCode | (flip ? kUp : 0), width, 1}, {targetCode, width, 1});
          c.ApllySettings();
          GuardedBuffer source(BufferSize(c.sourceFormat));
          source.FillRandom(rng);
          GuardedBuffer target(BufferSize(c.targetFormat));
          target.Fill(0xA5);
          c.ConvertFrame(source.data(), target.data());
          ASSERT_EQ(0, std::memcmp(target.data(), source.data(), width));
          for (size_t i = width; i < target.size(); ++i) ASSERT_EQ(target[i], 0xA5) << "byte " << i;
        }
      }
    }
  }
}

// Every pair, pipeline and flip over tiny and odd sizes, in buffers that end at a page
// boundary: a read or write past a picture crashes the test.
TEST(ConverterEdges, TinyAndOddSizesStayInsideTheirPictures) {
  const int32_t codes[] = {ColorSpace::I420, ColorSpace::YV12, ColorSpace::YUY2, ColorSpace::BGRA,
                           ColorSpace::BGR};
  const Side sizes[] = {{0, 1, 1}, {0, 1, 2}, {0, 2, 1}, {0, 3, 3}, {0, 7, 1}, {0, 64, 1},
                        {0, 5, 7}, {0, 17, 3}, {0, 33, 17}};
  std::mt19937 rng(TestSeed());
  for (int32_t sourceCode : codes) {
    for (int32_t targetCode : codes) {
      for (const Side& size : sizes) {
        for (int variant = 0; variant < 8; ++variant) {
          const bool flip = variant & 1, resize = variant & 2, deinterlace = variant & 4;
          SCOPED_TRACE(testing::Message() << sourceCode << " -> " << targetCode << " " << size.width << "x"
                                          << size.height << " variant " << variant);
          CFrameConverter c;
          SetSides(c, {sourceCode | (flip ? kUp : 0), size.width, size.height},
                   {targetCode, resize ? size.width * 2 + 1 : size.width, resize ? size.height + 2 : size.height});
          c.deinterlace = deinterlace;
          c.resizingMode = variant % 3;
          c.ApllySettings();
          GuardedBuffer source(BufferSize(c.sourceFormat));
          source.FillRandom(rng);
          GuardedBuffer target(BufferSize(c.targetFormat));
          c.ConvertFrame(source.data(), target.data());
        }
      }
    }
  }
}

// Flipping keeps every row at its displayed position: converted with a flip, each displayed
// row equals the same displayed row converted without one. Only the one edge row that the
// 2 x 2 kernels cannot pair may differ (it keeps the target's bytes).
TEST(ConverterEdges, FlipsKeepEveryRowAtItsDisplayedPlace) {
  struct Pair {
    int32_t source, target;
    bool pairsRows;  // a 4:2:0 kernel converts it: the unpaired edge row is left
  };
  const Pair pairs[] = {
      {ColorSpace::BGR, ColorSpace::I420, true},   {ColorSpace::BGRA, ColorSpace::YV12, true},
      {ColorSpace::YUY2, ColorSpace::I420, true},  {ColorSpace::YV12, ColorSpace::BGRA, true},
      {ColorSpace::I420, ColorSpace::BGR, true},   {ColorSpace::I420, ColorSpace::YV12, false},
      {ColorSpace::BGRA, ColorSpace::BGRA, false}, {ColorSpace::BGR, ColorSpace::BGRA, false},
      {ColorSpace::BGRA, ColorSpace::BGR, false},  {ColorSpace::BGR, ColorSpace::BGR, false},
  };
  const Side sizes[] = {{0, 4, 3}, {0, 321, 241}, {0, 34, 9}};
  std::mt19937 rng(TestSeed());
  for (const Pair& pair : pairs) {
    for (const Side& size : sizes) {
      for (int flipped : {1, 2}) {  // 1: the source is bottom-up, 2: the target is
        for (bool deinterlace : {false, true}) {
          SCOPED_TRACE(testing::Message() << pair.source << " -> " << pair.target << " " << size.width << "x"
                                          << size.height << (flipped == 1 ? " source" : " target")
                                          << " bottom-up, deinterlace " << deinterlace);
          // The same displayed picture, converted top-down to top-down and with the flip.
          CFrameConverter plain, flip;
          SetSides(plain, {pair.source, size.width, size.height}, {pair.target, size.width, size.height});
          SetSides(flip, {pair.source | (flipped == 1 ? kUp : 0), size.width, size.height},
                   {pair.target | (flipped == 2 ? kUp : 0), size.width, size.height});
          plain.deinterlace = flip.deinterlace = deinterlace;
          plain.ApllySettings();
          flip.ApllySettings();
          GuardedBuffer plainSource(BufferSize(plain.sourceFormat)), flipSource(BufferSize(flip.sourceFormat));
          AttachBuffer(plain.sourceFormat, plainSource.data());
          AttachBuffer(flip.sourceFormat, flipSource.data());
          GuardedBuffer plainTarget(BufferSize(plain.targetFormat)), flipTarget(BufferSize(flip.targetFormat));
          plainSource.FillRandom(rng);
          // A turned 4:2:0 source of odd height pairs its chroma with other luma rows (see
          // below); with gray chroma the comparison rests on the rows alone.
          if (IsPlanar420(pair.source) && flipped == 1 && size.height % 2 == 1) {
            const std::vector<PlaneView> planes = Planes(plain.sourceFormat);
            for (size_t p = 1; p < 3; ++p)
              for (int r = 0; r < planes[p].rows; ++r) std::memset(planes[p].DisplayedRow(r), 128, planes[p].rowBytes);
          }
          plainTarget.Fill(0xA5);
          flipTarget.Fill(0xA5);
          const std::vector<PlaneView> in = Planes(plain.sourceFormat), inFlipped = Planes(flip.sourceFormat);
          for (size_t p = 0; p < in.size(); ++p)
            for (int r = 0; r < in[p].rows; ++r)
              std::memcpy(inFlipped[p].DisplayedRow(r), in[p].DisplayedRow(r), in[p].rowBytes);
          plain.ConvertFrame(plainSource.data(), plainTarget.data());
          flip.ConvertFrame(flipSource.data(), flipTarget.data());

          // The unpaired row lies at one end; a deinterlace after it also filters its neighbour.
          const int edgeRows = pair.pairsRows && size.height % 2 == 1 ? (deinterlace ? 2 : 1) : 0;
          const std::vector<PlaneView> out = Planes(plain.targetFormat), outFlipped = Planes(flip.targetFormat);
          for (size_t p = 0; p < out.size(); ++p) {
            for (int r = 0; r < out[p].rows; ++r) {
              const bool edge = r < edgeRows || r >= out[p].rows - edgeRows;
              if (edge && p == 0) continue;
              // A bottom-up 4:2:0 picture of odd height pairs its chroma rows with other luma
              // rows than a top-down one does: its chroma rows are comparable only in memory order.
              const bool planarSideTurned = (flipped == 1 && IsPlanar420(pair.source)) ||
                                            (flipped == 2 && IsPlanar420(pair.target));
              if (p > 0 && size.height % 2 == 1 && planarSideTurned) continue;
              // The BGRA mirror leaves the target's fourth bytes alone, the plain copy does not.
              const bool colourOnly = pair.source == ColorSpace::BGRA && pair.target == ColorSpace::BGRA;
              const uint8_t* a = outFlipped[p].DisplayedRow(r);
              const uint8_t* b = out[p].DisplayedRow(r);
              for (int i = 0; i < out[p].rowBytes; ++i) {
                if (colourOnly && i % 4 == 3) continue;
                ASSERT_EQ(a[i], b[i]) << "plane " << p << " displayed row " << r << " byte " << i;
              }
            }
          }
        }
      }
    }
  }
}

// Scaling a uniform picture from an odd size keeps it uniform over the whole target (the
// stretch covers it all): no unconverted edge is scaled in, no chroma edge left unwritten.
// (Deinterlacing is left out: its first and last rows differ from the others by design.)
TEST(ConverterEdges, ScalingFromOddSizesKeepsAUniformPictureUniform) {
  struct Source {
    int32_t code;
    uint8_t bytes[4];  // one pixel (packed) or Y, U, V (planar)
  };
  const Source sources[] = {{ColorSpace::BGRA, {40, 90, 160, 0}},
                            {ColorSpace::BGR, {200, 30, 70, 0}},
                            {ColorSpace::YUY2, {120, 60, 120, 200}},
                            {ColorSpace::I420, {150, 70, 190, 0}},
                            {ColorSpace::YV12, {99, 140, 20, 0}}};
  const Side sizes[] = {{0, 33, 17}, {0, 33, 16}, {0, 32, 17}, {0, 5, 3}};
  for (const Source& s : sources) {
    for (const Side& size : sizes) {
      for (int32_t targetCode : {ColorSpace::I420, ColorSpace::BGRA}) {
        if (s.code == ColorSpace::YUY2 && targetCode == ColorSpace::BGRA) continue;  // not converted
        for (int mode = 0; mode < 3; ++mode) {
          {
            SCOPED_TRACE(testing::Message() << s.code << " " << size.width << "x" << size.height << " -> "
                                            << targetCode << " mode " << mode);
            CFrameConverter c;
            const int wd = size.width * 2, hd = size.height * 2;
            SetSides(c, {s.code, size.width, size.height}, {targetCode, wd, hd});
            c.resizingMode = mode;
            c.ApllySettings();
            GuardedBuffer source(BufferSize(c.sourceFormat));
            AttachBuffer(c.sourceFormat, source.data());
            if (IsPlanar420(s.code)) {
              std::vector<PlaneView> planes = Planes(c.sourceFormat);
              for (size_t p = 0; p < 3; ++p)
                for (int r = 0; r < planes[p].rows; ++r) std::memset(planes[p].DisplayedRow(r), s.bytes[p], planes[p].rowBytes);
            } else {
              const int pixelBytes = s.code == ColorSpace::BGRA ? 4 : (s.code == ColorSpace::BGR ? 3 : 4);
              for (size_t i = 0; i < source.size(); ++i) source[i] = s.bytes[i % pixelBytes];
            }
            GuardedBuffer target(BufferSize(c.targetFormat));
            target.Fill(0xA5);
            c.ConvertFrame(source.data(), target.data());
            for (const PlaneView& plane : Planes(c.targetFormat)) {
              const uint8_t* first = plane.DisplayedRow(0);
              const int unit = targetCode == ColorSpace::BGRA ? 4 : 1;
              for (int r = 0; r < plane.rows; ++r) {
                const uint8_t* row = plane.DisplayedRow(r);
                for (int i = 0; i < plane.rowBytes; ++i)
                  ASSERT_EQ(row[i], first[i % unit]) << "row " << r << " byte " << i;
              }
            }
          }
        }
      }
    }
  }
}

// Forced feature words select every level of forms this processor runs; the packed-to-planar
// conversions give the plain forms' bytes at every one of them.
TEST(ConverterEdges, EveryKernelLevelConvertsPackedToPlanarLikeThePlainForms) {
  const int32_t probed = ProbeCpuFeatures();
  const int32_t sse2 = CpuFlag::MMX | CpuFlag::MMXEXT | CpuFlag::SSE | CpuFlag::SSE2;
  const int32_t levels[] = {0, CpuFlag::MMX, CpuFlag::MMX | CpuFlag::MMXEXT, sse2, sse2 | CpuFlag::SSSE3,
                            sse2 | CpuFlag::SSSE3 | CpuFlag::AVX2};
  std::mt19937 rng(TestSeed());
  for (int32_t source : {ColorSpace::BGR, ColorSpace::BGRA, ColorSpace::YUY2}) {
    for (const Side& size : {Side{0, 322, 18}, Side{0, 66, 6}, Side{0, 14, 4}, Side{0, 1920, 2}}) {
      for (int flip : {0, 1}) {
        CFrameConverter reference;
        reference.SelectKernels(CpuFlag::FORCE);
        SetSides(reference, {source | (flip ? kUp : 0), size.width, size.height},
                 {ColorSpace::I420, size.width, size.height});
        reference.ApllySettings();
        GuardedBuffer picture(BufferSize(reference.sourceFormat));
        picture.FillRandom(rng);
        GuardedBuffer expected(BufferSize(reference.targetFormat));
        expected.Fill(0);
        reference.ConvertFrame(picture.data(), expected.data());
        for (int32_t level : levels) {
          if ((probed & level) != level) continue;
          SCOPED_TRACE(testing::Message() << source << " " << size.width << "x" << size.height << " flip " << flip
                                          << " level 0x" << std::hex << level);
          CFrameConverter c;
          c.SelectKernels(CpuFlag::FORCE | CpuFlag::ALWAYS | level);
          SetSides(c, {source | (flip ? kUp : 0), size.width, size.height}, {ColorSpace::I420, size.width, size.height});
          c.ApllySettings();
          GuardedBuffer target(BufferSize(c.targetFormat));
          target.Fill(0);
          c.ConvertFrame(picture.data(), target.data());
          ASSERT_TRUE(target.Equals(expected));
        }
      }
    }
  }
}

// Released work pictures are never written through: the next picture needs ApllySettings.
TEST(ConverterEdges, ConvertAfterFreeBuffersIsTheNotAppliedFailure) {
  for (bool resize : {false, true}) {
    CFrameConverter c;
    SetSides(c, {ColorSpace::BGRA, 64, 48}, {ColorSpace::I420, resize ? 128 : 64, resize ? 96 : 48});
    c.ApllySettings();
    c.FreeBuffers();
    std::vector<uint8_t> source(size_t(64) * 48 * 4, 7), target(size_t(128) * 96 * 2, 0xA5);
    EXPECT_THROW(c.ConvertFrame(source.data(), target.data()), const char*);
    for (uint8_t b : target) ASSERT_EQ(b, 0xA5);
    c.ApllySettings();
    c.ConvertFrame(source.data(), target.data());
    EXPECT_NE(target[0], 0xA5);
  }
}

}  // namespace
