// One sample that a decode path has produced: its bytes (a picture or a block of PCM) and the
// time, duration and clean-point flag it is delivered with.
#pragma once

#include <cstdint>
#include <vector>

namespace wmf {

struct DecodedSample {
  std::vector<uint8_t> bytes;
  int64_t time = 0;      // 100-ns units, preroll removed
  int64_t duration = 0;  // 100-ns units
  bool cleanPoint = false;
};

}  // namespace wmf
