/*
 * Merges rows of four-byte pixels, taking three bytes from the source and keeping the
 * destination's fourth. The plain loop is the reference form; the SSE2 form does four pixels a
 * step and leaves the remainder to it. Tables list the forms for one row and for two, and the
 * Selected functions choose from them by the current feature word. They choose anew at each call,
 * so a pointer kept by a caller does not follow a later change of the mask.
 */
#include "colour_merge_rows.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colour_merge.h"
#include "cpu_features.h"

namespace imaging {

void MergeColourRowPlain(const uint8_t* src, uint8_t* dst, int width) {
  for (int x = 0; x < width; ++x)
    MergeColourBytes(src + 4 * static_cast<ptrdiff_t>(x), dst + 4 * static_cast<ptrdiff_t>(x));
}

#if defined(__SSE2__)
void MergeColourRowSse2(const uint8_t* src, uint8_t* dst, int width) {
  // x86 is little-endian, so the low three bytes of each lane are the first three in memory, as in
  // kColourBytes.
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  int x = 0;
  // With width 7 one step covers pixels 0 to 3, and the plain form gets the 3 left from x = 4.
  for (; x + 4 <= width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * static_cast<ptrdiff_t>(x)));
    __m128i* out = reinterpret_cast<__m128i*>(dst + 4 * static_cast<ptrdiff_t>(x));
    // Both sides are loaded before the store, so src may equal dst; the unaligned forms ask
    // nothing of the row addresses.
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(pixels, colour), _mm_andnot_si128(colour, _mm_loadu_si128(out))));
  }
  MergeColourRowPlain(src + 4 * static_cast<ptrdiff_t>(x), dst + 4 * static_cast<ptrdiff_t>(x), width - x);
}
#endif

namespace {

#if defined(__SSE2__)
// Order matters: Select keeps the last form that fits, so the more demanding one must come later.
// The AVX2 entry asks for both bits, so masking out SSE2 alone also turns it off.
const frameconv::KernelForm<MergeColourRowKernel> kMergeForms[] = {
    {"sse2", CpuFlag::SSE2, MergeColourRowSse2},
#if defined(QOV_IMAGING_HAVE_AVX2)
    {"avx2", CpuFlag::SSE2 | CpuFlag::AVX2, MergeColourRowAvx2},
#endif
};
const frameconv::KernelForm<MergeColourRowPairKernel> kMergePairForms[] = {
    {"sse2", CpuFlag::SSE2, MergeTwoRows<MergeColourRowSse2>},
#if defined(QOV_IMAGING_HAVE_AVX2)
    {"avx2", CpuFlag::SSE2 | CpuFlag::AVX2, MergeColourRowPairAvx2},
#endif
};
const frameconv::KernelFamily<MergeColourRowKernel> kMergeFamily{"colour merge row", MergeColourRowPlain, kMergeForms};
const frameconv::KernelFamily<MergeColourRowPairKernel> kMergePairFamily{
    "colour merge, two rows", MergeTwoRows<MergeColourRowPlain>, kMergePairForms};
#else
// With no forms listed, Select returns the plain reference whatever the feature word.
const frameconv::KernelFamily<MergeColourRowKernel> kMergeFamily{"colour merge row", MergeColourRowPlain, {}};
const frameconv::KernelFamily<MergeColourRowPairKernel> kMergePairFamily{"colour merge, two rows",
                                                                          MergeTwoRows<MergeColourRowPlain>, {}};
#endif

}  // namespace

const frameconv::KernelFamily<MergeColourRowKernel>& MergeColourRowFamily() { return kMergeFamily; }

MergeColourRowKernel SelectedMergeColourRow() { return kMergeFamily.Select(ProcessorFeatures()); }

const frameconv::KernelFamily<MergeColourRowPairKernel>& MergeColourRowPairFamily() { return kMergePairFamily; }

MergeColourRowPairKernel SelectedMergeColourRowPair() { return kMergePairFamily.Select(ProcessorFeatures()); }

}  // namespace imaging
