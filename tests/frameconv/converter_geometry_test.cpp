// Settings, aspect fitting and scale factors worked out by ApllySettings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frameconv/frame_converter.h"

using namespace frameconv;

namespace {

// Checks what CFrameConverter works out from its settings before a picture is converted: the tests
// write its public fields, call ApllySettings and read the results back from the same object. The
// fitting table goes through Configure, which takes one Side for the source and one for the
// target, while the other tests set fields directly. The last tests follow the life of the work
// pictures: converting before settings are applied, freeing twice, and a size the heap refuses.
// Fields that a test does not set keep their constructed values.
struct Side {
  int32_t width, height, aspectX, aspectY;
};

// Nothing is computed here, so ApllySettings has to follow before factors are read. Colour spaces
// and strides are not touched.
void Configure(CFrameConverter& c, Side source, Side target, int32_t cropScale) {
  c.sourceFormat.width = source.width;
  c.sourceFormat.height = source.height;
  c.sourceFormat.aspectX = source.aspectX;
  c.sourceFormat.aspectY = source.aspectY;
  c.targetFormat.width = target.width;
  c.targetFormat.height = target.height;
  c.targetFormat.aspectX = target.aspectX;
  c.targetFormat.aspectY = target.aspectY;
  c.cropScale = cropScale;
}

TEST(ConverterGeometry, ConstructionValues) {
  CFrameConverter c;
  EXPECT_EQ(c.interpolationCodes[0], 1);
  EXPECT_EQ(c.interpolationCodes[3], 8);
  EXPECT_TRUE(c.autoStrides);
  EXPECT_EQ(c.cropScale, 0);
  EXPECT_EQ(c.resizingMode, 0);
  EXPECT_EQ(c.borderGray, 0);
  EXPECT_FALSE(c.deinterlace);
  // The literal lies above the int32_t maximum; the cast gives it the signed form in which the
  // field holds it.
  EXPECT_EQ(c.sourceFormat.colorSpace, static_cast<int32_t>(0x80000040u));
  EXPECT_EQ(c.targetFormat.width, 320);
  EXPECT_EQ(c.work1.plane[0], nullptr);
}

TEST(ConverterGeometry, FittingFactors) {
  // fillBorder can be true with no margin to fill, as in the rows of equal shape; it is false for
  // a full crop and for a stretch. With aspectX 0 the crop scale is kept as given, even 250,
  // whereas with fitting on a value outside 0 to 100 is stored as 0.
  struct Case {
    const char* name;
    Side source, target;
    int32_t cropScale;
    double xFactor, yFactor;
    bool fillBorder, scaleNeeded;
    int32_t storedCropScale;
  };
  // In the first row the height limits the fit: 360 / 240 = 1.5, so the picture is 480 wide inside
  // 640. Crop 100 fills the width, 640 / 320 = 2.0, and crop 50 lies midway at 1.75. For 16:9 into
  // 4:3 the picture gets 320 x 9 / 16 = 180 rows, and 180 / 576 = 0.3125.
  const Case cases[] = {
      {"letterbox 4:3 into 16:9", {320, 240, 4, 3}, {640, 360, 16, 9}, 0, 1.5, 1.5, true, true, 0},
      {"crop 4:3 into 16:9", {320, 240, 4, 3}, {640, 360, 16, 9}, 100, 2.0, 2.0, false, true, 100},
      {"half way", {320, 240, 4, 3}, {640, 360, 16, 9}, 50, 1.75, 1.75, true, true, 50},
      {"16:9 into 4:3", {720, 576, 16, 9}, {320, 240, 4, 3}, 0, 320.0 / 720, 0.3125, true, true, 0},
      {"same size and aspect", {320, 240, 4, 3}, {320, 240, 4, 3}, 0, 1.0, 1.0, true, false, 0},
      {"square pixels into 16:9", {320, 240, 320, 240}, {320, 240, 16, 9}, 0, 0.75, 1.0, true, true, 0},
      {"fitting off stretches", {320, 240, 0, 1}, {640, 480, 0, 1}, 250, 2.0, 2.0, false, true, 250},
      {"negative crop becomes 0", {320, 240, 4, 3}, {640, 360, 16, 9}, -5, 1.5, 1.5, true, true, 0},
      {"crop above 100 becomes 0", {320, 240, 4, 3}, {640, 360, 16, 9}, 101, 1.5, 1.5, true, true, 0},
      // Hfit equal to Hd takes the second branch; both give the same factors here.
      {"exact fit", {320, 240, 4, 3}, {640, 480, 4, 3}, 30, 2.0, 2.0, true, true, 30},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CFrameConverter c;
    Configure(c, k.source, k.target, k.cropScale);
    c.ApllySettings();
    EXPECT_DOUBLE_EQ(c.targetFormat.xFactor, k.xFactor);
    EXPECT_DOUBLE_EQ(c.targetFormat.yFactor, k.yFactor);
    EXPECT_EQ(c.fillBorder, k.fillBorder);
    EXPECT_EQ(c.scaleNeeded, k.scaleNeeded);
    EXPECT_EQ(c.cropScale, k.storedCropScale);
    EXPECT_EQ(c.sourceFormat.xFactor, 1.0);
  }
}

// Corrections are written back into the fields. A bad resizingMode becomes 1, not the constructed
// 0, while a bad deinterlaceMethod becomes 0.
TEST(ConverterGeometry, SettingsOutOfRangeAreCorrected) {
  CFrameConverter c;
  c.resizingMode = 7;
  c.deinterlaceMethod = 2;
  c.ApllySettings();
  EXPECT_EQ(c.resizingMode, 1);
  EXPECT_EQ(c.deinterlaceMethod, 0);
  c.resizingMode = -1;
  c.deinterlaceMethod = 1;
  c.ApllySettings();
  EXPECT_EQ(c.resizingMode, 1);
  EXPECT_EQ(c.deinterlaceMethod, 1);
}

// verticalFlip depends on the two orientations differing, not on either flag alone, and the stored
// layout codes have the flag removed.
TEST(ConverterGeometry, OrientationAndLayoutCodes) {
  CFrameConverter c;
  c.sourceFormat.colorSpace = ColorSpace::I420;
  c.targetFormat.colorSpace = BottomUpFlag | ColorSpace::BGRA;
  c.ApllySettings();
  EXPECT_EQ(c.sourceSpace, ColorSpace::I420);
  EXPECT_EQ(c.targetSpace, ColorSpace::BGRA);
  EXPECT_TRUE(c.verticalFlip);
  c.sourceFormat.colorSpace = BottomUpFlag | ColorSpace::I420;
  c.ApllySettings();
  EXPECT_FALSE(c.verticalFlip);
}

TEST(ConverterGeometry, StridesWrittenByTheOwnerSurvive) {
  CFrameConverter c;
  c.autoStrides = false;
  c.sourceFormat.colorSpace = BottomUpFlag | ColorSpace::BGR;
  c.sourceFormat.width = 321;
  c.sourceFormat.height = 241;
  c.sourceFormat.stride[0] = 964;  // rows padded to 4 bytes
  c.targetFormat.colorSpace = ColorSpace::I420;
  c.targetFormat.width = 640;
  c.targetFormat.height = 480;
  c.targetFormat.stride[0] = 648;
  c.targetFormat.stride[1] = c.targetFormat.stride[2] = 328;
  c.ApllySettings();
  EXPECT_EQ(c.sourceFormat.stride[0], 964);
  EXPECT_EQ(c.targetFormat.stride[0], 648);
  EXPECT_EQ(c.targetFormat.stride[1], 328);
  // The work picture of this pipeline is at source size in the target's code, tight.
  ASSERT_NE(c.work1.plane[0], nullptr);
  // A tight I420 row at width 321 has 321 luma bytes and 321 / 2 = 160 chroma bytes; the owner's
  // padding is not inherited.
  EXPECT_EQ(c.work1.stride[0], 321);
  EXPECT_EQ(c.work1.stride[1], 160);

  // Turning autoStrides on lets the next ApllySettings overwrite the owner's values: 321 x 3 = 963
  // replaces 964.
  c.autoStrides = true;
  c.ApllySettings();
  EXPECT_EQ(c.sourceFormat.stride[0], 963);
  EXPECT_EQ(c.targetFormat.stride[0], 640);
}

TEST(ConverterGeometry, ConvertBeforeApplyThrowsAndWritesNothing) {
  CFrameConverter c;
  uint8_t source[320 * 240 * 4] = {};
  static uint8_t target[320 * 240 * 4];
  std::memset(target, 0x5A, sizeof target);
  try {
    c.ConvertFrame(source, target);
    // FAIL returns from the test, so the pattern check below runs only after the exception was
    // caught.
    FAIL() << "no exception";
  } catch (const char* message) {
    EXPECT_EQ(std::string(message), "Method 'ApllySettings' must be called\n");
  }
  for (uint8_t b : target) ASSERT_EQ(b, 0x5A);
}

TEST(ConverterGeometry, BuffersFreedAndRemade) {
  CFrameConverter c;
  c.targetFormat.width = 640;
  c.targetFormat.colorSpace = ColorSpace::BGR;  // BGRA into BGR with scaling needs W1
  c.ApllySettings();
  ASSERT_NE(c.work1.plane[0], nullptr);
  c.ApllySettings();  // frees and remakes without leaking (checked by the sanitizer build)
  ASSERT_NE(c.work1.plane[0], nullptr);
  c.FreeBuffers();
  EXPECT_EQ(c.work1.plane[0], nullptr);
  c.FreeBuffers();
  EXPECT_EQ(c.work1.plane[0], nullptr);
}

// Unlike a missing ApllySettings, a failed allocation is not reported by an exception: the work
// pictures stay null and ConvertFrame returns without writing.
TEST(ConverterGeometry, WorkBufferThatCannotBeAllocatedLeavesTargetUntouched) {
  CFrameConverter c;
  c.deinterlace = true;
  // 40 GB work pictures: the heap refuses them.
  c.sourceFormat.width = 100000;
  // The byte count, 4 x 10^10, does not fit in 32 bits; a wrapped size would ask for about 1.3 GB
  // and might be granted.
  c.sourceFormat.height = 100000;
  c.targetFormat.width = 64;
  c.targetFormat.height = 64;
  c.targetFormat.colorSpace = ColorSpace::BGR;
  c.ApllySettings();
  EXPECT_EQ(c.work1.plane[0], nullptr);
  EXPECT_EQ(c.work2.plane[0], nullptr);
  // Sixteen bytes are enough only because ConvertFrame must give up before it reads the picture.
  uint8_t source[16] = {};
  uint8_t target[64 * 64 * 3];
  std::memset(target, 0x33, sizeof target);
  c.ConvertFrame(source, target);
  for (uint8_t b : target) ASSERT_EQ(b, 0x33);
}

}  // namespace
