#include "ipp_image.h"

#include <atomic>

#include "cubic_kernels.h"
#include "linear_kernels.h"

namespace {
std::atomic<bool> initialised{false};
}

// Chooses the CPU-specific row kernels now rather than at the first resize; the choice is
// made once per process, so a second call only records again that the set-up ran.
IppStatus ippStaticInit() {
  imaging::SelectedLinearKernels();
  imaging::SelectedCubicKernels();
  initialised.store(true, std::memory_order_relaxed);
  return ippStsNoErr;
}
