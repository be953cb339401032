// The picture format record of one side of a conversion, the colour-space
// codes and the small operations on a record.
#pragma once

#include <cstdint>

namespace frameconv {

// Layout codes: one bit each, the values of xvidcore's colour-space flags.
namespace ColorSpace {
constexpr int32_t I420 = 2;      // planar 4:2:0, Y then U then V
constexpr int32_t YV12 = 4;      // planar 4:2:0, Y then V then U
constexpr int32_t YUY2 = 8;      // packed 4:2:2, Y0 U Y1 V
constexpr int32_t UYVY = 16;
constexpr int32_t YVYU = 32;
constexpr int32_t BGRA = 64;     // 4 bytes a pixel: B, G, R, A
constexpr int32_t ABGR = 128;
constexpr int32_t RGBA = 256;
constexpr int32_t BGR = 512;     // 3 bytes a pixel: B, G, R
constexpr int32_t RGB555 = 1024;
constexpr int32_t RGB565 = 2048;
constexpr int32_t ARGB = 0x8000;
}  // namespace ColorSpace

// Bit 31 of a ColorSpaceCode: the picture is stored bottom-up (xvidcore's vertical-flip flag).
constexpr int32_t BottomUpFlag = static_cast<int32_t>(0x80000000u);

// The layout code of a ColorSpaceCode: the code without BottomUpFlag.
constexpr int32_t LayoutCode(int32_t colorSpace) { return colorSpace & ~BottomUpFlag; }

// True for the two planar 4:2:0 layouts, whatever the orientation bit.
constexpr bool IsPlanar420(int32_t colorSpace) {
  const int32_t code = LayoutCode(colorSpace);
  return code == ColorSpace::I420 || code == ColorSpace::YV12;
}

struct FrameFormat {
  uint8_t* plane[4];   // packed: plane[0]; planar: Y, U, V by role whatever their memory order
  int32_t stride[4];   // bytes between row starts: packed/Y, U, V; stride[3] unused
  int32_t colorSpace;  // ColorSpaceCode, BottomUpFlag included
  int32_t aspectX;     // display aspect ratio of the whole picture; 0 turns fitting off
  int32_t aspectY;
  int32_t width;
  int32_t height;
  double xFactor;      // scale factors from the source to this picture
  double yFactor;
};

// The record a converter's source and target start as: bottom-up BGRA 320 x 240, aspect 0:1.
FrameFormat DefaultFrameFormat();

// 2 for the 4:2:0, 4:2:2 and 16-bit codes, 3 for BGR, 4 for the 32-bit codes and any unknown code.
int32_t BytesPerPixel(const FrameFormat& format);

// Tight strides from width and layout; packed codes change stride[0] only; unknown codes change nothing.
void SetDefaultStrides(FrameFormat& format);

// Points the planes into one contiguous buffer (chroma plane size reckoned with stride[1]);
// an unknown code binds nothing. The record does not own the buffer.
void AttachBuffer(FrameFormat& format, uint8_t* buffer);

// Bytes of a contiguous buffer holding the picture with its current strides; 0 for an unknown
// code or a picture without rows or columns.
int64_t PictureBufferSize(const FrameFormat& format);

// Makes `work` a copy of `pattern` with code `colorSpace`, tight default strides and a heap
// buffer of its own. Returns false and leaves plane[0] null when the code is unknown, the
// picture is empty or the heap cannot supply the buffer.
bool AllocateWorkBuffer(FrameFormat& work, const FrameFormat& pattern, int32_t colorSpace);

// Returns the buffer at plane[0] to the heap and clears plane[0] only.
void FreeWorkBuffer(FrameFormat& work);

}  // namespace frameconv
