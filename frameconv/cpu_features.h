// The CPU feature word the kernels are chosen by (xvidcore's CPU flag values).
#pragma once

#include <cstdint>

namespace CpuFlag {
constexpr int32_t MMX = 0x01;
constexpr int32_t MMXEXT = 0x02;    // MMX extensions (integer SSE)
constexpr int32_t SSE = 0x04;
constexpr int32_t SSE2 = 0x08;
constexpr int32_t THREEDNOW = 0x10;
constexpr int32_t THREEDNOWEXT = 0x20;
constexpr int32_t TSC = 0x40;
constexpr int32_t ALWAYS = 0x80;
constexpr int32_t FORCE = static_cast<int32_t>(0x80000000u);  // SelectKernels: take the word as given
}  // namespace CpuFlag

// xvidcore's feature detection with 0x80 added, SSE and SSE2 removed when the system
// faults on them.
int32_t ProbeCpuFeatures();

// Executes one SSE (kind 0) or SSE2 (kind 1) instruction; true exactly when that raised
// an illegal-instruction signal. Any other outcome gives false.
bool IsInstructionIllegal(int kind);
