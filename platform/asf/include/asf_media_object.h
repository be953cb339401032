// One whole media object of a stream (a video frame, a block of audio), as the file reader
// delivers it.
#pragma once

#include <cstdint>
#include <vector>

namespace asf {

struct MediaObject {
  uint8_t streamNumber = 0;
  uint32_t objectNumber = 0;     // the media object number of its first payload
  int64_t presentationTime = 0;  // 100-ns units with the preroll removed; negative when the file
                                 // stamps the object before the preroll
  int64_t duration = 0;          // 100-ns units; 0 when not known
  bool keyFrame = false;         // the key-frame bit of its first payload, as stored
  uint64_t packetOffset = 0;     // file offset of the packet that holds its first byte
  std::vector<uint8_t> data;
};

}  // namespace asf
