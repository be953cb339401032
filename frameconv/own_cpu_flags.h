// Feature bits of our own in the CPU feature word, above xvidcore's bits (which end at
// 0x200). ProbeCpuFeatures sets them; a forced word (bit 31) carries them only when the
// caller puts them in, so a forced word without them selects xvidcore's forms alone.
#pragma once

#include <cstdint>

namespace OwnCpuFlag {
// AVX2 usable (processor and operating system): selects the AVX2 forms of our kernels.
constexpr int32_t AVX2 = 0x10000;
// SSSE3 usable: selects the SSSE3 form of the BGR-to-BGRA pixel move.
constexpr int32_t SSSE3 = 0x20000;
}  // namespace OwnCpuFlag
