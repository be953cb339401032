// The three process-wide switches of the row operations. They start at zero and nothing in
// this library sets them: a host that knows its processor sets them, and every routine with
// more than one form reads them at each call (bit 0 counts).
#pragma once

#include <cstdint>

#include "cpu_features.h"

namespace rowops {

extern uint8_t useMmx;       // MMX forms of the blits, resampling filters and stretches
extern uint8_t useMmxExt;    // forms with the SSE integer extensions (BGR <-> BGRA moves)
extern uint8_t useFpuBlend;  // floating-point bilinear stretch, when useMmx is clear

// Not a processor feature: the selection bit of the floating-point bilinear stretch, placed
// far above the CPU feature bits so that the kernel tables can name it like one.
constexpr int32_t kFpuBlendBit = 0x01000000;

// The feature word the three switches stand for, for KernelFamily::Select.
inline int32_t RowFormWord() {
  return ((useMmx & 1) ? CpuFlag::MMX : 0) | ((useMmxExt & 1) ? CpuFlag::MMXEXT : 0) |
         ((useFpuBlend & 1) ? kFpuBlendBit : 0);
}

}  // namespace rowops
