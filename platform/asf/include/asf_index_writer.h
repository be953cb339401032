// Builds the simple index object of one video stream: for every interval of presentation time
// (preroll included), the packet where the latest key frame at or before it begins and how many
// packets that key frame spans.
#pragma once

#include <cstdint>
#include <vector>

#include "asf_guid.h"
#include "asf_packet_writer.h"

namespace asf {

class IndexWriter {
 public:
  static constexpr uint64_t kInterval = 10'000'000;  // one second in 100-ns units

  // Notes a key frame at `time` (100-ns units, preroll not included) and where it went.
  void AddKeyFrame(int64_t time, const Placement& placement);
  // The whole object for a file whose play duration (preroll included) is `playDuration`.
  std::vector<uint8_t> Build(const Guid& fileId, uint64_t playDuration, uint32_t prerollMs) const;

 private:
  struct KeyFrame {
    int64_t time;
    Placement placement;
  };
  std::vector<KeyFrame> keyFrames_;
};

}  // namespace asf
