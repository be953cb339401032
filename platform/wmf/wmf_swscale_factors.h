// The 16-bit factors libswscale's x86 YUV to RGB routine uses for a scaler's colour details
// (matrix, source range, brightness, contrast, saturation), worked out the way libswscale
// works them out, so that our own row kernels give its bytes.
#pragma once

#include <optional>

#include "wmf_yuv_bgra_rows.h"

struct SwsContext;

namespace wmf {

// The factors of `scaler`'s colour details; none when it has no details to give.
std::optional<YuvToRgbFactors> SwscaleYuvToRgbFactors(SwsContext* scaler);

}  // namespace wmf
