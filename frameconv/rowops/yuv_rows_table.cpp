// The kernel tables of the YUV-to-RGB rows: each family's reference is its table-driven
// member, its vector forms compute with 6-bit coefficients and are checked against that
// arithmetic, not against the reference's bytes.
#include "cpu_features.h"
#include "yuv_rows.h"

namespace rowops {

using frameconv::KernelFamily;
using frameconv::KernelForm;

namespace {

const KernelForm<PackedYuvKernel> kYuyvToRgb555Forms[] = {{"table", 0, YuyvToRgb555}};
const KernelForm<PackedYuvKernel> kYuyvToRgb555FullForms[] = {{"table", 0, YuyvToRgb555Full}};
const KernelForm<PackedYuvKernel> kYuyvToBgrForms[] = {{"table", 0, YuyvToBgr}};
const KernelForm<PackedYuvKernel> kYuyvToBgrFullForms[] = {{"table", 0, YuyvToBgrFull}};
const KernelForm<PackedYuvKernel> kYuyvToBgraForms[] = {{"table", 0, YuyvToBgra}};
const KernelForm<PackedYuvKernel> kYuyvToBgraFullForms[] = {{"table", 0, YuyvToBgraFull}};

const KernelForm<PlanarYuvKernel> kPlanarRowsToBgraForms[] = {{"table", 0, PlanarRowsToBgra}};
const KernelForm<PlanarYuvKernel> kPlanarRowsToBgrForms[] = {{"table", 0, PlanarRowsToBgr}};
const KernelForm<PlanarYuvKernel> kPlanarRowsToRgb555Forms[] = {{"table", 0, PlanarRowsToRgb555}};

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

const std::span<const KernelFamily<PackedYuvKernel>> kPackedYuvFamilies{kPackedYuvFamilyList};
const std::span<const KernelFamily<PlanarYuvKernel>> kPlanarYuvFamilies{kPlanarYuvFamilyList};

}  // namespace rowops
