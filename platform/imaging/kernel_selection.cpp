// Chooses the resize's row kernels once per process from the CPU's features: the fastest set
// this CPU runs, of the plain, SSE2 and AVX2 sets.
#include "cubic_kernels.h"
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

// Appends to a caller's array of `capacity` sets; returns how many were offered.
template <typename Set>
struct SetList {
  Set* sets;
  int capacity;
  int count = 0;
  void Add(const Set& set) {
    if (count < capacity) sets[count] = set;
    ++count;
  }
  int Stored() const { return count < capacity ? count : capacity; }
};

}  // namespace

LinearKernels PlainLinearKernels() {
  return {BlendRowsPlain, LinearColumns1Plain, LinearColumns3Plain, LinearColumns4KeepFourthPlain, "plain"};
}

int AvailableLinearKernels(LinearKernels* sets, int capacity) {
  SetList<LinearKernels> list{sets, capacity};
  list.Add(PlainLinearKernels());
#if defined(__SSE2__)
  list.Add({BlendRowsSse2, LinearColumns1Sse2, LinearColumns3Plain, LinearColumns4KeepFourthSse2, "sse2"});
#endif
#if defined(QOV_IMAGING_HAVE_AVX2)
  if (CpuHasAvx2()) {
    list.Add({BlendRowsAvx2, LinearColumns1Sse2, LinearColumns3Avx2, LinearColumns4KeepFourthAvx2, "avx2"});
  }
#endif
  return list.Stored();
}

const LinearKernels& SelectedLinearKernels() {
  static const LinearKernels selected = [] {
    LinearKernels sets[4];
    return sets[AvailableLinearKernels(sets, 4) - 1];
  }();
  return selected;
}

CubicKernels PlainCubicKernels() {
  return {CubicRowsPlain, CubicColumns1Plain, CubicColumns3Plain, CubicColumns4KeepFourthPlain, "plain"};
}

int AvailableCubicKernels(CubicKernels* sets, int capacity) {
  SetList<CubicKernels> list{sets, capacity};
  list.Add(PlainCubicKernels());
#if defined(__SSE2__)
  list.Add({CubicRowsSse2, CubicColumns1Sse2, CubicColumns3Sse2, CubicColumns4KeepFourthSse2, "sse2"});
#endif
#if defined(QOV_IMAGING_HAVE_AVX2)
  if (CpuHasAvx2()) {
    list.Add({CubicRowsAvx2, CubicColumns1Sse2, CubicColumns3Sse2, CubicColumns4KeepFourthSse2, "avx2"});
  }
#endif
  return list.Stored();
}

const CubicKernels& SelectedCubicKernels() {
  static const CubicKernels selected = [] {
    CubicKernels sets[4];
    return sets[AvailableCubicKernels(sets, 4) - 1];
  }();
  return selected;
}

}  // namespace imaging
