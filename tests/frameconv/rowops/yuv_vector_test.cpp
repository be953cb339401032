// The vector YUV rows' worked examples: studio white at 253, the rounding term of the packed
// members, the fourth bytes, the embedded picture, and the whole-picture form against the row
// pairs of the MMX form.
#include <mmintrin.h>

#include "forms_harness.h"
#include "embedded_picture.h"
#include "yuv_rows.h"

namespace {

using namespace rowops_test;

// Every vector form of the families whose names the filter accepts.
template <typename Kernel, typename Accept, typename Check>
void ForEachVectorForm(std::span<const frameconv::KernelFamily<Kernel>> families, Accept accept, Check check) {
  for (const auto& family : families) {
    if (!accept(std::string(family.name))) continue;
    for (const auto& form : family.forms) {
      if (std::string(form.name) == "table" || !ProcessorRuns(form.requiredFeatures)) continue;
      SCOPED_TRACE(testing::Message() << family.name << "/" << form.name);
      check(std::string(family.name), form.form);
    }
  }
}

bool IsFull(const std::string& name) { return name.find("Full") != std::string::npos; }
int BytesPerPixelOf(const std::string& name) {
  return name.find("Rgb555") != std::string::npos ? 2 : name.find("Bgra") != std::string::npos ? 4 : 3;
}

// Blue, green, red, fourth of the first pixel (RGB555 levels widened by << 3, fourth 0).
std::array<int, 4> FirstPixel(const uint8_t* out, int bytesPerPixel) {
  if (bytesPerPixel == 2) {
    const int word = out[0] | out[1] << 8;
    return {(word & 31) << 3, ((word >> 5) & 31) << 3, ((word >> 10) & 31) << 3, 0};
  }
  return {out[0], out[1], out[2], bytesPerPixel == 4 ? out[3] : 0};
}

struct Case {
  uint8_t y, u, v;
  bool full;
  int blue;  // every channel's value, unless onlyBlue
  bool onlyBlue;
  int packedBlue;  // the packed members' blue where it differs (rounding term)
};

TEST(YuvVector, WorkedColours) {
  const Case cases[] = {
      {235, 128, 128, false, 253, false, 253}, {126, 128, 128, false, 127, false, 127},
      {16, 128, 128, false, 0, false, 0},      {255, 128, 128, true, 255, false, 255},
      {0, 128, 128, true, 0, false, 0},        {41, 240, 110, false, 254, true, 255},
      // The studio blue sum passes 32767 here; the lanes saturate, so it stays at the top.
      {255, 255, 128, false, 255, true, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Y " << int(c.y) << " U " << int(c.u) << " V " << int(c.v));
    auto expectChannels = [&](const std::array<int, 4>& pixel, int blue, int bytesPerPixel) {
      const int step = bytesPerPixel == 2 ? 0xF8 : 0xFF;
      EXPECT_EQ(pixel[0], blue & step);
      if (!c.onlyBlue) {
        EXPECT_EQ(pixel[1], blue & step);
        EXPECT_EQ(pixel[2], blue & step);
      }
    };
    ForEachVectorForm(rowops::kPackedYuvFamilies, [&](const std::string& name) { return IsFull(name) == c.full; },
                      [&](const std::string& name, rowops::PackedYuvKernel kernel) {
                        const uint8_t src[4] = {c.y, c.u, c.y, c.v};
                        uint8_t out[8] = {};
                        kernel(out, src, 1, 1, 0, 0);
                        expectChannels(FirstPixel(out, BytesPerPixelOf(name)), c.packedBlue, BytesPerPixelOf(name));
                      });
    if (c.full) continue;
    ForEachVectorForm(rowops::kPlanarYuvFamilies, [](const std::string&) { return true; },
                      [&](const std::string& name, rowops::PlanarYuvKernel kernel) {
                        const uint8_t luma[8] = {c.y, c.y, c.y, c.y, c.y, c.y, c.y, c.y};
                        const uint8_t u[4] = {c.u, c.u, c.u, c.u}, v[4] = {c.v, c.v, c.v, c.v};
                        uint8_t out0[32], out1[32];
                        kernel(out0, out1, luma, luma, u, v, 4);
                        _mm_empty();
                        const std::array<int, 4> pixel = FirstPixel(out0, BytesPerPixelOf(name));
                        expectChannels(pixel, c.blue, BytesPerPixelOf(name));
                        if (BytesPerPixelOf(name) == 4) {
                          EXPECT_EQ(pixel[3], pixel[1]);  // the fourth byte holds green
                        }
                      });
  }
}

TEST(YuvVector, PackedFourthBytesAndWhite555) {
  const uint8_t src[8] = {235, 128, 16, 128, 77, 128, 200, 128};
  uint8_t out[16];
  rowops::YuyvToBgraMmx(out, src, 2, 1, 0, 0);
  EXPECT_EQ(out[3], 253);
  EXPECT_EQ(out[7], 0);
  rowops::YuyvToBgraFullMmx(out, src, 2, 1, 0, 0);
  for (int pixel = 0; pixel < 4; ++pixel) EXPECT_EQ(out[4 * pixel + 3], src[2 * pixel]);
  uint16_t words[2];
  rowops::YuyvToRgb555Mmx(reinterpret_cast<uint8_t*>(words), src, 1, 1, 0, 0);
  EXPECT_EQ(words[0], 0x7FFF);
}

TEST(YuvVector, NullSourceUnpacksTheEmbeddedPicture) {
  TestRow picture(rowops::kEmbeddedPictureBytes);
  picture.Fill(0xFF);
  rowops::YuyvToBgraFullMmx(picture.data(), nullptr, 0, 0, 0, 0);
  for (int32_t index = 0; index < rowops::kEmbeddedPictureBytes; ++index) {
    ASSERT_EQ(picture[index], rowops::EmbeddedPictureValue(index % 128, index / 128)) << index;
  }
  EXPECT_LT(rowops::EmbeddedPicturePacked().size, rowops::kEmbeddedPictureBytes / 2);
}

// The studio block gives each row pair the bytes of PlanarRowsToBgrMmx; the block's steps
// move the rows, its scratch word gets -pairs and rowPairs is counted down to 0.
TEST(YuvVector, WholePictureFormMatchesTheRowPairs) {
  if (!ProcessorRuns(CpuFlag::SSE2)) GTEST_SKIP();
  for (int32_t pairs : {4, 8, 5, 1}) {
    SCOPED_TRACE(testing::Message() << "pairs " << pairs);
    const int32_t rowPairs = 3, width = 2 * pairs, lumaStride = width + 3, chromaStride = pairs + 1;
    const int32_t dstStride = 3 * width + 5;
    std::vector<uint8_t> y(static_cast<size_t>(lumaStride) * 2 * rowPairs), u(static_cast<size_t>(chromaStride) * rowPairs),
        v(u.size());
    for (auto* plane : {&y, &u, &v}) {
      for (uint8_t& byte : *plane) byte = static_cast<uint8_t>(Random()());
    }
    TestRow actual(static_cast<size_t>(dstStride) * (2 * rowPairs - 1) + 3 * width);
    actual.Fill(0x11);
    std::vector<uint8_t> expected(actual.Bytes());
    for (int32_t pair = 0; pair < rowPairs; ++pair) {
      rowops::PlanarRowsToBgrMmx(&expected[2 * pair * dstStride], &expected[(2 * pair + 1) * dstStride],
                                 &y[2 * pair * lumaStride], &y[(2 * pair + 1) * lumaStride], &u[pair * chromaStride],
                                 &v[pair * chromaStride], pairs);
    }
    rowops::PlanarPictureBlock block = rowops::kStudioPlanarPictureBlock;
    block.dstGap = 2 * dstStride - 3 * width;
    block.lumaStep = 2 * lumaStride;
    block.chromaStep = chromaStride;
    block.rowPairs = rowPairs;
    rowops::PlanarPictureToBgrSse2(actual.data(), actual.data() + dstStride, y.data(), y.data() + lumaStride, u.data(),
                                   v.data(), pairs, &block);
    _mm_empty();
    EXPECT_EQ(actual.Bytes(), expected);
    EXPECT_EQ(block.scratch, -pairs);
    EXPECT_EQ(block.rowPairs, 0);
    // A block with no row pairs left converts nothing.
    const std::vector<uint8_t> before = actual.Bytes();
    rowops::PlanarPictureToBgrSse2(actual.data(), actual.data() + dstStride, y.data(), y.data() + lumaStride, u.data(),
                                   v.data(), pairs, &block);
    _mm_empty();
    EXPECT_EQ(actual.Bytes(), before);
  }
}

}  // namespace
