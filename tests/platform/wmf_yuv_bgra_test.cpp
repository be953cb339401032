// The reader's own planar 4:2:0 to BGRA rows: every vector form gives the plain form's bytes at
// every width, in buffers that end at a page boundary; and the plain form, with the factors
// worked out from a libswscale scaler, gives the bytes libswscale gives for every luma and
// chroma value, for the colour matrices and ranges decoded pictures come with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "cpu_features.h"
#include "guarded_buffer.h"
#include "test_seed.h"
#include "wmf_picture_scaler.h"
#include "wmf_swscale_factors.h"
#include "wmf_test_support.h"
#include "wmf_yuv_bgra_rows.h"

namespace {

// The context is allocated by libswscale and has to be released by its own function, not by
// delete.
struct ScalerDeleter {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;

// One draw in four gives an extreme. The others give 0 to 40000 less 20000, that is -20000 to
// 20000; the cast to int comes before the subtraction because the generator's result is unsigned
// and would wrap.
int16_t RandomFactor(std::mt19937& rng) {
  // Mostly factors of the size real matrices have, sometimes the extremes, so that every
  // saturation step is reached.
  switch (rng() % 4) {
    case 0: return static_cast<int16_t>(rng() % 2 ? 32767 : -32768);
    default: return static_cast<int16_t>(static_cast<int>(rng() % 40001) - 20000);
  }
}

TEST(WmfYuvBgraRows, EveryFormGivesThePlainFormsBytesAtEveryWidth) {
  std::mt19937 rng(TestSeed());
  const auto& family = wmf::YuvRowToBgraFamily();
  for (const auto& form : family.forms) {
    // All the required feature bits must be present; running a form without them could stop the
    // test with an illegal instruction.
    if ((ProcessorFeatures() & form.requiredFeatures) != form.requiredFeatures) continue;
    // Starts at the empty row and takes every width in turn, odd ones included, so each length of
    // leftover pixels after whole vectors is met.
    for (int width = 0; width <= 100; ++width) {
      for (int round = 0; round < 4; ++round) {
        wmf::YuvToRgbFactors factors;
        // Round 0 keeps the default-constructed factors; rounds 1 to 3 draw new ones.
        if (round > 0) {
          factors = {RandomFactor(rng), RandomFactor(rng), RandomFactor(rng), RandomFactor(rng),
                     RandomFactor(rng), RandomFactor(rng), RandomFactor(rng)};
        }
        // Rounded up, since the last pixel of an odd row still needs a chroma sample: width 5 uses
        // 3.
        const size_t chroma = static_cast<size_t>(width + 1) / 2;
        GuardedBuffer luma(static_cast<size_t>(width)), u(chroma), v(chroma);
        GuardedBuffer fromForm(4 * static_cast<size_t>(width)), fromPlain(4 * static_cast<size_t>(width));
        luma.FillRandom(rng);
        u.FillRandom(rng);
        v.FillRandom(rng);
        // The two targets start with different bytes, so a byte that both forms leave unwritten
        // makes the comparison fail instead of matching by accident.
        fromForm.Fill(0xA5);
        fromPlain.Fill(0x5A);
        form.form(luma.data(), u.data(), v.data(), fromForm.data(), width, factors);
        family.reference(luma.data(), u.data(), v.data(), fromPlain.data(), width, factors);
        ASSERT_TRUE(fromForm.Equals(fromPlain)) << form.name << " at width " << width << ", round " << round;
      }
    }
  }
}

// A planar 4:2:0 picture in which every (luma, U, V) triple occurs: each 2x2 block carries one
// (U, V) pair and four luma values, and 64 blocks of each pair carry all 256 luma values.
struct EveryValuePicture {
  // The size is exact: 2048 * 2048 blocks are 4194304, which is 65536 chroma pairs times 64
  // groups.
  static constexpr int kWidth = 4096, kHeight = 4096, kChromaWidth = kWidth / 2;
  std::vector<uint8_t> luma = std::vector<uint8_t>(size_t{kWidth} * kHeight);
  std::vector<uint8_t> u = std::vector<uint8_t>(size_t{kChromaWidth} * (kHeight / 2));
  std::vector<uint8_t> v = std::vector<uint8_t>(size_t{kChromaWidth} * (kHeight / 2));

