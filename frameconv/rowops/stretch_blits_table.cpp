// The kernel tables of the stretch blits; the bilinear stretch picks its form by the switches.
#include "row_flags.h"
#include "stretch_blits.h"

namespace rowops {

using frameconv::KernelFamily;
using frameconv::KernelForm;

namespace {

const KernelForm<StretchKernel> kPointForms[] = {{"plain", 0, StretchRowsPoint}};
// Select takes the last form the word allows: MMX over floating point over plain.
const KernelForm<StretchKernel> kBilinearForms[] = {
    {"plain", 0, StretchRowsBilinearPlain},
    {"fpu", kFpuBlendBit, StretchRowsBilinearFpu},
    {"mmx", CpuFlag::MMX, StretchRowsBilinearMmx},
};

}  // namespace

const KernelFamily<StretchKernel> kStretchRowsPointFamily{"StretchRowsPoint", StretchRowsPoint, kPointForms};
const KernelFamily<StretchKernel> kStretchRowsBilinearFamily{"StretchRowsBilinear", StretchRowsBilinearPlain,
                                                             kBilinearForms};

void StretchRowsBilinear(const StretchParameters& parameters) {
  kStretchRowsBilinearFamily.Select(RowFormWord())(parameters);
}

}  // namespace rowops
