// One sample that a decode path has produced: its bytes (a picture or a block of PCM), or a
// decoded picture to convert, and the time, duration and clean-point flag it is delivered with.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace wmf {

struct DecodedPicture;

struct DecodedSample {
  std::vector<uint8_t> bytes;
  int64_t time = 0;      // 100-ns units, preroll removed
  int64_t duration = 0;  // 100-ns units
  bool cleanPoint = false;
  // A picture not converted yet (bytes then empty): converted when its bytes are first asked for.
  std::shared_ptr<DecodedPicture> picture;
};

}  // namespace wmf
