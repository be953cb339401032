/*
 * Pins how a frame record gets its row strides, plane pointers and owned memory from its colour
 * code and size. Most tests start from a default record with code and size replaced, then derive
 * strides before binding a buffer, since plane addresses depend on both. The odd size 321x241
 * makes each rounding visible in the expected numbers. Work buffers are then allocated from a
 * pattern record, released, and refused for bad input.
 */
#include "frameconv/frame_format.h"

#include <gtest/gtest.h>

using namespace frameconv;

namespace {

FrameFormat Format(int32_t code, int32_t width, int32_t height) {
  FrameFormat f = DefaultFrameFormat();
  f.colorSpace = code;
  f.width = width;
  f.height = height;
  return f;
}

TEST(FrameFormat, DefaultRecord) {
  const FrameFormat f = DefaultFrameFormat();
  EXPECT_EQ(f.colorSpace, static_cast<int32_t>(0x80000040u));
  EXPECT_EQ(f.aspectX, 0);
  EXPECT_EQ(f.aspectY, 1);
  EXPECT_EQ(f.width, 320);
  EXPECT_EQ(f.height, 240);
  EXPECT_EQ(f.xFactor, 1.0);
  EXPECT_EQ(f.plane[0], nullptr);
  EXPECT_EQ(f.stride[0], 0);
}

TEST(FrameFormat, BytesPerPixelAndDefaultStrides) {
  // Codes are unsigned here so that values with the top bit set, such as 0x80000002, fit the
  // braces without narrowing; the cast to int32_t comes later.
  struct Case {
    uint32_t code;
    int32_t bytesPerPixel;
    int32_t stride0, stride1, stride2;  // at width 321; -1: unchanged
  };
  // Planar codes expect 321 for luma and 321 / 2 = 160 for chroma, packed ones width times bytes
  // per pixel, e.g. 321 * 3 = 963. The last two codes are unknown: they report 4 bytes per pixel,
  // yet no stride is written.
  const Case cases[] = {
      {2, 2, 321, 160, 160},           {4, 2, 321, 160, 160},    {0x80000002u, 2, 321, 160, 160},
      {8, 2, 642, -1, -1},             {16, 2, 642, -1, -1},     {32, 2, 642, -1, -1},
      {64, 4, 1284, -1, -1},           {0x80000040u, 4, 1284, -1, -1},
      {128, 4, 1284, -1, -1},          {256, 4, 1284, -1, -1},   {512, 3, 963, -1, -1},
      {0x80000200u, 3, 963, -1, -1},   {1024, 2, 642, -1, -1},   {2048, 2, 642, -1, -1},
      {0x8000, 4, 1284, -1, -1},       {0x4000, 4, -1, -1, -1},  {0, 4, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
    FrameFormat f = Format(static_cast<int32_t>(c.code), 321, 241);
    // The -1 marks tell a stride left alone from one set to 0.
    f.stride[0] = f.stride[1] = f.stride[2] = f.stride[3] = -1;
    EXPECT_EQ(BytesPerPixel(f), c.bytesPerPixel);
    SetDefaultStrides(f);
    EXPECT_EQ(f.stride[0], c.stride0);
    EXPECT_EQ(f.stride[1], c.stride1);
    EXPECT_EQ(f.stride[2], c.stride2);
    EXPECT_EQ(f.stride[3], -1);
  }
}

TEST(FrameFormat, PlanarBindingByRole) {
  alignas(16) static uint8_t buffer[200000];
  FrameFormat i420 = Format(ColorSpace::I420, 321, 241);
  SetDefaultStrides(i420);
  AttachBuffer(i420, buffer);
  FrameFormat yv12 = Format(ColorSpace::YV12, 321, 241);
  SetDefaultStrides(yv12);
  AttachBuffer(yv12, buffer);

  EXPECT_EQ(i420.plane[0], buffer);
  EXPECT_EQ(yv12.plane[0], buffer);
  EXPECT_EQ(i420.plane[1], buffer + 321 * 241);                   // U right after luma
  // The product is halved, not the height: 160 * 241 / 2 = 19280, whereas 160 * 120 would give
  // 19200.
  EXPECT_EQ(i420.plane[2], buffer + 321 * 241 + (160 * 241) / 2);
  EXPECT_EQ(yv12.plane[2], buffer + 321 * 241);                   // V right after luma
  EXPECT_EQ(yv12.plane[1], buffer + 321 * 241 + (160 * 241) / 2);
  // 77361 luma bytes plus twice 19280 make 115921.
  EXPECT_EQ(PictureBufferSize(i420), 115921);
}

TEST(FrameFormat, PackedAndUnknownBinding) {
  uint8_t buffer[16];
  uint8_t other[1];
  FrameFormat bgr = Format(ColorSpace::BGR, 2, 2);
  // A preset pointer shows that binding a packed format leaves the other planes untouched.
  bgr.plane[1] = other;
  AttachBuffer(bgr, buffer);
  EXPECT_EQ(bgr.plane[0], buffer);
  EXPECT_EQ(bgr.plane[1], other);

  FrameFormat unknown = Format(0x4000, 2, 2);
  AttachBuffer(unknown, buffer);
  EXPECT_EQ(unknown.plane[0], nullptr);
}

TEST(FrameFormat, WorkBufferCopiesPatternWithTightStrides) {
  FrameFormat pattern = Format(ColorSpace::BGR, 321, 241);
  pattern.stride[0] = 1000;  // padded rows of the pattern do not carry over
  pattern.aspectX = 4;
  pattern.aspectY = 3;
  pattern.xFactor = 1.5;
  FrameFormat work{};
  ASSERT_TRUE(AllocateWorkBuffer(work, pattern, BottomUpFlag | ColorSpace::I420));
  EXPECT_EQ(work.colorSpace, BottomUpFlag | ColorSpace::I420);
  EXPECT_EQ(work.stride[0], 321);
  EXPECT_EQ(work.stride[1], 160);
  EXPECT_EQ(work.aspectX, 4);
  EXPECT_EQ(work.xFactor, 1.5);
  // Must be fatal, because the test writes through this pointer below.
  ASSERT_NE(work.plane[0], nullptr);
  EXPECT_EQ(work.plane[1], work.plane[0] + 321 * 241);
  work.plane[0][115920] = 1;  // the last byte belongs to the buffer (checked by the sanitizer)
  FreeWorkBuffer(work);
  EXPECT_EQ(work.plane[0], nullptr);
  // This pointer now refers to freed memory, so it may be compared with null but not read through.
  EXPECT_NE(work.plane[1], nullptr);  // only plane[0] is cleared
}

TEST(FrameFormat, WorkBufferRefusesUnknownCodesAndEmptyPictures) {
  uint8_t callerBuffer[4];
  FrameFormat pattern = Format(ColorSpace::BGRA, 4, 4);
  pattern.plane[0] = callerBuffer;
  FrameFormat work{};
  EXPECT_FALSE(AllocateWorkBuffer(work, pattern, 0x4000));
  EXPECT_EQ(work.plane[0], nullptr);  // never the pattern's buffer, so freeing it is harmless
  // The code is now a known one, so the refusal can come only from the zero height.
  pattern.height = 0;
  EXPECT_FALSE(AllocateWorkBuffer(work, pattern, ColorSpace::BGRA));
  EXPECT_EQ(work.plane[0], nullptr);
}

}  // namespace
