// Our own feature bits now live with the rest of the feature word in cpu_features.h; these
// names remain for code written against the earlier header.
#pragma once

#include "cpu_features.h"

namespace OwnCpuFlag {
constexpr int32_t AVX2 = CpuFlag::AVX2;
constexpr int32_t SSSE3 = CpuFlag::SSSE3;
}  // namespace OwnCpuFlag
