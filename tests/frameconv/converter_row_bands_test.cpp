// A picture converted a band of rows at a time gives the bytes of the whole conversion, for the
// pipelines that treat each row on its own; every other pipeline says it cannot, and its bands
// write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "converter_sides.h"
#include "frameconv/frame_converter.h"
#include "guarded_buffer.h"
#include "test_seed.h"

namespace {

using namespace frameconv;

constexpr int32_t kUp = BottomUpFlag;

size_t BufferSize(const FrameFormat& f) { return static_cast<size_t>(PictureBufferSize(f)); }

TEST(ConverterRowBands, BandsGiveTheWholeConversion) {
  std::mt19937 rng(TestSeed());
  // Both sides of each pair run in the same direction, so row n in source memory becomes row n in
  // target memory; differing directions are the flip case of the next test.
  const struct {
    int32_t from, to;
  } pairs[] = {{ColorSpace::BGR | kUp, ColorSpace::BGRA | kUp},
               {ColorSpace::BGR, ColorSpace::BGRA},
               {ColorSpace::BGRA | kUp, ColorSpace::BGR | kUp},
               {ColorSpace::BGR | kUp, ColorSpace::BGR | kUp},
               {ColorSpace::BGRA | kUp, ColorSpace::BGRA | kUp}};
  // Widths 1, 7 and 33 make BGR rows of 3, 21 and 99 bytes, none a multiple of 4, while 320 makes
  // 960, which is.
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {7, 3}, {33, 17}, {320, 240}};
  for (const auto& pair : pairs) {
    for (const auto& size : sizes) {
      // The last band may be short: 17 rows in bands of 5 start at 0, 5, 10 and 15, the last with
      // 2 rows. 1000 puts every size into a single band.
      for (int bandRows : {1, 2, 5, 16, 1000}) {
        SCOPED_TRACE(testing::Message() << pair.from << " -> " << pair.to << " " << size.width << "x" << size.height
                                        << " bands of " << bandRows);
        CFrameConverter c;
        SetSides(c, {pair.from, size.width, size.height}, {pair.to, size.width, size.height});
        c.ApllySettings();
        ASSERT_TRUE(c.ConvertsRowByRow());
        GuardedBuffer source(BufferSize(c.sourceFormat));
        source.FillRandom(rng);
        GuardedBuffer whole(BufferSize(c.targetFormat)), banded(BufferSize(c.targetFormat));
        // Both targets start with the same byte, so bytes that neither conversion writes still
        // compare equal.
        whole.Fill(0xA5);
        banded.Fill(0xA5);
        c.ConvertFrame(source.data(), whole.data());
        // SetSides writes no stride, so it is read from the converter's format after
        // ApllySettings.
        const int32_t stride = c.sourceFormat.stride[0];
        for (int first = 0; first < size.height; first += bandRows) {
          // Each band from a buffer of its own, as a caller converting bands of a picture hands them.
          const int rows = std::min(bandRows, size.height - first);
          GuardedBuffer band(static_cast<size_t>(stride) * rows);
          std::memcpy(band.data(), source.data() + static_cast<size_t>(stride) * first, band.size());
          // The source pointer is the band's own first row, but the target pointer is the start of
          // the whole picture; `first` tells where the rows belong in it.
          c.ConvertRows(band.data(), stride, first, rows, banded.data());
        }
        ASSERT_TRUE(whole.Equals(banded));
      }
    }
  }
}

TEST(ConverterRowBands, OtherPipelinesDoNotConvertRowByRow) {
  std::mt19937 rng(TestSeed());
  // The first three cases each change one thing in a BGR to BGRA conversion that otherwise goes
  // row by row.
  const struct {
    const char* what;
    Side source, target;
    bool deinterlace;
  } cases[] = {
      {"flip", {ColorSpace::BGR | kUp, 16, 8}, {ColorSpace::BGRA, 16, 8}, false},
      {"resize", {ColorSpace::BGR | kUp, 16, 8}, {ColorSpace::BGRA | kUp, 32, 16}, false},
      {"deinterlace", {ColorSpace::BGR | kUp, 16, 8}, {ColorSpace::BGRA | kUp, 16, 8}, true},
      {"planar", {ColorSpace::I420, 16, 8}, {ColorSpace::BGRA, 16, 8}, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    CFrameConverter c;
    EXPECT_FALSE(c.ConvertsRowByRow());  // before ApllySettings
    SetSides(c, test.source, test.target);
    c.deinterlace = test.deinterlace;
    c.ApllySettings();
    EXPECT_FALSE(c.ConvertsRowByRow());
    GuardedBuffer source(BufferSize(c.sourceFormat));
    source.FillRandom(rng);
    GuardedBuffer target(BufferSize(c.targetFormat));
    target.Fill(0xA5);
    // Rows 0 and 1 lie inside the 8-row source, so the range is no reason to write nothing; only
    // the pipeline is.
    c.ConvertRows(source.data(), c.sourceFormat.stride[0], 0, 2, target.data());
    for (size_t i = 0; i < target.size(); ++i) ASSERT_EQ(target[i], 0xA5) << "byte " << i;
  }
}

// Rows outside the source picture convert nothing.
TEST(ConverterRowBands, RowsOutsideThePictureWriteNothing) {
  CFrameConverter c;
  // This pair converts row by row, so here only the row range can keep the target untouched.
  SetSides(c, {ColorSpace::BGR | kUp, 8, 4}, {ColorSpace::BGRA | kUp, 8, 4});
  c.ApllySettings();
  GuardedBuffer source(BufferSize(c.sourceFormat));
  source.Fill(0x11);
  GuardedBuffer target(BufferSize(c.targetFormat));
  target.Fill(0xA5);
  const int32_t stride = c.sourceFormat.stride[0];
  // With 4 rows, {-1, 2} and {3, 2} overlap the picture by one row and are still refused whole,
  // not clipped. {4, 1} starts just past the end, and the last two have no rows.
  for (const auto& [first, rows] : {std::pair{-1, 2}, {3, 2}, {4, 1}, {0, 0}, {0, -1}})
    c.ConvertRows(source.data(), stride, first, rows, target.data());
  for (size_t i = 0; i < target.size(); ++i) ASSERT_EQ(target[i], 0xA5) << "byte " << i;
}

}  // namespace
