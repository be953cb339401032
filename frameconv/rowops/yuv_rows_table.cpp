// The kernel tables of the YUV-to-RGB rows: each family's reference is its table-driven
// member, its vector forms compute with 6-bit coefficients and are checked against that
// arithmetic, not against the reference's bytes.
#include "cpu_features.h"
#include "yuv_rows.h"

namespace rowops {

using frameconv::KernelFamily;
using frameconv::KernelForm;

namespace {

// The entry with flags 0 asks for no processor feature, so each family keeps one form without such
// a condition. It is the same function that the family list names as the reference.
const KernelForm<PackedYuvKernel> kYuyvToRgb555Forms[] = {{"table", 0, YuyvToRgb555}, {"mmx", CpuFlag::MMX, YuyvToRgb555Mmx}};
const KernelForm<PackedYuvKernel> kYuyvToRgb555FullForms[] = {{"table", 0, YuyvToRgb555Full}, {"mmx", CpuFlag::MMX, YuyvToRgb555FullMmx}};
const KernelForm<PackedYuvKernel> kYuyvToBgrForms[] = {{"table", 0, YuyvToBgr}, {"mmx", CpuFlag::MMX, YuyvToBgrMmx}};
const KernelForm<PackedYuvKernel> kYuyvToBgrFullForms[] = {{"table", 0, YuyvToBgrFull}, {"mmx", CpuFlag::MMX, YuyvToBgrFullMmx}};
// The two forms also differ in the fourth byte of a pixel: the table form leaves it alone and the
// MMX form writes it, so a comparison of their outputs has to pass over it.
const KernelForm<PackedYuvKernel> kYuyvToBgraForms[] = {{"table", 0, YuyvToBgra}, {"mmx", CpuFlag::MMX, YuyvToBgraMmx}};
const KernelForm<PackedYuvKernel> kYuyvToBgraFullForms[] = {{"table", 0, YuyvToBgraFull}, {"mmx", CpuFlag::MMX, YuyvToBgraFullMmx}};

const KernelForm<PlanarYuvKernel> kPlanarRowsToBgraForms[] = {
    {"table", 0, PlanarRowsToBgra},
    {"mmx", CpuFlag::MMX, PlanarRowsToBgraMmx},
    {"mmxext", CpuFlag::MMX | CpuFlag::MMXEXT, PlanarRowsToBgraMmxExt},
    {"sse2", CpuFlag::SSE2, PlanarRowsToBgraSse2},
};
// PlanarPictureToBgrSse2 does not fit in this list: it takes a parameter block and so has another
// signature than PlanarYuvKernel.
const KernelForm<PlanarYuvKernel> kPlanarRowsToBgrForms[] = {
    {"table", 0, PlanarRowsToBgr},
    {"mmx", CpuFlag::MMX, PlanarRowsToBgrMmx},
    {"mmxext", CpuFlag::MMX | CpuFlag::MMXEXT, PlanarRowsToBgrMmxExt},
};
const KernelForm<PlanarYuvKernel> kPlanarRowsToRgb555Forms[] = {
    {"table", 0, PlanarRowsToRgb555},
    {"mmx", CpuFlag::MMX, PlanarRowsToRgb555Mmx},
    {"mmxext", CpuFlag::MMX | CpuFlag::MMXEXT, PlanarRowsToRgb555MmxExt},
};

// All packed kernels share one signature, so a form array placed under the wrong family would
// still compile; name, reference and forms have to be kept in step by hand.
const KernelFamily<PackedYuvKernel> kPackedYuvFamilyList[] = {
    {"YuyvToRgb555", YuyvToRgb555, kYuyvToRgb555Forms},
    {"YuyvToRgb555Full", YuyvToRgb555Full, kYuyvToRgb555FullForms},
    {"YuyvToBgr", YuyvToBgr, kYuyvToBgrForms},
    {"YuyvToBgrFull", YuyvToBgrFull, kYuyvToBgrFullForms},
    {"YuyvToBgra", YuyvToBgra, kYuyvToBgraForms},
    {"YuyvToBgraFull", YuyvToBgraFull, kYuyvToBgraFullForms},
};
const KernelFamily<PlanarYuvKernel> kPlanarYuvFamilyList[] = {
    {"PlanarRowsToBgra", PlanarRowsToBgra, kPlanarRowsToBgraForms},
    {"PlanarRowsToBgr", PlanarRowsToBgr, kPlanarRowsToBgrForms},
    {"PlanarRowsToRgb555", PlanarRowsToRgb555, kPlanarRowsToRgb555Forms},
};

}  // namespace

// The spans only view the lists, which have static storage and so stay valid. The extern
// declarations in yuv_rows.h give these constants external linkage; a const at namespace scope
// would otherwise be local to this unit.
const std::span<const KernelFamily<PackedYuvKernel>> kPackedYuvFamilies{kPackedYuvFamilyList};
const std::span<const KernelFamily<PlanarYuvKernel>> kPlanarYuvFamilies{kPlanarYuvFamilyList};

}  // namespace rowops
