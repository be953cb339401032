// Every form of every blit family against the family's reference, over the kernel tables: all
// widths 1..67, unaligned starts, one to four rows, top-down and flipped. Forms that the
// blits' rules let differ (the MMX dither) are held to a model of their own rule instead.
#include <functional>
#include <map>
#include <string>

#include "forms_harness.h"
#include "pixel_blits.h"

namespace {

using rowops::BlitKernel;
using namespace rowops_test;

// The MMX dither's rule: thresholds from bits 0 and 2 of the column, 5-bit channels weighed by
// 241, and the last width mod 4 pixels of each row truncated, not dithered.
void MmxDitherModel(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                    int32_t height, bool greenSixBits) {
  uint32_t rowValue = 0;
  for (int32_t row = 0; row < height; ++row, dst += dstStride, src += srcStride) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* pixel = src + 4 * x;
      const bool dithered = x < width - width % 4;
      const uint32_t threshold = dithered ? rowValue ^ ((x & 1) ? 8u : 0u) ^ ((x & 4) ? 2u : 0u) : 0;
      const uint32_t blue = dithered ? (241 * pixel[0] + 128 * threshold) >> 11 : pixel[0] >> 3;
      const uint32_t red = dithered ? (241 * pixel[2] + 128 * threshold) >> 11 : pixel[2] >> 3;
      uint16_t word;
      if (greenSixBits) {
        const uint32_t green = dithered ? (249 * pixel[1] + 64 * threshold) >> 10 : pixel[1] >> 2;
        word = static_cast<uint16_t>((red << 11) | (green << 5) | blue);
      } else {
        const uint32_t green = dithered ? (241 * pixel[1] + 128 * threshold) >> 11 : pixel[1] >> 3;
        word = static_cast<uint16_t>((red << 10) | (green << 5) | blue);
      }
      std::memcpy(dst + 2 * x, &word, 2);
    }
    rowValue ^= ((height - row) & 1) ? 15u : 12u;
  }
}

void Mmx555DitherModel(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                       int32_t height) {
  MmxDitherModel(dst, dstStride, src, srcStride, width, height, false);
}
void Mmx565DitherModel(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                       int32_t height) {
  MmxDitherModel(dst, dstStride, src, srcStride, width, height, true);
}

// The forms whose expected bytes come from a model rather than the family's reference.
BlitKernel ExpectedKernel(const rowops::BlitFamilyInfo& info, const std::string& formName) {
  static const std::map<std::string, BlitKernel> models = {
      {"BgraToRgb555Dither/mmx", Mmx555DitherModel},
      {"BgraToRgb565Dither/mmx", Mmx565DitherModel},
  };
  const auto model = models.find(std::string(info.family->name) + "/" + formName);
  return model != models.end() ? model->second : info.family->reference;
}

// A rectangle of `height` rows of `rowBytes`, tight, in one exact-length allocation; with
// `flipped` the walk starts at the last row with a negative stride.
struct Rectangle {
  Rectangle(int32_t rowBytes, int32_t height, int misalignment, bool flipped)
      : row(static_cast<size_t>(rowBytes) * height, misalignment),
        stride(flipped ? -rowBytes : rowBytes),
        first(row.data() + (flipped ? static_cast<size_t>(rowBytes) * (height - 1) : 0)) {}
  TestRow row;
  int32_t stride;
  uint8_t* first;
};

TEST(BlitForms, EveryFormMatchesItsReferenceOrItsRule) {
  for (const rowops::BlitFamilyInfo& info : rowops::kBlitFamilies) {
    for (const auto& form : info.family->forms) {
      if (!ProcessorRuns(form.requiredFeatures)) continue;
      const BlitKernel expectedKernel = ExpectedKernel(info, form.name);
      for (int32_t width = 1; width <= kWidestRow; ++width) {
        for (int misalignment : kMisalignments) {
          for (int32_t height : {1, 3, 4}) {
            const bool flipped = height == 3;
            SCOPED_TRACE(testing::Message() << info.family->name << "/" << form.name << " width " << width
                                            << " misalignment " << misalignment << " height " << height);
            Rectangle src(width * info.srcBytesPerPixel, height, misalignment, flipped);
            src.row.FillRandom(Random());
            Rectangle expected(width * info.dstBytesPerPixel, height, misalignment, flipped);
            Rectangle actual(width * info.dstBytesPerPixel, height, misalignment, flipped);
            expected.row.Fill(0xA5);
            actual.row.Fill(0xA5);
            expectedKernel(expected.first, expected.stride, src.first, src.stride, width, height);
            form.form(actual.first, actual.stride, src.first, src.stride, width, height);
            ASSERT_EQ(actual.row.Bytes(), expected.row.Bytes());
          }
        }
      }
    }
  }
}

// A zero width or height converts nothing, in every form.
TEST(BlitForms, EmptyRectanglesWriteNothing) {
  TestRow src(64), dst(64);
  src.FillRandom(Random());
  dst.Fill(0x3C);
  for (const rowops::BlitFamilyInfo& info : rowops::kBlitFamilies) {
    for (const auto& form : info.family->forms) {
      if (!ProcessorRuns(form.requiredFeatures)) continue;
      form.form(dst.data(), 16, src.data(), 16, 0, 3);
      form.form(dst.data(), 16, src.data(), 16, 3, 0);
      ASSERT_EQ(dst.Bytes(), std::vector<uint8_t>(64, 0x3C)) << info.family->name << "/" << form.name;
    }
  }
}

TEST(BlitForms, PaletteBlitsStayInTheirRows) {
  std::vector<uint8_t> palette(1024);
  for (uint8_t& entry : palette) entry = static_cast<uint8_t>(Random()());
  for (const rowops::PaletteBlitFamilyInfo& info : rowops::kPaletteBlitFamilies) {
    for (int32_t width = 1; width <= kWidestRow; ++width) {
      SCOPED_TRACE(testing::Message() << info.family->name << " width " << width);
      TestRow src(width * 2);
      src.FillRandom(Random());
      TestRow dst(static_cast<size_t>(width) * 2 * info.dstBytesPerPixel, 1);
      info.family->reference(dst.data(), width * info.dstBytesPerPixel, src.data(), width, width, 2, palette.data());
      for (int32_t x = 0; x < 2 * width; ++x) {
        const uint8_t* entry = &palette[4 * src[x]];
        const uint8_t* out = dst.data() + x * info.dstBytesPerPixel;
        if (info.dstBytesPerPixel == 2) {
          ASSERT_EQ(out[0] | (out[1] << 8), ((entry[2] >> 3) << 10) | ((entry[1] >> 3) << 5) | (entry[0] >> 3));
        } else {
          ASSERT_EQ(0, std::memcmp(out, entry, info.dstBytesPerPixel));
        }
      }
    }
  }
}

}  // namespace
