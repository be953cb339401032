#include "ipp_image.h"

#include <atomic>

namespace {
std::atomic<bool> initialised{false};
}

// The layer's kernels are plain C++ written for the compiler's vectoriser; there is no
// CPU-specific table to fill, so the set-up only records that it ran.
IppStatus ippStaticInit() {
  initialised.store(true, std::memory_order_relaxed);
  return ippStsNoErr;
}
