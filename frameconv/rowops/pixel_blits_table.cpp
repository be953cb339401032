// The kernel tables of the blits and the routines that pick a form by the process switches.
#include "pixel_blits.h"
#include "row_flags.h"

namespace rowops {

using frameconv::KernelFamily;
using frameconv::KernelForm;

namespace {

// The vector form uses streaming stores and a store fence, which plain MMX does not have, so it is
// listed under MMXEXT. The plain form carries 0, no flag at all.
const KernelForm<BlitKernel> kBgraToBgrForms[] = {{"plain", 0, BgraToBgrPlain},
                                                    {"mmxext", CpuFlag::MMXEXT, BgraToBgrMmxExt}};
const KernelForm<BlitKernel> kBgrToBgraForms[] = {{"plain", 0, BgrToBgraPlain},
                                                    {"mmxext", CpuFlag::MMXEXT, BgrToBgraMmxExt}};
// List only suffixed forms in a family that has a dispatching routine. If BgraToRgb555 itself
// stood here, Select could return it and it would call itself without end.
const KernelForm<BlitKernel> kBgraToRgb555Forms[] = {{"plain", 0, BgraToRgb555Plain},
                                                       {"mmx", CpuFlag::MMX, BgraToRgb555Mmx}};
const KernelForm<BlitKernel> kBgraToRgb565Forms[] = {{"plain", 0, BgraToRgb565Plain},
                                                       {"mmx", CpuFlag::MMX, BgraToRgb565Mmx}};
// These two forms are not interchangeable bit for bit. A channel of 255 becomes 31 in the plain
// form, (249 * 255) >> 11, but 30 in the MMX form: (241 * 255 + 128 * 15) >> 8 is 247, and its top
// five bits are 30.
const KernelForm<BlitKernel> kBgraToRgb555DitherForms[] = {{"plain", 0, BgraToRgb555DitherPlain},
                                                             {"mmx", CpuFlag::MMX, BgraToRgb555DitherMmx}};
// Green is weighed by 249 and 64 D in both forms, so it agrees wherever the thresholds do; blue
// and red differ in weight as in the RGB555 forms.
const KernelForm<BlitKernel> kBgraToRgb565DitherForms[] = {{"plain", 0, BgraToRgb565DitherPlain},
                                                             {"mmx", CpuFlag::MMX, BgraToRgb565DitherMmx}};

// Families of one form: the routine is its own reference.
const KernelForm<BlitKernel> kCopyRowsBgraForms[] = {{"plain", 0, CopyRowsBgra}};
const KernelForm<BlitKernel> kCopyRowsBgrForms[] = {{"plain", 0, CopyRowsBgr}};
const KernelForm<BlitKernel> kCopyRows16Forms[] = {{"plain", 0, CopyRows16}};
const KernelForm<BlitKernel> kBgrToRgb555Forms[] = {{"plain", 0, BgrToRgb555}};
const KernelForm<BlitKernel> kRgb555ToBgraForms[] = {{"plain", 0, Rgb555ToBgra}};
const KernelForm<BlitKernel> kRgb555ToBgrForms[] = {{"plain", 0, Rgb555ToBgr}};
// The single-form families stay private to this unit and are reached from outside through the
// lists below, while their routines are called directly.
const KernelFamily<BlitKernel> kCopyRowsBgraFamily{"CopyRowsBgra", CopyRowsBgra, kCopyRowsBgraForms};
const KernelFamily<BlitKernel> kCopyRowsBgrFamily{"CopyRowsBgr", CopyRowsBgr, kCopyRowsBgrForms};
const KernelFamily<BlitKernel> kCopyRows16Family{"CopyRows16", CopyRows16, kCopyRows16Forms};
const KernelFamily<BlitKernel> kBgrToRgb555Family{"BgrToRgb555", BgrToRgb555, kBgrToRgb555Forms};
const KernelFamily<BlitKernel> kRgb555ToBgraFamily{"Rgb555ToBgra", Rgb555ToBgra, kRgb555ToBgraForms};
const KernelFamily<BlitKernel> kRgb555ToBgrFamily{"Rgb555ToBgr", Rgb555ToBgr, kRgb555ToBgrForms};

// Palette kernels take one more argument, so they have their own function type and cannot share a
// list with the other blits.
const KernelForm<PaletteBlitKernel> kPal8ToBgraForms[] = {{"plain", 0, Pal8ToBgra}};
const KernelForm<PaletteBlitKernel> kPal8ToBgrForms[] = {{"plain", 0, Pal8ToBgr}};
const KernelForm<PaletteBlitKernel> kPal8ToRgb555Forms[] = {{"plain", 0, Pal8ToRgb555}};
const KernelFamily<PaletteBlitKernel> kPal8ToBgraFamily{"Pal8ToBgra", Pal8ToBgra, kPal8ToBgraForms};
const KernelFamily<PaletteBlitKernel> kPal8ToBgrFamily{"Pal8ToBgr", Pal8ToBgr, kPal8ToBgrForms};
const KernelFamily<PaletteBlitKernel> kPal8ToRgb555Family{"Pal8ToRgb555", Pal8ToRgb555, kPal8ToRgb555Forms};

}  // namespace

// The second argument is the plain form, the reference for the others. The extern declarations in
// the header give these const objects external linkage; without them each would be local to this
// unit.
const KernelFamily<BlitKernel> kBgraToBgrFamily{"BgraToBgr", BgraToBgrPlain, kBgraToBgrForms};
const KernelFamily<BlitKernel> kBgrToBgraFamily{"BgrToBgra", BgrToBgraPlain, kBgrToBgraForms};
const KernelFamily<BlitKernel> kBgraToRgb555Family{"BgraToRgb555", BgraToRgb555Plain, kBgraToRgb555Forms};
const KernelFamily<BlitKernel> kBgraToRgb565Family{"BgraToRgb565", BgraToRgb565Plain, kBgraToRgb565Forms};
const KernelFamily<BlitKernel> kBgraToRgb555DitherFamily{"BgraToRgb555Dither", BgraToRgb555DitherPlain,
                                                         kBgraToRgb555DitherForms};
const KernelFamily<BlitKernel> kBgraToRgb565DitherFamily{"BgraToRgb565Dither", BgraToRgb565DitherPlain,
                                                         kBgraToRgb565DitherForms};

namespace {
// Bytes per source pixel, then per destination pixel: BGR to BGRA is 3, 4. Nothing derives these
// from the kernels, so a new family needs them entered by hand to match what its routine reads and
// writes.
const BlitFamilyInfo kBlitFamilyList[] = {
    {&kCopyRowsBgraFamily, 4, 4},       {&kCopyRowsBgrFamily, 3, 3},        {&kCopyRows16Family, 2, 2},
    {&kBgraToBgrFamily, 4, 3},          {&kBgrToBgraFamily, 3, 4},          {&kBgraToRgb555Family, 4, 2},
    {&kBgraToRgb565Family, 4, 2},       {&kBgrToRgb555Family, 3, 2},        {&kRgb555ToBgraFamily, 2, 4},
    {&kRgb555ToBgrFamily, 2, 3},        {&kBgraToRgb555DitherFamily, 4, 2}, {&kBgraToRgb565DitherFamily, 4, 2},
};
const PaletteBlitFamilyInfo kPaletteBlitFamilyList[] = {
    {&kPal8ToBgraFamily, 4}, {&kPal8ToBgrFamily, 3}, {&kPal8ToRgb555Family, 2}};
}  // namespace

// The span takes its length from the array, so a family added to the list is picked up without a
// count to change.
const std::span<const BlitFamilyInfo> kBlitFamilies{kBlitFamilyList};
const std::span<const PaletteBlitFamilyInfo> kPaletteBlitFamilies{kPaletteBlitFamilyList};

void BgraToBgr(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
               int32_t height) {
  // The form is looked up once per call, so a whole rectangle is done by one form and a changed
  // switch takes effect at the next call.
  kBgraToBgrFamily.Select(RowFormWord())(dst, dstStride, src, srcStride, width, height);
}
void BgrToBgra(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
               int32_t height) {
  kBgrToBgraFamily.Select(RowFormWord())(dst, dstStride, src, srcStride, width, height);
}
void BgraToRgb555(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                  int32_t height) {
  kBgraToRgb555Family.Select(RowFormWord())(dst, dstStride, src, srcStride, width, height);
}
void BgraToRgb565(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                  int32_t height) {
  kBgraToRgb565Family.Select(RowFormWord())(dst, dstStride, src, srcStride, width, height);
}
void BgraToRgb555Dither(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                        int32_t width, int32_t height) {
  // Each call starts its thresholds afresh at the top row, and their order depends on the height:
  // 4 rows use the row values 0, 12, 3, 15, but 5 rows use 0, 15, 3, 12, 0. Converting an image in
  // bands can therefore change its pattern.
  kBgraToRgb555DitherFamily.Select(RowFormWord())(dst, dstStride, src, srcStride, width, height);
}
void BgraToRgb565Dither(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride,
                        int32_t width, int32_t height) {
  kBgraToRgb565DitherFamily.Select(RowFormWord())(dst, dstStride, src, srcStride, width, height);
}

}  // namespace rowops
