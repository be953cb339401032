// Deinterlacing: the row kernels against a per-byte reference and against each other, and
// both methods on whole pictures of every layout, checked against a plain reference that
// works byte by byte. Every plane lies in its own guarded buffer whose last row ends at an
// inaccessible page, rows are padded, and outputs start filled with a sentinel, so a byte
// left unwritten, a byte written into the padding and a byte touched past the picture all
// show.
#include <gtest/gtest.h>
#include <mmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "deinterlace.h"
#include "deinterlace_rows.h"
#include "guarded_buffer.h"
#include "test_seed.h"

using namespace frameconv;

namespace {

using Rows = std::vector<std::vector<uint8_t>>;

// ---- Reference, written plainly per byte --------------------------------------------------

uint8_t RefAverage(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a / 2 + b / 2); }
uint8_t RefBlend(uint8_t a, uint8_t b, uint8_t c) { return static_cast<uint8_t>(a / 4 + b / 2 + c / 4); }

Rows RefBlendFields(const Rows& in) {
  const int h = static_cast<int>(in.size());
  Rows out = in;
  if (h < 2) return out;
  for (int r = 0; r < h; ++r) {
    for (size_t i = 0; i < in[r].size(); ++i) {
      if (r == 0) out[r][i] = RefAverage(in[0][i], in[1][i]);
      else if (r == h - 1) out[r][i] = RefAverage(in[h - 2][i], in[h - 1][i]);
      else out[r][i] = RefBlend(in[r - 1][i], in[r][i], in[r + 1][i]);
    }
  }
  return out;
}

Rows RefInterpolateField(const Rows& in) {
  const int h = static_cast<int>(in.size());
  Rows out = in;
  const int m = h / 2;
  for (int k = 0; k <= m - 2; ++k)
    for (size_t i = 0; i < in[0].size(); ++i) out[2 * k + 1][i] = RefAverage(in[2 * k][i], in[2 * k + 2][i]);
  return out;
}

// ---- Kernel forms ---------------------------------------------------------------------------

struct KernelForm {
  const char* name;
  RowKernel blend;
  RowKernel alternate;
  bool mmx;
};

const KernelForm kForms[] = {
    {"plain", BlendRows, AverageAlternateRows, false},
    {"mmx", BlendRowsMmx, AverageAlternateRowsMmx, true},
};

// ---- Pictures in guarded planes -------------------------------------------------------------

struct Layout {
  const char* name;
  int32_t code;
  int bytesPerPixel;  // of the first plane
  bool planar;
};

const Layout kBgra{"BGRA", ColorSpace::BGRA, 4, false};
const Layout kBgr{"BGR", ColorSpace::BGR, 3, false};
const Layout kI420{"I420", ColorSpace::I420, 1, true};

constexpr uint8_t kSentinels[] = {0x00, 0xA5};

// One plane's geometry and its buffer; the last row has no padding so it ends at the guard.
struct Plane {
  ptrdiff_t rowBytes = 0;
  int rows = 0;
  int stride = 0;
  std::unique_ptr<GuardedBuffer> buffer;

  void Make(ptrdiff_t bytes, int rowCount, int padding) {
    rowBytes = bytes;
    rows = rowCount;
    stride = static_cast<int>(bytes) + padding;
    const ptrdiff_t size = rows > 0 ? static_cast<ptrdiff_t>(stride) * (rows - 1) + rowBytes : 0;
    buffer = std::make_unique<GuardedBuffer>(static_cast<size_t>(size));
  }
  uint8_t* Row(int r) { return buffer->data() + static_cast<ptrdiff_t>(r) * stride; }

  Rows ReadRows() {
    Rows rowsOut(rows);
    for (int r = 0; r < rows; ++r) rowsOut[r].assign(Row(r), Row(r) + rowBytes);
    return rowsOut;
  }
};

struct Picture {
  FrameFormat format{};
  Plane planes[3];
  int planeCount = 1;

  // `padding` bytes after each row; the chroma planes get different paddings of their own.
  Picture(const Layout& layout, int width, int height, int padding) {
    format = DefaultFrameFormat();
    format.colorSpace = layout.code | BottomUpFlag;
    format.width = width;
    format.height = height;
    planes[0].Make(static_cast<ptrdiff_t>(layout.bytesPerPixel) * width, height, padding);
    if (layout.planar) {
      planeCount = 3;
      planes[1].Make(width / 2, height / 2, padding + 3);
      planes[2].Make(width / 2, height / 2, padding + 5);
    }
    for (int p = 0; p < planeCount; ++p) {
      format.plane[p] = planes[p].buffer->data();
      format.stride[p] = planes[p].stride;
    }
  }

