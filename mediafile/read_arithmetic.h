// The arithmetic of the reads: positions in milliseconds from frame counts and rates, worked
// out in doubles and truncated toward zero, and sample times of the runtime's 100-ns clock.
#pragma once

#include <cstdint>

#include "qovcom/wintypes.h"

namespace qovwmv {

// x truncated toward zero. A value with no 32-bit integer (NaN, an infinity, out of range, as a
// rate of 0 gives) becomes INT32_MIN, the processor's "integer indefinite", so that a degenerate
// rate gives a defined, if meaningless, position instead of undefined behaviour.
inline int32_t TruncToInt32(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

// The end in ms of picture x at `rate` frames/s: trunc((x + 1) / rate × 1000), in that order.
inline int32_t PictureEndMs(int64_t x, double rate) {
  return TruncToInt32(static_cast<double>(x + 1) / rate * 1000.0);
}

// A runtime time (100-ns units) in ms: the unsigned 64-bit quotient kept to its low 32 bits,
// read as signed, which is how it is compared with the positions.
inline int32_t RuntimeTimeToMs(uint64_t time) {
  return static_cast<int32_t>(static_cast<uint32_t>(time / 10000u));
}

}  // namespace qovwmv
