// Every registered form of every kernel family against its family's reference, driven by the
// registry tables themselves: widths 1 to 67, unaligned starts, padded strides and both
// directions of rows, in buffers whose last row ends at a page boundary, so that a read or
// write one byte past a picture crashes the test. Forms run only where the processor has
// their features. Where forms are documented to differ, the stated difference is pinned.
#include <gtest/gtest.h>
#include <mmintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frameconv/color_kernel_table.h"
#include "colour_merge_rows.h"
#include "cpu_features.h"
#include "cubic_kernels.h"
#include "distant_row_pairs.h"
#include "guarded_buffer.h"
#include "kernel_families.h"
#include "linear_kernels.h"
#include "test_seed.h"
#include "xvid_kernels.h"

using namespace frameconv;

namespace {

using frameconv::KernelFamily;
using frameconv::KernelForm;

// xvidcore's planar-to-RGB forms read its process-wide tables, which a kernel table builds.
const bool yuvTablesBuilt = (colorspace_init(), true);

bool RunsHere(int32_t features) { return (ProcessorFeatures() & features) == features; }

// Rows of one plane: `rows` rows of `rowBytes` bytes, `stride` apart, starting `offset`
// bytes into a guarded buffer whose last byte is the last row's last byte.
struct Rows {
  Rows(int rows, int rowBytes, int stride, int offset, std::mt19937& rng)
      : stride(stride),
        buffer(static_cast<size_t>(offset) + static_cast<size_t>(std::max(rows - 1, 0)) * stride +
               static_cast<size_t>(std::max(rowBytes, 0))),
        start(buffer.data() + offset) {
    buffer.FillRandom(rng);
  }
  void CopyFrom(const Rows& other) { std::copy(other.buffer.data(), other.buffer.data() + buffer.size(), buffer.data()); }
  int stride;
  GuardedBuffer buffer;
  uint8_t* start;
};

// Byte-wise differences form minus reference.
struct Difference {
  int low = 0, high = 0;
  void Add(const GuardedBuffer& form, const GuardedBuffer& reference) {
    for (size_t i = 0; i < form.size(); ++i) {
      const int d = int(form.data()[i]) - int(reference.data()[i]);
      low = std::min(low, d);
      high = std::max(high, d);
    }
  }
};

// What a form must give: the reference's bytes exactly, bytes within [low, high] of them, or
// exactly the bytes of another form of the family (the one it replaces).
struct Expectation {
  const char* form;
  int low, high;
  const char* sameAs;
};

const Expectation* ExpectationOf(const std::vector<Expectation>& documented, const char* form) {
  for (const Expectation& e : documented)
    if (std::string(e.form) == form) return &e;
  return nullptr;
}

template <typename Kernel>
Kernel FormNamed(const KernelFamily<Kernel>& family, const char* name) {
  for (const KernelForm<Kernel>& entry : family.forms)
    if (std::string(entry.name) == name) return entry.form;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// The packed conversions, run as the converter runs them: through PackedConvert.

struct PackedFamily {
  const KernelFamily<PackedKernel>& family;
  int bytesPerPixel;
  PackedDirection direction;
  std::vector<Expectation> documented;  // forms documented to differ from the reference
};

// One conversion of a width x height picture; returns the written side.
struct PackedCase {
  int width, height, offset, pad, flip;
};

void RunPacked(const PackedFamily& f, PackedKernel kernel, const PackedCase& c, Rows& packed, Rows& y, Rows& u, Rows& v) {
  CColorKernelTable::PackedConvert(packed.start, packed.stride, y.start, u.start, v.start, y.stride, u.stride,
                                   c.width, c.height, c.flip, kernel, f.family.reference, f.bytesPerPixel,
                                   f.direction);
  _mm_empty();
}

TEST(KernelForms, PackedConversionsMatchTheirReference) {
  // xvidcore's MMX forms from planar compute with 6 fractional bits against the plain form's
  // 13: a colour byte differs by -2 to +1. Our AVX2 forms give exactly the MMX forms' bytes.
  const PackedFamily families[] = {
      {frameconv::BgrToPlanarFamily(), 3, PackedDirection::ToPlanar, {}},
      {frameconv::BgraToPlanarFamily(), 4, PackedDirection::ToPlanar, {}},
      {frameconv::YuyvToPlanarFamily(), 2, PackedDirection::ToPlanar, {}},
      {frameconv::PlanarToBgrFamily(), 3, PackedDirection::FromPlanar,
       {{"xvid mmx", -2, 1, nullptr}, {"avx2", 0, 0, "xvid mmx"}}},
      {frameconv::PlanarToBgraFamily(), 4, PackedDirection::FromPlanar,
       {{"xvid mmx", -2, 1, nullptr}, {"avx2", 0, 0, "xvid mmx"}}},
  };
  std::mt19937 rng(TestSeed());
  for (const PackedFamily& f : families) {
    for (const KernelForm<PackedKernel>& entry : f.family.forms) {
      if (!RunsHere(entry.requiredFeatures)) {
        std::printf("%s, %s: not run, the processor lacks it\n", f.family.name, entry.name);
        continue;
      }
      const Expectation* documented = ExpectationOf(f.documented, entry.name);
      const PackedKernel expectedForm = documented && documented->sameAs ? FormNamed(f.family, documented->sameAs)
                                                                         : f.family.reference;
      Difference worst;
      for (int width = 1; width <= 67; ++width) {
        for (int height : {2, 3, 6}) {
          for (const auto& [offset, pad] : {std::pair{0, 0}, std::pair{1, 5}, std::pair{3, 2}}) {
            for (int flip : {0, 1}) {
              SCOPED_TRACE(testing::Message() << f.family.name << ", " << entry.name << ": " << width << "x" << height
                                              << " offset " << offset << " pad " << pad << " flip " << flip);
              const PackedCase c{width, height, offset, pad, flip};
              const int chromaRows = std::max(height / 2, 1);
              Rows packed(height, width * f.bytesPerPixel, width * f.bytesPerPixel + pad, offset, rng);
              Rows y(height, width, width + pad, offset, rng), u(chromaRows, width / 2, width / 2 + pad, offset, rng),
                  v(chromaRows, width / 2, width / 2 + pad, offset, rng);
              Rows packed2(height, width * f.bytesPerPixel, packed.stride, offset, rng);
              Rows y2(height, width, y.stride, offset, rng), u2(chromaRows, width / 2, u.stride, offset, rng),
                  v2(chromaRows, width / 2, v.stride, offset, rng);
              for (auto [a, b] : {std::pair{&packed2, &packed}, std::pair{&y2, &y}, std::pair{&u2, &u},
                                  std::pair{&v2, &v}})
                a->CopyFrom(*b);
              RunPacked(f, entry.form, c, packed, y, u, v);
              RunPacked(f, expectedForm, c, packed2, y2, u2, v2);
              if (f.direction == PackedDirection::FromPlanar) {
                Difference d;
                d.Add(packed.buffer, packed2.buffer);
                const int low = documented ? documented->low : 0, high = documented ? documented->high : 0;
                ASSERT_GE(d.low, low);
                ASSERT_LE(d.high, high);
                worst.low = std::min(worst.low, d.low);
                worst.high = std::max(worst.high, d.high);
              } else {
                ASSERT_TRUE(y.buffer.Equals(y2.buffer));
                ASSERT_TRUE(u.buffer.Equals(u2.buffer));
                ASSERT_TRUE(v.buffer.Equals(v2.buffer));
              }
            }
          }
        }
      }
      if (documented) std::printf("%s, %s: differs by %d to %d\n", f.family.name, entry.name, worst.low, worst.high);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The planar copies, called as the converter calls them (pictures of at least two rows).

TEST(KernelForms, PlanarCopiesMatchTheirReference) {
  const KernelFamily<PlanarCopyKernel>& family = frameconv::PlanarCopyFamily();
  std::mt19937 rng(TestSeed());
  for (const KernelForm<PlanarCopyKernel>& entry : family.forms) {
    if (!RunsHere(entry.requiredFeatures)) continue;
    for (int width = 1; width <= 67; ++width) {
      for (int height : {2, 3, 5}) {
        for (const auto& [offset, pad] : {std::pair{0, 0}, std::pair{1, 7}, std::pair{3, 2}}) {
          for (int flip : {0, 1}) {
            SCOPED_TRACE(testing::Message() << entry.name << ": " << width << "x" << height << " offset " << offset
                                            << " pad " << pad << " flip " << flip);
            const int chromaRows = height / 2, chroma = width / 2;
            Rows yIn(height, width, width + pad + 3, offset, rng), uIn(chromaRows, chroma, chroma + pad + 3, offset, rng),
                vIn(chromaRows, chroma, chroma + pad + 3, offset, rng);
            Rows y(height, width, width + pad, 0, rng), u(chromaRows, chroma, chroma + pad, 0, rng),
                v(chromaRows, chroma, chroma + pad, 0, rng);
            Rows y2(height, width, y.stride, 0, rng), u2(chromaRows, chroma, u.stride, 0, rng),
                v2(chromaRows, chroma, v.stride, 0, rng);
            y2.CopyFrom(y);
            u2.CopyFrom(u);
            v2.CopyFrom(v);
            entry.form(y.start, u.start, v.start, y.stride, u.stride, yIn.start, uIn.start, vIn.start, yIn.stride,
                       uIn.stride, width, height, flip);
            _mm_empty();
            family.reference(y2.start, u2.start, v2.start, y2.stride, u2.stride, yIn.start, uIn.start, vIn.start,
                             yIn.stride, uIn.stride, width, height, flip);
            ASSERT_TRUE(y.buffer.Equals(y2.buffer));
            ASSERT_TRUE(u.buffer.Equals(u2.buffer));
            ASSERT_TRUE(v.buffer.Equals(v2.buffer));
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// The deinterlacing row kernels: three input rows a stride apart, one output row.

TEST(KernelForms, DeinterlaceRowsMatchTheirReference) {
  std::mt19937 rng(TestSeed());
  for (const KernelFamily<RowKernel>* family :
       {&frameconv::BlendRowsFamily(), &frameconv::AverageAlternateRowsFamily()}) {
    for (const KernelForm<RowKernel>& entry : family->forms) {
      if (!RunsHere(entry.requiredFeatures)) continue;
      for (int groups = 0; groups <= 67; ++groups) {
        for (const auto& [offset, pad] : {std::pair{0, 0}, std::pair{1, 5}, std::pair{3, 13}}) {
          SCOPED_TRACE(testing::Message() << family->name << ", " << entry.name << ": " << groups << " groups, offset "
                                          << offset << " pad " << pad);
          Rows in(3, 4 * groups, 4 * groups + pad, offset, rng);
          Rows out(1, 4 * groups, 4 * groups, offset, rng), out2(1, 4 * groups, 4 * groups, offset, rng);
          out2.CopyFrom(out);
          entry.form(out.start, in.start, groups, in.stride);
          _mm_empty();
          family->reference(out2.start, in.start, groups, in.stride);
          ASSERT_TRUE(out.buffer.Equals(out2.buffer));
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// The pixel moves between 24 and 32 bits.

template <typename Kernel>
void ExpectMovesMatch(const KernelFamily<Kernel>& family, int inBytes, int outBytes, std::mt19937& rng) {
  for (const KernelForm<Kernel>& entry : family.forms) {
    if (!RunsHere(entry.requiredFeatures)) continue;
    for (int width = 0; width <= 67; ++width) {
      for (int offset : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << family.name << ", " << entry.name << ": width " << width << " offset "
                                        << offset);
        Rows in(1, inBytes * width, inBytes * width, offset, rng);
        Rows out(1, outBytes * width, outBytes * width, offset, rng), out2(1, outBytes * width, outBytes * width, offset, rng);
        out2.CopyFrom(out);
        entry.form(out.start, in.start, width);
        family.reference(out2.start, in.start, width);
        ASSERT_TRUE(out.buffer.Equals(out2.buffer));
      }
    }
  }
}

TEST(KernelForms, PixelMovesMatchTheirReference) {
  std::mt19937 rng(TestSeed());
  ExpectMovesMatch(frameconv::BgrToBgraFamily(), 3, 4, rng);
  ExpectMovesMatch(frameconv::BgraToBgrFamily(), 4, 3, rng);
}

// ---------------------------------------------------------------------------------------
// The two-row forms: each row in a guarded buffer of its own, one of them ending at the
// buffer's guarded end and the other `slack` bytes before it (slack bytes compared as well),
// so that the rows' first 32-byte boundaries lie at different pixels and either row may be
// the one that finishes alone. `call` puts the family's arguments in its order.

// Every width up to 67 and one long row.
std::vector<int> RowWidths() {
  std::vector<int> widths;
  for (int width = 0; width <= 67; ++width) widths.push_back(width);
  widths.push_back(301);
  return widths;
}

template <typename Kernel, typename Call>
void ExpectPairsMatch(const KernelFamily<Kernel>& family, int inBytes, int outBytes, Call call, std::mt19937& rng) {
  const std::pair<int, int> slacks[] = {{0, 0}, {0, 16}, {20, 0}, {0, 5}, {7, 0}, {0, 28}, {12, 0}};
  for (const KernelForm<Kernel>& entry : family.forms) {
    if (!RunsHere(entry.requiredFeatures)) continue;
    for (int width : RowWidths()) {
      for (const auto& [slack0, slack1] : slacks) {
        SCOPED_TRACE(testing::Message() << family.name << ", " << entry.name << ": width " << width << " slacks "
                                        << slack0 << ", " << slack1);
        const int inRow0 = inBytes * width + slack0, inRow1 = inBytes * width + slack1;
        const int outRow0 = outBytes * width + slack0, outRow1 = outBytes * width + slack1;
        Rows in0(1, inRow0, inRow0, 0, rng), in1(1, inRow1, inRow1, 0, rng);
        Rows out0(1, outRow0, outRow0, 0, rng), out1(1, outRow1, outRow1, 0, rng);
        Rows expected0(1, outRow0, outRow0, 0, rng), expected1(1, outRow1, outRow1, 0, rng);
        expected0.CopyFrom(out0);
        expected1.CopyFrom(out1);
        call(entry.form, out0.start, in0.start, out1.start, in1.start, width);
        call(family.reference, expected0.start, in0.start, expected1.start, in1.start, width);
        ASSERT_TRUE(out0.buffer.Equals(expected0.buffer));
        ASSERT_TRUE(out1.buffer.Equals(expected1.buffer));
      }
    }
  }
}

TEST(KernelForms, TwoRowFormsMatchTheirReference) {
  std::mt19937 rng(TestSeed());
  const auto moves = [](auto kernel, uint8_t* out0, const uint8_t* in0, uint8_t* out1, const uint8_t* in1,
                        int width) { kernel(out0, in0, out1, in1, width); };
  ExpectPairsMatch(frameconv::BgrToBgraPairFamily(), 3, 4, moves, rng);
  ExpectPairsMatch(frameconv::BgraToBgrPairFamily(), 4, 3, moves, rng);
  const auto merge = [](auto kernel, uint8_t* dst0, const uint8_t* src0, uint8_t* dst1, const uint8_t* src1,
                        int width) { kernel(src0, dst0, src1, dst1, width); };
  ExpectPairsMatch(imaging::MergeColourRowPairFamily(), 4, 4, merge, rng);
}

// Every row of a picture is given to exactly one call, whatever its height and stride, and
// a pair's rows are distinct.
TEST(DistantRowPairs, EveryRowOnce) {
  for (int height = 0; height <= 41; ++height) {
    for (int64_t stride : {int64_t{1}, int64_t{2560}, int64_t{4096}, int64_t{5760}, int64_t{-7680}}) {
      SCOPED_TRACE(testing::Message() << "height " << height << " stride " << stride);
      std::vector<int> visits(static_cast<size_t>(height), 0);
      frameconv::ForEachDistantRowPair(
          height, stride,
          [&](int top, int bottom) {
            ASSERT_LT(top, bottom);
            ASSERT_LT(bottom, height);
            ++visits[top];
            ++visits[bottom];
          },
          [&](int row) {
            ASSERT_GE(row, 0);
            ASSERT_LT(row, height);
            ++visits[row];
          });
      EXPECT_TRUE(std::all_of(visits.begin(), visits.end(), [](int v) { return v == 1; }));
    }
  }
}

// ---------------------------------------------------------------------------------------
// The four-channel mirror's rows, put over destinations whose fourth bytes stay. A row ends
// `slack` bytes before its buffer's guarded end (slack bytes compared as well), so that for
// every width the destination starts at every offset within a 32-byte group and the vector
// forms' first pixels before a boundary are run at every length.

TEST(KernelForms, ColourMergeRowsMatchTheirReference) {
  std::mt19937 rng(TestSeed());
  const KernelFamily<imaging::MergeColourRowKernel>& family = imaging::MergeColourRowFamily();
  for (const auto& entry : family.forms) {
    if (!RunsHere(entry.requiredFeatures)) continue;
    for (int width : RowWidths()) {
      for (int slack = 0; slack < 32; ++slack) {
        SCOPED_TRACE(testing::Message() << entry.name << ": width " << width << " slack " << slack);
        const int inRow = 4 * width + (slack * 7) % 32, outRow = 4 * width + slack;
        Rows in(1, inRow, inRow, 0, rng);
        Rows out(1, outRow, outRow, 0, rng), expected(1, outRow, outRow, 0, rng);
        expected.CopyFrom(out);
        entry.form(in.start, out.start, width);
        family.reference(in.start, expected.start, width);
        ASSERT_TRUE(out.buffer.Equals(expected.buffer));
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// The resize's kernel sets, each kernel of a set against the plain set's.

double CatmullRom(double t, int k) {
  const double t2 = t * t, t3 = t2 * t;
  switch (k) {
    case 0: return (-t3 + 2 * t2 - t) / 2;
    case 1: return (3 * t3 - 5 * t2 + 2) / 2;
    case 2: return (-3 * t3 + 4 * t2 + t) / 2;
    default: return (t3 - t2) / 2;
  }
}

// A sample row and column table for `count` destination pixels of `channels` bytes with
// `taps` taps each, as the resize builds them: offsets rise by 0 to 2 columns, samples lie
// in [minSample, maxSample], the row holds 8 samples past the last tap and the weights 8 past
// the last pixel's. The samples start `offset` samples into their buffer.
struct ColumnTables {
  std::unique_ptr<GuardedBuffer> samples;
  const int16_t* sampleStart = nullptr;
  std::vector<ptrdiff_t> offsets;
  std::unique_ptr<GuardedBuffer> weights;
};

ColumnTables RandomColumnTables(std::mt19937& rng, int count, int channels, int taps, int weightsPerPixel,
                                int minSample, int maxSample, bool cubicWeights, int offset) {
  ColumnTables t;
  int column = 0;
  for (int i = 0; i < count; ++i) {
    column += static_cast<int>(rng() % 3);
    t.offsets.push_back(static_cast<ptrdiff_t>(column) * channels);
  }
  const size_t sampleCount = static_cast<size_t>(column + taps) * channels + 8;
  t.samples = std::make_unique<GuardedBuffer>((sampleCount + offset) * sizeof(int16_t));
  auto* samples = reinterpret_cast<int16_t*>(t.samples->data()) + offset;
  std::uniform_int_distribution<int> sample(minSample, maxSample);
  for (size_t i = 0; i < sampleCount; ++i) samples[i] = static_cast<int16_t>(sample(rng));
  t.sampleStart = samples;
  const size_t weightCount = static_cast<size_t>(count) * weightsPerPixel + 8;
  t.weights = std::make_unique<GuardedBuffer>(weightCount * sizeof(int16_t));
  auto* weights = reinterpret_cast<int16_t*>(t.weights->data());
  std::fill(weights, weights + weightCount, int16_t{0});
  for (int i = 0; i < count; ++i) {
    if (cubicWeights) {
      const double u = (rng() % 1000) / 1000.0;
      int sum = 0;
      for (int k = 0; k < 4; ++k) {
        weights[4 * i + k] = static_cast<int16_t>(std::lround(CatmullRom(u, k) * imaging::kCubicWeightOne));
        sum += weights[4 * i + k];
      }
      weights[4 * i + 1] = static_cast<int16_t>(weights[4 * i + 1] + imaging::kCubicWeightOne - sum);
    } else {
      const int16_t w = static_cast<int16_t>(rng() % 32768);
      for (int c = 0; c < weightsPerPixel; ++c) weights[weightsPerPixel * i + c] = w;
    }
  }
  return t;
}

template <typename Columns>
void ExpectColumnsMatch(Columns form, Columns reference, const ColumnTables& t, int count, int channels,
                        std::mt19937& rng) {
  const auto* weights = reinterpret_cast<const int16_t*>(t.weights->data());
  GuardedBuffer out(static_cast<size_t>(count) * channels), expected(static_cast<size_t>(count) * channels);
  out.FillRandom(rng);
  std::copy(out.data(), out.data() + out.size(), expected.data());
  form(t.sampleStart, t.offsets.data(), weights, count, out.data());
  reference(t.sampleStart, t.offsets.data(), weights, count, expected.data());
  ASSERT_TRUE(out.Equals(expected));
}

template <typename Set>
auto ColumnsFor(const Set& set, int channels) {
  return channels == 1 ? set.columns1 : channels == 3 ? set.columns3 : set.columns4KeepFourth;
}

TEST(KernelForms, ResizeSetsMatchTheirReference) {
  std::mt19937 rng(TestSeed());
  const KernelFamily<const imaging::LinearKernels*>& linear = imaging::LinearKernelFamily();
  const KernelFamily<const imaging::CubicKernels*>& cubic = imaging::CubicKernelFamily();
  std::vector<int> counts;
  for (int count = 0; count <= 67; ++count) counts.push_back(count);
  counts.push_back(257);
  for (const auto& entry : linear.forms) {
    if (!RunsHere(entry.requiredFeatures)) continue;
    for (int count : counts) {
      for (int offset : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "linear " << entry.name << ": count " << count << " offset " << offset);
        Rows row0(1, count, count, offset, rng), row1(1, count, count, offset, rng);
        for (int weight : {0, 1, 16384, 32767, static_cast<int>(rng() % 32768)}) {
          GuardedBuffer out(count * sizeof(int16_t)), expected(count * sizeof(int16_t));
          entry.form->blendRows(row0.start, row1.start, weight, count, reinterpret_cast<int16_t*>(out.data()));
          linear.reference->blendRows(row0.start, row1.start, weight, count, reinterpret_cast<int16_t*>(expected.data()));
          ASSERT_TRUE(out.Equals(expected)) << "weight " << weight;
        }
        for (int channels : {1, 3, 4}) {
          SCOPED_TRACE(testing::Message() << "channels " << channels);
          // Samples as the vertical pass makes them: value x 64.
          const ColumnTables t = RandomColumnTables(rng, count, channels, 2, channels, 0, 255 * 64, false, offset);
          ExpectColumnsMatch(ColumnsFor(*entry.form, channels), ColumnsFor(*linear.reference, channels), t, count,
                             channels, rng);
        }
      }
    }
  }
  for (const auto& entry : cubic.forms) {
    if (!RunsHere(entry.requiredFeatures)) continue;
    for (int count : counts) {
      for (int offset : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "cubic " << entry.name << ": count " << count << " offset " << offset);
        std::vector<std::unique_ptr<Rows>> rowBuffers;
        const uint8_t* rows[4];
        for (int k = 0; k < 4; ++k) {
          rowBuffers.push_back(std::make_unique<Rows>(1, count, count, offset, rng));
          rows[k] = rowBuffers.back()->start;
        }
        for (double phase : {0.0, 0.25, 0.5, 0.9, (rng() % 1000) / 1000.0}) {
          int16_t weights[4];
          int sum = 0;
          for (int k = 0; k < 4; ++k) sum += weights[k] = static_cast<int16_t>(std::lround(CatmullRom(phase, k) * 16384));
          weights[1] = static_cast<int16_t>(weights[1] + 16384 - sum);
          GuardedBuffer out(count * sizeof(int16_t)), expected(count * sizeof(int16_t));
          entry.form->rows(rows, weights, count, reinterpret_cast<int16_t*>(out.data()));
          cubic.reference->rows(rows, weights, count, reinterpret_cast<int16_t*>(expected.data()));
          ASSERT_TRUE(out.Equals(expected)) << "phase " << phase;
        }
        for (int channels : {1, 3, 4}) {
          SCOPED_TRACE(testing::Message() << "channels " << channels);
          // Samples as the vertical pass makes them, overshoot included.
          const ColumnTables t = RandomColumnTables(rng, count, channels, 4, 4, -2100, 18400, true, offset);
          ExpectColumnsMatch(ColumnsFor(*entry.form, channels), ColumnsFor(*cubic.reference, channels), t, count,
                             channels, rng);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Selection follows the library's feature word, and the mask reaches every family.

TEST(KernelForms, TheMaskSelectsEveryFamilysReference) {
  const ScopedFeatureMask none(0);
  CColorKernelTable table;
  EXPECT_EQ(table.bgrToPlanarKernel(), frameconv::BgrToPlanarFamily().reference);
  EXPECT_EQ(table.yuyvToPlanarKernel(), frameconv::YuyvToPlanarFamily().reference);
  EXPECT_EQ(table.planarToBgraKernel(), frameconv::PlanarToBgraFamily().reference);
  EXPECT_EQ(table.planarCopyKernel(), frameconv::PlanarCopyFamily().reference);
  EXPECT_EQ(table.blendRowKernel, frameconv::BlendRowsFamily().reference);
  EXPECT_EQ(table.endMmxHook, frameconv::EndMmxFamily().reference);
  EXPECT_EQ(table.bgrToBgraRowKernel, frameconv::BgrToBgraFamily().reference);
  EXPECT_EQ(table.bgraToBgrRowPairKernel, frameconv::BgraToBgrPairFamily().reference);
  EXPECT_EQ(imaging::SelectedMergeColourRowPair(), imaging::MergeColourRowPairFamily().reference);
  EXPECT_STREQ(imaging::SelectedLinearKernels().name, "plain");
}

}  // namespace