  void Fill(uint8_t value) {
    for (int p = 0; p < planeCount; ++p) planes[p].buffer->Fill(value);
  }
  void FillRandom(std::mt19937& rng) {
    for (int p = 0; p < planeCount; ++p) planes[p].buffer->FillRandom(rng);
  }
};

using Method = void (*)(const FrameFormat&, const FrameFormat&, RowKernel);

struct MethodSet {
  Method blend;
  Method interpolate;
};

MethodSet MethodsOf(const Layout& layout) {
  if (layout.code == ColorSpace::BGRA) return {BlendFieldsBgra, InterpolateFieldBgra};
  if (layout.code == ColorSpace::BGR) return {BlendFieldsBgr, InterpolateFieldBgr};
  return {BlendFieldsPlanar, InterpolateFieldPlanar};
}

void RunMethod(const Layout& layout, int method, const KernelForm& form, const Picture& in, Picture& out) {
  const MethodSet set = MethodsOf(layout);
  if (method == 1) set.interpolate(in.format, out.format, form.alternate);
  else set.blend(in.format, out.format, form.blend);
  if (form.mmx) _mm_empty();
}

// The whole output buffer of plane p: filtered (or copied) rows, sentinel in the padding.
std::vector<uint8_t> ExpectedPlane(const Rows& rows, const Plane& outPlane, uint8_t sentinel) {
  std::vector<uint8_t> expected(outPlane.buffer->size(), sentinel);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t i = 0; i < rows[r].size(); ++i) expected[r * outPlane.stride + i] = rows[r][i];
  return expected;
}

std::vector<uint8_t> Contents(const Plane& plane) {
  return std::vector<uint8_t>(plane.buffer->data(), plane.buffer->data() + plane.buffer->size());
}

// Runs one method with one kernel form over random pictures and compares every output byte,
// padding included, with the reference; once per sentinel, so an unwritten byte shows.
void CheckAgainstReference(const Layout& layout, int width, int height, int method, const KernelForm& form,
                           std::mt19937& rng) {
  SCOPED_TRACE(::testing::Message() << layout.name << " " << width << "x" << height << " method " << method
                                    << " " << form.name);
  Picture in(layout, width, height, 7);
  in.FillRandom(rng);
  Picture out(layout, width, height, 9);
  const Rows inLuma = in.planes[0].ReadRows();
  const Rows luma = method == 1 ? RefInterpolateField(inLuma) : RefBlendFields(inLuma);
  for (uint8_t sentinel : kSentinels) {
    out.Fill(sentinel);
    RunMethod(layout, method, form, in, out);
    EXPECT_EQ(Contents(out.planes[0]), ExpectedPlane(luma, out.planes[0], sentinel)) << "first plane";
    for (int p = 1; p < in.planeCount; ++p)
      EXPECT_EQ(Contents(out.planes[p]), ExpectedPlane(in.planes[p].ReadRows(), out.planes[p], sentinel))
          << "chroma plane " << p;
  }
}

// ---- Row kernels ----------------------------------------------------------------------------

// Three input rows `stride` apart in one guarded buffer (the third ends at the guard) and an
// output row ending at its own guard.
struct KernelRows {
  int groups;
  int stride;
  GuardedBuffer in;
  GuardedBuffer out;
  KernelRows(int g, int s, std::mt19937& rng)
      : groups(g), stride(s), in(static_cast<size_t>(2 * s + 4 * g)), out(static_cast<size_t>(4 * g)) {
    in.FillRandom(rng);
  }
  uint8_t InByte(int row, int i) { return in[static_cast<size_t>(row * stride + i)]; }
};