  EveryValuePicture() {
    for (int blockRow = 0; blockRow < kHeight / 2; ++blockRow) {
      for (int blockColumn = 0; blockColumn < kChromaWidth; ++blockColumn) {
        const int block = blockRow * kChromaWidth + blockColumn;
        // The pair repeats every 65536 blocks, and the group counts the repeats from 0 to 63.
        // Block 131841 is 2 * 65536 + 769, so U is 1, V is 3 and its luma values are 8 to 11.
        const int pair = block % 65536, group = block / 65536;
        u[block] = static_cast<uint8_t>(pair & 255);
        v[block] = static_cast<uint8_t>(pair >> 8);
        for (int corner = 0; corner < 4; ++corner) {
          // Corners 0 and 1 are the upper two pixels of the block, 2 and 3 the lower two.
          const size_t row = size_t(2 * blockRow + corner / 2), column = size_t(2 * blockColumn + corner % 2);
          // The highest value is 4 * 63 + 3 = 255, so the cast loses nothing.
          luma[row * kWidth + column] = static_cast<uint8_t>(4 * group + corner);
        }
      }
    }
  }
};

struct ColourDetails {
  const char* name;
  int matrix;    // SWS_CS_*
  int fullRange;
};

TEST(WmfYuvBgraRows, GivesLibswscalesBytesForEveryValue) {
  static const EveryValuePicture picture;
  constexpr int width = EveryValuePicture::kWidth, height = EveryValuePicture::kHeight;
  const ColourDetails cases[] = {
      {"BT.601 limited (the default)", SWS_CS_DEFAULT, 0},
      {"BT.709 limited", SWS_CS_ITU709, 0},
      {"BT.601 full", SWS_CS_ITU601, 1},
  };
  std::vector<uint8_t> fromLibrary(size_t{width} * height * 3);
  std::vector<uint8_t> row(size_t{width} * 4);
  for (const ColourDetails& details : cases) {
    // Source and target sizes are equal, so only the colour conversion is compared and no resizing
    // enters into it.
    ScalerPtr scaler(sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGR24, SWS_BICUBIC,
                                    nullptr, nullptr, nullptr));
    ASSERT_TRUE(scaler);
    int *inverse = nullptr, *table = nullptr;
    int sourceFull = 0, targetFull = 0, brightness = 0, contrast = 0, saturation = 0;
    // The current settings are read first so that the call after it changes only the source matrix
    // and source range and hands the rest back as it was.
    sws_getColorspaceDetails(scaler.get(), &inverse, &sourceFull, &table, &targetFull, &brightness, &contrast,
                             &saturation);
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(details.matrix), details.fullRange, table, targetFull,
                             brightness, contrast, saturation);
    // Has to follow the change of colour details, because the factors are worked out from the
    // scaler's state.
    const std::optional<wmf::YuvToRgbFactors> factors = wmf::SwscaleYuvToRgbFactors(scaler.get());
    ASSERT_TRUE(factors) << details.name;

    const uint8_t* planes[4] = {picture.luma.data(), picture.u.data(), picture.v.data(), nullptr};
    const int strides[4] = {width, width / 2, width / 2, 0};
    uint8_t* targets[4] = {fromLibrary.data(), nullptr, nullptr, nullptr};
    const int targetStrides[4] = {width * 3, 0, 0, 0};
    ASSERT_EQ(sws_scale(scaler.get(), planes, strides, 0, height, targets, targetStrides), height);

