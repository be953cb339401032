// The one CPU feature word of the library: xvidcore's CPU flag values, with bits of our own
// above them, probed once per process. Every kernel family chooses its forms from it, so a
// mask that tests set restricts every choice at once.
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
// Our own bits, above xvidcore's (which end at 0x200). A forced word carries them only when
// the caller puts them in, so a forced word without them selects xvidcore's forms alone.
constexpr int32_t AVX2 = 0x10000;   // AVX2 usable (processor and operating system)
constexpr int32_t SSSE3 = 0x20000;  // SSSE3 usable
constexpr int32_t FORCE = static_cast<int32_t>(0x80000000u);  // SelectKernels: take the word as given
}  // namespace CpuFlag

// xvidcore's feature detection with 0x80 added, SSE and SSE2 removed when the system
// faults on them, and our own bits. Probes each time it is called.
int32_t ProbeCpuFeatures();

// Executes one SSE (kind 0) or SSE2 (kind 1) instruction; true exactly when that raised
// an illegal-instruction signal. Any other outcome gives false.
bool IsInstructionIllegal(int kind);

// The probed word (probed once per process) with the current mask applied: what every
// kernel choice of the library is made from.
int32_t ProcessorFeatures();

// Restricts ProcessorFeatures to the bits of `mask` (all bits: no restriction), so that tests
// can run every level of forms on one machine. Not meant for use while conversions run.
void SetFeatureMask(int32_t mask);

// Restricts the features for its lifetime, then puts the previous mask back.
class ScopedFeatureMask {
 public:
  explicit ScopedFeatureMask(int32_t mask);
  ~ScopedFeatureMask();
  ScopedFeatureMask(const ScopedFeatureMask&) = delete;
  ScopedFeatureMask& operator=(const ScopedFeatureMask&) = delete;

 private:
  int32_t previous_;
};
