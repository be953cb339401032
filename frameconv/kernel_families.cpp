/*
 * Ties each kernel to its plain form and to the CPU-specific forms that may stand in for it. The
 * constant arrays list those forms, each with a label, the feature bits it needs and a function of
 * the family's signature. Each accessor joins one array with the plain form and returns a
 * reference to a single constant object. Nothing here probes the CPU or calls a kernel. The order
 * within an array matters: a form that overrides others stands after them.
 */
#include "kernel_families.h"

#include "frameconv/color_kernel_table.h"
#include "cpu_features.h"
#include "deinterlace_rows.h"
#include "packed_to_planar.h"
#include "packed_to_planar_avx2.h"
#include "packed_to_planar_sse2.h"
#include "planar_copy.h"
#include "planar_to_packed_avx2.h"
#include "xvid_kernels.h"

namespace frameconv {

namespace {

// xvidcore's MMX forms of BGR and BGRA to planar round where the plain forms truncate, so
// they are not registered: below SSE2 those two slots keep the plain forms.
constexpr KernelForm<PackedKernel> kBgrToPlanar[] = {
    {"sse2", CpuFlag::SSE2, BgrToPlanarSse2},
    {"avx2", CpuFlag::AVX2, BgrToPlanarAvx2},
};
// The forms differ in how many columns they take per step: 2 pixels in the plain form, 8 in SSE2,
// 32 in AVX2. Columns beyond the last whole step stay unconverted, so at width 50 the plain form
// covers 50 columns, SSE2 48 and AVX2 32, and the caller must handle the rest.
constexpr KernelForm<PackedKernel> kBgraToPlanar[] = {
    {"sse2", CpuFlag::SSE2, BgraToPlanarSse2},
    {"avx2", CpuFlag::AVX2, BgraToPlanarAvx2},
};
// MMX extensions override 3DNow!; our SSE2 and AVX2 forms override both.
constexpr KernelForm<PackedKernel> kYuyvToPlanar[] = {
    {"xvid mmx", CpuFlag::MMX, yuyv_to_yv12_mmx},
    {"xvid 3dnow", CpuFlag::THREEDNOW, yuyv_to_yv12_3dn},
    {"xvid mmx extensions", CpuFlag::MMXEXT, yuyv_to_yv12_xmm},
    {"sse2", CpuFlag::SSE2, YuyvToPlanarSse2},
    {"avx2", CpuFlag::AVX2, YuyvToPlanarAvx2},
};
// Our AVX2 forms give the bytes of xvidcore's MMX forms, so they replace only those.
constexpr KernelForm<PackedKernel> kPlanarToBgr[] = {
    {"xvid mmx", CpuFlag::MMX, yv12_to_bgr_mmx},
    {"avx2", CpuFlag::MMX | CpuFlag::AVX2, PlanarToBgrAvx2},
};
// Both bits are needed for the second entry. With AVX2 but no MMX in the feature word the plain
// form stays, since the AVX2 bytes are matched to the MMX form.
constexpr KernelForm<PackedKernel> kPlanarToBgra[] = {
    {"xvid mmx", CpuFlag::MMX, yv12_to_bgra_mmx},
    {"avx2", CpuFlag::MMX | CpuFlag::AVX2, PlanarToBgraAvx2},
};
// The row copy stands last, so a CPU with SSE2 gets it in place of either xvidcore form.
constexpr KernelForm<PlanarCopyKernel> kPlanarCopy[] = {
    {"xvid mmx", CpuFlag::MMX, yv12_to_yv12_mmx},
    {"xvid mmx extensions", CpuFlag::MMXEXT, yv12_to_yv12_xmm},
    {"rows", CpuFlag::SSE2, PlanarCopyRows},
};
constexpr KernelForm<RowKernel> kBlendRows[] = {{"mmx", CpuFlag::MMX, BlendRowsMmx}};
constexpr KernelForm<RowKernel> kAverageAlternateRows[] = {{"mmx", CpuFlag::MMX, AverageAlternateRowsMmx}};
// Every bit whose kernels use the MMX registers ends the MMX state; 3DNow! has a faster form.
constexpr KernelForm<EndMmxFunction> kEndMmx[] = {
    {"emms", CpuFlag::MMX, emms_mmx},          {"emms", CpuFlag::MMXEXT, emms_mmx},
    {"emms", CpuFlag::SSE, emms_mmx},          {"emms", CpuFlag::SSE2, emms_mmx},
    {"emms", CpuFlag::THREEDNOWEXT, emms_mmx}, {"femms", CpuFlag::THREEDNOW, emms_3dn},
};
// The AVX2 entry asks for SSSE3 as well, so masking SSSE3 out of the feature word brings back the
// plain move even where AVX2 is set.
constexpr KernelForm<BgrToBgraRowKernel> kBgrToBgra[] = {
    {"ssse3", CpuFlag::SSSE3, BgrToBgraRowSsse3},
    {"avx2", CpuFlag::SSSE3 | CpuFlag::AVX2, BgrToBgraRowAvx2},
};
constexpr KernelForm<BgraToBgrRowKernel> kBgraToBgr[] = {
    {"ssse3", CpuFlag::SSSE3, BgraToBgrRowSsse3},
    {"avx2", CpuFlag::SSSE3 | CpuFlag::AVX2, BgraToBgrRowAvx2},
};

// The pair entries need the same bits as the single-row entries, which keeps both families at the
// same CPU level. Here SSSE3 wraps the row kernel, while AVX2 has a two-row function of its own.
constexpr KernelForm<BgrToBgraRowPairKernel> kBgrToBgraPair[] = {
    {"ssse3", CpuFlag::SSSE3, MoveTwoRows<BgrToBgraRowSsse3>},
    {"avx2", CpuFlag::SSSE3 | CpuFlag::AVX2, BgrToBgraRowPairAvx2},
};
constexpr KernelForm<BgraToBgrRowPairKernel> kBgraToBgrPair[] = {
    {"ssse3", CpuFlag::SSSE3, MoveTwoRows<BgraToBgrRowSsse3>},
    {"avx2", CpuFlag::SSSE3 | CpuFlag::AVX2, BgraToBgrRowPairAvx2},
};

}  // namespace

// The static constexpr local is built at compile time, so the call is cheap, needs no set-up order
// and returns a reference that stays valid for the whole program. The other accessors work the
// same way.
const KernelFamily<PackedKernel>& BgrToPlanarFamily() {
  static constexpr KernelFamily<PackedKernel> family{"BGR to planar", BgrToPlanar, kBgrToPlanar};
  return family;
}
const KernelFamily<PackedKernel>& BgraToPlanarFamily() {
  static constexpr KernelFamily<PackedKernel> family{"BGRA to planar", BgraToPlanar, kBgraToPlanar};
  return family;
}
const KernelFamily<PackedKernel>& YuyvToPlanarFamily() {
  static constexpr KernelFamily<PackedKernel> family{"YUY2 to planar", YuyvToPlanar, kYuyvToPlanar};
  return family;
}
// The plain form is xvidcore's C function, so without the MMX bit this family runs library code
// only.
const KernelFamily<PackedKernel>& PlanarToBgrFamily() {
  static constexpr KernelFamily<PackedKernel> family{"planar to BGR", yv12_to_bgr_c, kPlanarToBgr};
  return family;
}
const KernelFamily<PackedKernel>& PlanarToBgraFamily() {
  static constexpr KernelFamily<PackedKernel> family{"planar to BGRA", yv12_to_bgra_c, kPlanarToBgra};
  return family;
}
const KernelFamily<PlanarCopyKernel>& PlanarCopyFamily() {
  static constexpr KernelFamily<PlanarCopyKernel> family{"planar copy", yv12_to_yv12_c, kPlanarCopy};
  return family;
}
// There is one vector form, so CPUs with SSE2 or AVX2 also run the MMX one as long as the MMX bit
// is set.
const KernelFamily<RowKernel>& BlendRowsFamily() {
  static constexpr KernelFamily<RowKernel> family{"blend rows", BlendRows, kBlendRows};
  return family;
}
const KernelFamily<RowKernel>& AverageAlternateRowsFamily() {
  static constexpr KernelFamily<RowKernel> family{"average alternate rows", AverageAlternateRows,
                                                  kAverageAlternateRows};
  return family;
}
// The fallback is a real function, not a null pointer, so a caller can run the hook after a kernel
// without testing it first.
const KernelFamily<EndMmxFunction>& EndMmxFamily() {
  static constexpr KernelFamily<EndMmxFunction> family{"end MMX state", CColorKernelTable::EndMmxNone, kEndMmx};
  return family;
}
const KernelFamily<BgrToBgraRowKernel>& BgrToBgraFamily() {
  static constexpr KernelFamily<BgrToBgraRowKernel> family{"BGR to BGRA", BgrToBgraRow, kBgrToBgra};
  return family;
}
const KernelFamily<BgraToBgrRowKernel>& BgraToBgrFamily() {
  static constexpr KernelFamily<BgraToBgrRowKernel> family{"BGRA to BGR", BgraToBgrRow, kBgraToBgr};
  return family;
}
// The plain pair form is made from the plain row kernel, so a change to that row kernel reaches
// both families.
const KernelFamily<BgrToBgraRowPairKernel>& BgrToBgraPairFamily() {
  static constexpr KernelFamily<BgrToBgraRowPairKernel> family{"BGR to BGRA, two rows", MoveTwoRows<BgrToBgraRow>,
                                                               kBgrToBgraPair};
  return family;
}
const KernelFamily<BgraToBgrRowPairKernel>& BgraToBgrPairFamily() {
  static constexpr KernelFamily<BgraToBgrRowPairKernel> family{"BGRA to BGR, two rows", MoveTwoRows<BgraToBgrRow>,
                                                               kBgraToBgrPair};
  return family;
}

}  // namespace frameconv
