// What the ASF muxer is told about the file and each of its streams, and the totals it learns
// while the data is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "asf_guid.h"
#include "asf_header.h"

namespace asf {

struct MuxStreamInfo {
  uint8_t number = 0;                   // 1..127
  StreamType type = StreamType::kAudio;  // kAudio (with `audio`) or kVideo (with `video`)
  std::optional<WaveFormat> audio;
  std::optional<BitmapInfoHeader> video;
  uint32_t bitrate = 0;                 // average, bits per second
  uint32_t bufferWindowMs = 0;
  uint64_t averageTimePerFrame = 0;     // 100-ns units; 0 for audio
  std::u16string language;              // RFC 1766 name; empty: none
  std::u16string codecName;             // the codec list entry; empty: the stream has none
  std::u16string codecDescription;
};

struct MuxFileInfo {
  Guid fileId;
  uint64_t creationDate = 0;  // 100-ns units since 1601-01-01
  uint32_t packetSize = 3200;
  uint32_t prerollMs = 0;
  ContentDescription content;
};

// Figures only known once the data is written; zero (with `finished` false) in the header that
// is written first, which announces a broadcast file of unknown length.
struct MuxTotals {
  bool finished = false;
  uint64_t fileSize = 0;
  uint64_t dataPackets = 0;
  uint64_t playDuration = 0;  // 100-ns units, preroll included
  uint64_t sendDuration = 0;  // 100-ns units
  std::vector<uint32_t> largestObject;  // per stream, in the order of the streams
};

}  // namespace asf
