// The plain forms of the pixel moves against their per-byte formulas, in rows that end at a
// page boundary. Every vector form is checked against these plain forms by kernel_forms_test.
#include <gtest/gtest.h>

#include <random>

#include "guarded_buffer.h"
#include "pixel_moves.h"
#include "test_seed.h"

using namespace frameconv;

namespace {

const int kWidths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 63, 64, 65, 321, 1280};

TEST(PixelMoves, BgrToBgraGivesBgrAndZero) {
  std::mt19937 rng(TestSeed());
  for (int width : kWidths) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    GuardedBuffer in(size_t(3) * width);
    in.FillRandom(rng);
    GuardedBuffer out(size_t(4) * width);
    out.Fill(0xEE);
    BgrToBgraRow(out.data(), in.data(), width);
    for (int x = 0; x < width; ++x) {
      for (int k = 0; k < 3; ++k) ASSERT_EQ(out[4 * x + k], in[3 * x + k]);
      ASSERT_EQ(out[4 * x + 3], 0);
    }
  }
}

TEST(PixelMoves, BgraToBgrDropsTheFourthByte) {
  std::mt19937 rng(TestSeed());
  for (int width : kWidths) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    GuardedBuffer in(size_t(4) * width);
    in.FillRandom(rng);
    GuardedBuffer out(size_t(3) * width);
    out.Fill(0xEE);
    BgraToBgrRow(out.data(), in.data(), width);
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(out[3 * x + k], in[4 * x + k]);
  }
}

}  // namespace
