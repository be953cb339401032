// The BGR-to-BGRA row kernels: every form gives the reference bytes and stays inside rows that
// end at a page boundary.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "guarded_buffer.h"
#include "pixel_moves.h"
#include "test_seed.h"

namespace {

struct Form {
  const char* name;
  BgrToBgraRowKernel kernel;
};

const Form kForms[] = {{"plain", BgrToBgraRow}, {"ssse3", BgrToBgraRowSsse3}, {"avx2", BgrToBgraRowAvx2}};

struct NarrowingForm {
  const char* name;
  BgraToBgrRowKernel kernel;
};

const NarrowingForm kNarrowingForms[] = {
    {"plain", BgraToBgrRow}, {"ssse3", BgraToBgrRowSsse3}, {"avx2", BgraToBgrRowAvx2}};

bool Runs(const char* name) {
  if (std::string(name) == "ssse3") return __builtin_cpu_supports("ssse3");
  if (std::string(name) == "avx2") return __builtin_cpu_supports("avx2");
  return true;
}

const int kWidths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 31, 63, 64, 65, 321, 1280};

TEST(PixelMoves, EveryFormGivesTheReferenceBytes) {
  std::mt19937 rng(TestSeed());
  for (const Form& form : kForms) {
    if (!Runs(form.name)) continue;
    for (int width : kWidths) {
      SCOPED_TRACE(testing::Message() << form.name << " width " << width);
      GuardedBuffer in(size_t(3) * width);
      in.FillRandom(rng);
      GuardedBuffer out(size_t(4) * width);
      out.Fill(0xEE);
      form.kernel(out.data(), in.data(), width);
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(out[4 * x + 0], in[3 * x + 0]);
        ASSERT_EQ(out[4 * x + 1], in[3 * x + 1]);
        ASSERT_EQ(out[4 * x + 2], in[3 * x + 2]);
        ASSERT_EQ(out[4 * x + 3], 0);
      }
    }
  }
}

TEST(PixelMoves, EveryNarrowingFormGivesTheReferenceBytes) {
  std::mt19937 rng(TestSeed());
  for (const NarrowingForm& form : kNarrowingForms) {
    if (!Runs(form.name)) continue;
    for (int width : kWidths) {
      SCOPED_TRACE(testing::Message() << form.name << " width " << width);
      GuardedBuffer in(size_t(4) * width);
      in.FillRandom(rng);
      GuardedBuffer out(size_t(3) * width);
      out.Fill(0xEE);
      form.kernel(out.data(), in.data(), width);
      for (int x = 0; x < width; ++x)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(out[3 * x + k], in[4 * x + k]);
    }
  }
}

}  // namespace
