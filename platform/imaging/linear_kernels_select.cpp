// Chooses the linear resize's row kernels once per process from the CPU's features.
#include "linear_kernels.h"

namespace imaging {

namespace {

[[maybe_unused]] bool CpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace

LinearKernels PlainLinearKernels() {
  return {BlendRowsPlain, LinearColumns1Plain, LinearColumns3Plain, LinearColumns4KeepFourthPlain, "plain"};
}

// Sets go in from plain to most capable, and SelectedLinearKernels relies on that order by taking
// the last one. Sets past capacity are counted but not stored, so the result is clamped to the
// number written.
int AvailableLinearKernels(LinearKernels* sets, int capacity) {
  int count = 0;
  auto add = [&](const LinearKernels& set) {
    if (count < capacity) sets[count] = set;
    ++count;
  };
  add(PlainLinearKernels());
#if defined(__SSE2__)
  add({BlendRowsSse2, LinearColumns1Sse2, LinearColumns3Plain, LinearColumns4KeepFourthSse2, "sse2"});
#endif
#if defined(QOV_IMAGING_HAVE_AVX2)
  if (CpuHasAvx2()) {
    // One-byte pixels have no AVX2 form, so this set borrows the SSE2 one.
    add({BlendRowsAvx2, LinearColumns1Sse2, LinearColumns3Avx2, LinearColumns4KeepFourthAvx2, "avx2"});
  }
#endif
  return count < capacity ? count : capacity;
}

const LinearKernels& SelectedLinearKernels() {
  static const LinearKernels selected = [] {
    LinearKernels sets[4];
    // The plain set is added unconditionally, so count is at least 1 and the index below stays
    // valid.
    const int count = AvailableLinearKernels(sets, 4);
    return sets[count - 1];
  }();
  return selected;
}

}  // namespace imaging
