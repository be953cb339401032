// The converter's kernel families: for each kernel the pipelines call, its plain form and
// its CPU-specific forms with the feature bits each needs. Selection (CColorKernelTable), the
// form-against-reference test and the benchmarks all walk these same tables.
#pragma once

#include "kernel_registry.h"
#include "frameconv/kernel_types.h"
#include "pixel_moves.h"

namespace frameconv {

// The six slots of the kernel table that the pipelines call.
const KernelFamily<PackedKernel>& BgrToPlanarFamily();
const KernelFamily<PackedKernel>& BgraToPlanarFamily();
const KernelFamily<PackedKernel>& YuyvToPlanarFamily();
const KernelFamily<PackedKernel>& PlanarToBgrFamily();
const KernelFamily<PackedKernel>& PlanarToBgraFamily();
const KernelFamily<PlanarCopyKernel>& PlanarCopyFamily();

// The deinterlacing row kernels and the MMX-state hook.
const KernelFamily<RowKernel>& BlendRowsFamily();
const KernelFamily<RowKernel>& AverageAlternateRowsFamily();
const KernelFamily<EndMmxFunction>& EndMmxFamily();

// The pixel moves between 24 and 32 bits.
const KernelFamily<BgrToBgraRowKernel>& BgrToBgraFamily();
const KernelFamily<BgraToBgrRowKernel>& BgraToBgrFamily();
// The same moves two distant rows a call (distant_row_pairs.h).
const KernelFamily<BgrToBgraRowPairKernel>& BgrToBgraPairFamily();
const KernelFamily<BgraToBgrRowPairKernel>& BgraToBgrPairFamily();

}  // namespace frameconv