TEST(DeinterlaceRowKernels, PlainKernelsMatchPerByteFormulas) {
  std::mt19937 rng(TestSeed());
  for (int groups = 0; groups <= 40; ++groups) {
    SCOPED_TRACE(::testing::Message() << groups << " groups");
    KernelRows rows(groups, 4 * groups + static_cast<int>(rng() % 9), rng);
    for (int sentinel : kSentinels) {
      rows.out.Fill(static_cast<uint8_t>(sentinel));
      AverageRows(rows.out.data(), rows.in.data(), groups, rows.stride);
      for (int i = 0; i < 4 * groups; ++i)
        ASSERT_EQ(rows.out[i], RefAverage(rows.InByte(0, i), rows.InByte(1, i))) << "AverageRows byte " << i;
      rows.out.Fill(static_cast<uint8_t>(sentinel));
      BlendRows(rows.out.data(), rows.in.data(), groups, rows.stride);
      for (int i = 0; i < 4 * groups; ++i)
        ASSERT_EQ(rows.out[i], RefBlend(rows.InByte(0, i), rows.InByte(1, i), rows.InByte(2, i)))
            << "BlendRows byte " << i;
      rows.out.Fill(static_cast<uint8_t>(sentinel));
      AverageAlternateRows(rows.out.data(), rows.in.data(), groups, rows.stride);
      for (int i = 0; i < 4 * groups; ++i)
        ASSERT_EQ(rows.out[i], RefAverage(rows.InByte(0, i), rows.InByte(2, i)))
            << "AverageAlternateRows byte " << i;
    }
  }
}

// Truncating each term before the sum, not rounding the sum: 1 and 1 give 0, 3 and 3 give 2,
// and three rows of 3 give 0 + 1 + 0.
TEST(DeinterlaceRowKernels, TermsAreTruncatedBeforeTheSum) {
  for (const KernelForm& form : kForms) {
    SCOPED_TRACE(form.name);
    for (uint8_t value : {uint8_t{1}, uint8_t{3}, uint8_t{255}}) {
      std::vector<uint8_t> in(3 * 8, value);
      std::vector<uint8_t> out(8, 0x77);
      AverageRows(out.data(), in.data(), 2, 8);
      EXPECT_EQ(out, std::vector<uint8_t>(8, static_cast<uint8_t>(value / 2 * 2)));
      form.blend(out.data(), in.data(), 2, 8);
      if (form.mmx) _mm_empty();
      EXPECT_EQ(out, std::vector<uint8_t>(8, static_cast<uint8_t>(value / 4 * 2 + value / 2)));
      form.alternate(out.data(), in.data(), 2, 8);
      if (form.mmx) _mm_empty();
      EXPECT_EQ(out, std::vector<uint8_t>(8, static_cast<uint8_t>(value / 2 * 2)));
    }
  }
}

TEST(DeinterlaceRowKernels, ZeroGroupsWriteNothing) {
  uint8_t in[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  for (RowKernel kernel :
       {AverageRows, BlendRows, BlendRowsMmx, AverageAlternateRows, AverageAlternateRowsMmx}) {
    uint8_t out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    kernel(out, in, 0, 4);
    _mm_empty();
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[7], 8);
  }
}

// ---- Whole pictures -------------------------------------------------------------------------

// Every layout, both methods and both kernel forms, on heights that reach every row role
// (single row, two rows, odd and even counts) and widths whose rows end with 0 to 3 bytes
// after the last whole 4-byte group, 1-pixel-wide BGR (3 bytes, no whole group) included.
TEST(DeinterlacePictures, MatchReferenceForEveryLayoutMethodAndShape) {
  std::mt19937 rng(TestSeed());
  struct Shape {
    const Layout* layout;
    int width;
  };
  const Shape shapes[] = {{&kBgra, 1}, {&kBgra, 3}, {&kBgra, 16}, {&kBgr, 1},  {&kBgr, 2},
                          {&kBgr, 5},  {&kBgr, 321}, {&kI420, 1}, {&kI420, 2}, {&kI420, 3},
                          {&kI420, 7}, {&kI420, 322}, {&kI420, 321}};
  for (const Shape& shape : shapes)
    for (int height : {1, 2, 3, 4, 5, 6, 9})
      for (int method : {0, 1})
        for (const KernelForm& form : kForms) CheckAgainstReference(*shape.layout, shape.width, height, method, form, rng);
}

