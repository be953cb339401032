// Rectangle copies and conversions between BGRA, BGR, RGB555, RGB565 and palette indices.
// Every routine reads exactly its source rectangle and writes exactly its destination
// rectangle. The unsuffixed names pick a form by the process switches (row_flags.h) at each
// call; the suffixed forms are the plain and vector forms themselves. A zero width or
// height converts nothing.
#pragma once

#include <cstdint>
#include <span>

#include "kernel_registry.h"

namespace rowops {

// dst, dstStride, src, srcStride, width, height; strides are signed bytes between rows.
using BlitKernel = void (*)(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, int32_t);
// The same with a 256-entry palette of (blue, green, red, fourth byte) as the last argument.
using PaletteBlitKernel = void (*)(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, int32_t,
                                   const uint8_t*);

// One form each.
void CopyRowsBgra(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                  int32_t width, int32_t height);
void CopyRowsBgr(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                 int32_t width, int32_t height);
void CopyRows16(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                int32_t width, int32_t height);
void BgrToRgb555(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                 int32_t width, int32_t height);
void Rgb555ToBgra(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                  int32_t width, int32_t height);  // fourth byte 0
void Rgb555ToBgr(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                 int32_t width, int32_t height);
void Pal8ToBgra(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                int32_t height, const uint8_t* palette);  // the entry's fourth byte too
void Pal8ToBgr(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
               int32_t height, const uint8_t* palette);
void Pal8ToRgb555(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                  int32_t height, const uint8_t* palette);

// Chosen by useMmxExt; both forms give the same blue, green and red.
void BgraToBgr(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
               int32_t width, int32_t height);
void BgrToBgra(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
               int32_t width, int32_t height);  // fourth byte 0 in every form
void BgraToBgrPlain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                    int32_t width, int32_t height);
void BgrToBgraPlain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                    int32_t width, int32_t height);
void BgraToBgrMmxExt(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                     int32_t width, int32_t height);  // non-temporal stores, fenced before it returns
void BgrToBgraMmxExt(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                     int32_t width, int32_t height);

// Chosen by useMmx; both forms give the same words.
void BgraToRgb555(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                  int32_t width, int32_t height);
void BgraToRgb565(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                  int32_t width, int32_t height);
void BgraToRgb555Plain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                       int32_t width, int32_t height);
void BgraToRgb565Plain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                       int32_t width, int32_t height);
void BgraToRgb555Mmx(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                     int32_t width, int32_t height);
void BgraToRgb565Mmx(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                     int32_t width, int32_t height);

// 4 x 4 ordered dither, chosen by useMmx. The forms differ: the MMX form repeats its columns
// every eight pixels, weighs 5-bit channels by 241 instead of 249 and leaves the last
// width mod 4 pixels of a row undithered (the plain form only the last pixel of an odd row).
void BgraToRgb555Dither(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                        int32_t width, int32_t height);
void BgraToRgb565Dither(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                        int32_t width, int32_t height);
void BgraToRgb555DitherPlain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                             int32_t width, int32_t height);
void BgraToRgb565DitherPlain(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                             int32_t width, int32_t height);
void BgraToRgb555DitherMmx(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                           int32_t width, int32_t height);
void BgraToRgb565DitherMmx(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                           int32_t width, int32_t height);

// The kernel tables: one family per routine, its forms from the plain one up. The unsuffixed
// routines call `Select(RowFormWord())` of their family.
struct BlitFamilyInfo {
  const frameconv::KernelFamily<BlitKernel>* family;
  int srcBytesPerPixel;
  int dstBytesPerPixel;
};
struct PaletteBlitFamilyInfo {
  const frameconv::KernelFamily<PaletteBlitKernel>* family;
  int dstBytesPerPixel;
};
extern const frameconv::KernelFamily<BlitKernel> kBgraToBgrFamily;
extern const frameconv::KernelFamily<BlitKernel> kBgrToBgraFamily;
extern const frameconv::KernelFamily<BlitKernel> kBgraToRgb555Family;
extern const frameconv::KernelFamily<BlitKernel> kBgraToRgb565Family;
extern const frameconv::KernelFamily<BlitKernel> kBgraToRgb555DitherFamily;
extern const frameconv::KernelFamily<BlitKernel> kBgraToRgb565DitherFamily;
// Every blit family, those of one form included, with the pixel sizes of both sides.
extern const std::span<const BlitFamilyInfo> kBlitFamilies;
extern const std::span<const PaletteBlitFamilyInfo> kPaletteBlitFamilies;

}  // namespace rowops
