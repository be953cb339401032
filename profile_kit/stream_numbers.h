// Conversions of computed doubles to the integer fields of media types, truncated toward zero
// and saturated at the field's range (NaN gives 0), so that no out-of-range conversion is left
// undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "qovcom/wintypes.h"

namespace qovwmv {

inline DWORD TruncateToDword(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return std::numeric_limits<DWORD>::max();
  return static_cast<DWORD>(value);
}

inline int64_t TruncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

}  // namespace qovwmv
