// The kernel tables of the resampling filters and the two routines that pick a form by useMmx.
#include "resample_filters.h"
#include "row_flags.h"

namespace rowops {

using frameconv::KernelFamily;
using frameconv::KernelForm;

namespace {

// Each entry holds a label, the CPU feature bits that go with the form, and the function. The
// plain form names no bits, so it fits a processor without MMX.
const KernelForm<ResampleLinearKernel> kResampleRowLinearForms[] = {
    {"plain", 0, ResampleRowLinearPlain}, {"mmx", CpuFlag::MMX, ResampleRowLinearMmx}};
const KernelForm<BlendRowsKernel> kBlendRowsLinearForms[] = {
    {"plain", 0, BlendRowsLinearPlain}, {"mmx", CpuFlag::MMX, BlendRowsLinearMmx}};
// FilterRows4Tap cannot be listed here: it takes four 32-bit coefficients, while this kernel type
// takes a CoefficientPairBlock. RowFormWord never sets the SSE2 bit, so a selection that should
// consider the third form needs a feature word from elsewhere.
const KernelForm<FilterRows4TapKernel> kFilterRows4TapForms[] = {
    {"plain", 0, FilterRows4TapPlain}, {"mmx", CpuFlag::MMX, FilterRows4TapMmx}, {"sse2", CpuFlag::SSE2, FilterRows4TapSse2}};
const KernelForm<ResampleRow4TapKernel> kResampleRow4TapForms[] = {
    {"plain", 0, ResampleRow4TapPlain}, {"mmx", CpuFlag::MMX, ResampleRow4TapMmx}};
// Clamped and unclamped polyphase kernels need separate tables because their signatures differ:
// signed pos and step with a lastIndex here, unsigned ones without it below.
const KernelForm<PolyphaseClampedKernel> kPolyphaseClampedForms[] = {
    {"plain", 0, ResampleRowPolyphaseClampedPlain}, {"mmx", CpuFlag::MMX, ResampleRowPolyphaseClampedMmx}};
const KernelForm<PolyphaseKernel> kPolyphaseForms[] = {
    {"plain", 0, ResampleRowPolyphasePlain}, {"mmx", CpuFlag::MMX, ResampleRowPolyphaseMmx}};
const KernelForm<FilterRowsPolyphaseKernel> kFilterRowsPolyphaseForms[] = {
    {"plain", 0, FilterRowsPolyphasePlain}, {"mmx", CpuFlag::MMX, FilterRowsPolyphaseMmx}};

// The 1-2-1 and half-band filters share a signature, which lets their families sit in one array
// further down.
const KernelForm<DecimateRowKernel> kDecimateRow121Forms[] = {
    {"plain", 0, DecimateRow121Plain}, {"mmx", CpuFlag::MMX, DecimateRow121Mmx}};
const KernelForm<DecimateRowKernel> kDecimateRowHalfBandForms[] = {
    {"plain", 0, DecimateRowHalfBandPlain}, {"mmx", CpuFlag::MMX, DecimateRowHalfBandMmx}};
const KernelForm<DecimateRowsKernel> kDecimateRows121Forms[] = {
    {"plain", 0, DecimateRows121Plain}, {"mmx", CpuFlag::MMX, DecimateRows121Mmx}};
const KernelForm<DecimateRowsKernel> kDecimateRowsHalfBandForms[] = {
    {"plain", 0, DecimateRowsHalfBandPlain}, {"mmx", CpuFlag::MMX, DecimateRowsHalfBandMmx}};

// The middle member is the reference the forms are compared with. It is the plain function, which
// is also the first form, so that entry is compared with itself.
const KernelFamily<DecimateRowKernel> kDecimateRowFamilyList[] = {
    {"DecimateRow121", DecimateRow121Plain, kDecimateRow121Forms},
    {"DecimateRowHalfBand", DecimateRowHalfBandPlain, kDecimateRowHalfBandForms},
};
const KernelFamily<DecimateRowsKernel> kDecimateRowsFamilyList[] = {
    {"DecimateRows121", DecimateRows121Plain, kDecimateRows121Forms},
    {"DecimateRowsHalfBand", DecimateRowsHalfBandPlain, kDecimateRowsHalfBandForms},
};

}  // namespace

// A const object at namespace scope is internal by default; the extern declaration in the included
// header is what makes this one visible to other translation units.
const KernelFamily<ResampleLinearKernel> kResampleRowLinearFamily{"ResampleRowLinear", ResampleRowLinearPlain,
                                                                  kResampleRowLinearForms};
const KernelFamily<BlendRowsKernel> kBlendRowsLinearFamily{"BlendRowsLinear", BlendRowsLinearPlain,
                                                           kBlendRowsLinearForms};
const KernelFamily<FilterRows4TapKernel> kFilterRows4TapFamily{"FilterRows4Tap", FilterRows4TapPlain,
                                                               kFilterRows4TapForms};
const KernelFamily<ResampleRow4TapKernel> kResampleRow4TapFamily{"ResampleRow4Tap", ResampleRow4TapPlain,
                                                                 kResampleRow4TapForms};
const KernelFamily<PolyphaseClampedKernel> kResampleRowPolyphaseClampedFamily{
    "ResampleRowPolyphaseClamped", ResampleRowPolyphaseClampedPlain, kPolyphaseClampedForms};
const KernelFamily<PolyphaseKernel> kResampleRowPolyphaseFamily{"ResampleRowPolyphase", ResampleRowPolyphasePlain,
                                                                kPolyphaseForms};
const KernelFamily<FilterRowsPolyphaseKernel> kFilterRowsPolyphaseFamily{
    "FilterRowsPolyphase", FilterRowsPolyphasePlain, kFilterRowsPolyphaseForms};
// The span takes its length from the array, so a family added to the list reaches users without a
// change to the header.
const std::span<const KernelFamily<DecimateRowKernel>> kDecimateRowFamilies{kDecimateRowFamilyList};
const std::span<const KernelFamily<DecimateRowsKernel>> kDecimateRowsFamilies{kDecimateRowsFamilyList};

// The form is looked up once per row, not per pixel, and a changed switch takes effect at the next
// call. The word may also carry the MMXEXT and floating-point bits, but no form in this family
// names them.
void ResampleRowLinear(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t frac, int32_t start,
                       uint32_t fracStep, int32_t intStep) {
  kResampleRowLinearFamily.Select(RowFormWord())(dst, src, count, frac, start, fracStep, intStep);
}

// Both forms take the weight unreduced and extract bits 8-15 themselves, so it is passed on as it
// came.
void BlendRowsLinear(uint8_t* dst, const uint8_t* rowA, const uint8_t* rowB, int32_t count, uint32_t weight) {
  kBlendRowsLinearFamily.Select(RowFormWord())(dst, rowA, rowB, count, weight);
}

}  // namespace rowops
