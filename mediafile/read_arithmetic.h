// The arithmetic of the reads: positions in milliseconds from frame counts and rates, worked
// out in doubles and truncated toward zero, and the runtime's clock of 100-ns units.
#pragma once

#include <cmath>
#include <cstdint>

#include "qovcom/wintypes.h"

namespace qovwmv {

// value truncated toward zero. A value with no 32-bit integer (NaN, an infinity, out of range, as a
// rate of 0 gives) becomes INT32_MIN, the processor's "integer indefinite", so that a degenerate
// rate gives a defined, if meaningless, position instead of undefined behaviour.
inline int32_t TruncToInt32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The end in ms of picture `pictureIndex` at `rate` frames/s: trunc((index + 1) / rate × 1000),
// in that order.
inline int32_t PictureEndMs(int64_t pictureIndex, double rate) {
  return TruncToInt32(static_cast<double>(pictureIndex + 1) / rate * 1000.0);
}

// The runtime's clock: sample times, durations and frame times count 100-ns units. Every
// conversion between it and milliseconds or rates goes through here.
namespace RuntimeClock {

inline constexpr uint64_t kUnitsPerMs = 10000;
inline constexpr double kUnitsPerSecond = 10000000.0;

// Whole milliseconds of a clock value, rounded down.
inline constexpr uint64_t ToMs(uint64_t units) { return units / kUnitsPerMs; }
// A clock value in ms as positions compare with it: the unsigned 64-bit quotient kept to its
// low 32 bits, read as signed.
inline int32_t ToPositionMs(uint64_t units) { return static_cast<int32_t>(static_cast<uint32_t>(ToMs(units))); }
// Frames a second of a frame time (a frame time of 0 gives an infinity).
inline double FrameRate(int64_t frameTime) { return kUnitsPerSecond / static_cast<double>(frameTime); }
// The frame time of a rate, truncated.
inline int64_t FrameTime(double frameRate) { return static_cast<int64_t>(kUnitsPerSecond / frameRate); }

}  // namespace RuntimeClock

// Pictures in `duration` at `frameTime` each (both in clock units, frameTime > 0): the whole
// quotient, except that a quotient within a thousandth of a whole number is that number, since
// files store the frame time rounded (a second at 15 frames/s is 10,000,000 / 666,667); and a
// duration short of a whole count by less than a millisecond is that count, since pictures are
// stamped at whole milliseconds (30 pictures at 30 frames/s end at 966 ms + 333,333; eight at
// 15 frames/s end at 532.67 ms, not 533.33).
inline int32_t FrameCount(uint64_t duration, uint64_t frameTime) {
  const double quotient = static_cast<double>(duration) / static_cast<double>(frameTime);
  const double nearest = std::round(quotient);
  if (std::fabs(quotient - nearest) < 0.001 && nearest < 2147483648.0) return static_cast<int32_t>(nearest);
  const uint64_t stamped = duration > UINT64_MAX - RuntimeClock::kUnitsPerMs ? duration : duration + RuntimeClock::kUnitsPerMs - 1;
  return static_cast<int32_t>(stamped / frameTime);
}

}  // namespace qovwmv