// Rows of distinct values show which input rows feed each output row.
TEST(DeinterlacePictures, RowRolesOfBothMethods) {
  const uint8_t values[] = {200, 10, 100, 30, 60};
  struct Case {
    int method;
    int height;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, 1, {200}},
      {0, 2, {105, 105}},                 // both rows the average
      {0, 3, {105, 80, 55}},              // 100+5, 50+5+25, 5+50
      {0, 5, {105, 80, 59, 55, 45}},      // then 2+50+7, 25+15+15, 15+30
      {1, 1, {200}},
      {1, 2, {200, 10}},                  // both copied
      {1, 4, {200, 150, 100, 30}},        // row 1 from rows 0 and 2, row 3 copied
      {1, 5, {200, 150, 100, 30, 60}},    // rows 3 and 4 copied
  };
  for (const Case& c : cases) {
    for (const Layout* layout : {&kBgra, &kBgr, &kI420}) {
      for (const KernelForm& form : kForms) {
        SCOPED_TRACE(::testing::Message() << layout->name << " method " << c.method << " height " << c.height
                                          << " " << form.name);
        Picture in(*layout, 5, c.height, 4);
        for (int r = 0; r < c.height; ++r)
          std::fill(in.planes[0].Row(r), in.planes[0].Row(r) + in.planes[0].rowBytes, values[r]);
        Picture out(*layout, 5, c.height, 4);
        out.Fill(0xEE);
        RunMethod(*layout, c.method, form, in, out);
        for (int r = 0; r < c.height; ++r)
          EXPECT_EQ(out.planes[0].ReadRows()[r],
                    std::vector<uint8_t>(out.planes[0].rowBytes, static_cast<uint8_t>(c.expected[r])))
              << "row " << r;
      }
    }
  }
}

// A picture of bytes 255: blending gives 254 in the first and last rows and 253 between;
// interpolation 254 in the rebuilt rows and 255 in the copied ones. Every byte of a row,
// the alpha of BGRA pixels included, and padding keeps the sentinel.
TEST(DeinterlacePictures, UniformWhitePicture) {
  const int height = 7;
  for (const Layout* layout : {&kBgra, &kBgr, &kI420}) {
    for (const KernelForm& form : kForms) {
      for (int method : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << layout->name << " method " << method << " " << form.name);
        Picture in(*layout, 13, height, 3);
        in.Fill(255);
        Picture out(*layout, 13, height, 3);
        out.Fill(0x11);
        RunMethod(*layout, method, form, in, out);
        for (int r = 0; r < height; ++r) {
          uint8_t expected;
          if (method == 0) expected = (r == 0 || r == height - 1) ? 254 : 253;
          else expected = (r == 1 || r == 3) ? 254 : 255;
          const uint8_t* row = out.planes[0].Row(r);
          for (ptrdiff_t i = 0; i < out.planes[0].rowBytes; ++i)
            ASSERT_EQ(row[i], expected) << "row " << r << " byte " << i;
          if (r < height - 1) {
            for (int i = static_cast<int>(out.planes[0].rowBytes); i < out.planes[0].stride; ++i)
              ASSERT_EQ(row[i], 0x11) << "padding of row " << r;
          }
        }
      }
    }
  }
}

// The alpha byte is filtered, not copied or forced: rows with alpha 255 and 0 alternate,
// colour bytes all 0.
TEST(DeinterlacePictures, BgraAlphaIsFilteredLikeColour) {
  Picture in(kBgra, 3, 4, 0);
  for (int r = 0; r < 4; ++r)
    for (int x = 0; x < 3; ++x) {
      uint8_t* pixel = in.planes[0].Row(r) + 4 * x;
      pixel[0] = pixel[1] = pixel[2] = 0;
      pixel[3] = r % 2 == 0 ? 255 : 0;
    }
  Picture out(kBgra, 3, 4, 0);
  out.Fill(0x33);
  BlendFieldsBgra(in.format, out.format, BlendRows);
  const uint8_t blended[] = {127, 126, 127, 127};  // 127+0; 63+0+63; 0+127+0; 0+127
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(out.planes[0].Row(r)[3], blended[r]) << "row " << r;
    EXPECT_EQ(out.planes[0].Row(r)[0], 0) << "row " << r;
  }
}

// A one-row planar picture has no chroma rows: only luma is copied and the chroma planes,
// here each given a row's worth of room, keep their sentinel.
TEST(DeinterlacePictures, OneRowPlanarTouchesNoChroma) {
  for (int method : {0, 1}) {
    Picture in(kI420, 6, 1, 2);
    std::mt19937 rng(TestSeed());
    in.FillRandom(rng);
    std::vector<uint8_t> chromaRoom(64, 0x5C);
    Picture out(kI420, 6, 1, 2);
    out.Fill(0x5C);
    out.format.plane[1] = chromaRoom.data();
    out.format.plane[2] = chromaRoom.data() + 32;
    if (method == 1) InterpolateFieldPlanar(in.format, out.format, AverageAlternateRows);
    else BlendFieldsPlanar(in.format, out.format, BlendRows);
    EXPECT_EQ(out.planes[0].ReadRows(), in.planes[0].ReadRows());
    EXPECT_EQ(chromaRoom, std::vector<uint8_t>(64, 0x5C));
  }
}

}  // namespace