    // May be null where no vector form is available; the loop then checks the plain form alone.
    const wmf::YuvRowToBgraKernel vector = wmf::SelectedVectorYuvRowToBgra();
    for (const wmf::YuvRowToBgraKernel kernel : {wmf::YuvRowToBgraFamily().reference, vector}) {
      if (!kernel) continue;
      const char* formName = kernel == vector ? "vector form" : "plain form";
      for (int y = 0; y < height; ++y) {
        // Two luma rows share one chroma row: y = 6 and y = 7 both read chroma row 3.
        const size_t chromaRow = size_t(y / 2) * (width / 2);
        kernel(picture.luma.data() + size_t(y) * width, picture.u.data() + chromaRow, picture.v.data() + chromaRow,
               row.data(), width, *factors);
        const uint8_t* expected = fromLibrary.data() + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
          // The library's picture has 3 bytes per pixel and the kernel's row 4, hence the two
          // offsets. The fourth byte has no counterpart and must be 0.
          if (std::memcmp(row.data() + 4 * x, expected + 3 * x, 3) != 0 || row[4 * x + 3] != 0) {
            // Ends the test at the first wrong pixel, naming its inputs and both results, rather
            // than reporting up to 16 million of them.
            FAIL() << details.name << ", " << formName << ": pixel (" << x << ", " << y << ") Y "
                   << int(picture.luma[size_t(y) * width + x]) << " U " << int(picture.u[chromaRow + x / 2]) << " V "
                   << int(picture.v[chromaRow + x / 2]) << " gives " << int(row[4 * x]) << "," << int(row[4 * x + 1])
                   << "," << int(row[4 * x + 2]) << ", libswscale " << int(expected[3 * x]) << ","
                   << int(expected[3 * x + 1]) << "," << int(expected[3 * x + 2]);
          }
        }
      }
    }
  }
}

// The scaler writes 32-bit pixels itself only where a vector form runs and the picture is one
// libswscale's unscaled routine serves; what it writes is its 24-bit picture widened, bottom
// row first. With the vector forms masked off, every picture goes through libswscale.
TEST(WmfYuvBgraRows, TheScalerWritesItsOwnPictureWidenedWhereItCan) {
  std::mt19937 rng(TestSeed());
  const struct {
    int width, height;
    bool served;  // by libswscale's unscaled routine
  } sizes[] = {{64, 32, true}, {72, 18, true}, {66, 32, false}, {64, 31, false}};
  for (const bool masked : {false, true}) {
    // Must be in place before the scaler is built and the vector form is looked up below, so that
    // both see the same features.
    const ScopedFeatureMask mask(masked ? 0 : -1);
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + (masked ? ", masked" : ""));
      wmf::FramePtr frame(av_frame_alloc());
      ASSERT_TRUE(frame);
      frame->format = AV_PIX_FMT_YUV420P;
      frame->width = size.width;
      frame->height = size.height;
      // Needs the format, width and height set above. The library may make linesize larger than
      // the row, so the loops below step by linesize and fill the padding too.
      ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
      for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? size.height : (size.height + 1) / 2;
        for (int row = 0; row < rows; ++row)
          for (int column = 0; column < frame->linesize[plane]; ++column)
            frame->data[plane][static_cast<size_t>(row) * frame->linesize[plane] + column] = static_cast<uint8_t>(rng());
      }
      wmf::PictureScaler scaler(size.width, size.height, nullptr);
      // Three conditions have to hold together: a size the unscaled routine takes, features not
      // masked, and a vector form on this machine. On a processor without one, every case expects
      // a refusal.
      const bool expected = size.served && !masked && wmf::SelectedVectorYuvRowToBgra() != nullptr;
      EXPECT_EQ(scaler.ConvertsToBgra(*frame), expected);
      const ptrdiff_t stride = 4 * static_cast<ptrdiff_t>(size.width);
      // The 0xEE fill shows later whether a refused conversion touched the buffer.
      std::vector<uint8_t> pixels(static_cast<size_t>(stride) * size.height, 0xEE);
      // A stride one byte short of a row and a null target are refused even for sizes that are
      // served. Both calls come before the real one, so a stray write would still be seen in the
      // unserved cases.
      EXPECT_FALSE(scaler.ConvertToBgra(*frame, pixels.data(), stride - 1));
      EXPECT_FALSE(scaler.ConvertToBgra(*frame, nullptr, stride));
      ASSERT_EQ(scaler.ConvertToBgra(*frame, pixels.data(), stride), expected);
      if (!expected) {
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t byte) { return byte == 0xEE; }));
        continue;
      }
      std::vector<uint8_t> bytes;
      // The 24-bit path converts the same frame with the same scaler; once widened it must equal
      // the direct output in every byte, the fourth byte of each pixel and the row order included.
      ASSERT_TRUE(scaler.Convert(*frame, bytes));
      ASSERT_TRUE(wmf_test::Widened(bytes.data(), size.width, size.height) == pixels);
    }
  }
}

}  // namespace
