// Reads the data packets of the data object one at a time into a buffer of one packet's size.
// Packets have one fixed size when the file properties give equal minimum and maximum sizes;
// otherwise each packet's length field gives its size.
#pragma once

#include <cstdint>
#include <vector>

#include "asf_byte_source.h"
#include "asf_status.h"

namespace asf {

// Where the packets are in the file.
struct DataLayout {
  uint64_t dataObjectOffset = 0;
  uint64_t firstPacketOffset = 0;
  // End of the packets. When `endKnown` is false (broadcast files, or a data object size that
  // claims nothing) the packets run to the end of the file or to the first index object.
  uint64_t end = 0;
  bool endKnown = false;
  uint32_t packetSize = 0;    // 0: packets of varying size
  uint64_t totalPackets = 0;  // from the data object; 0 when not given
};

// Packets larger than this are refused.
inline constexpr uint32_t kMaxPacketSize = 16u << 20;
// The smallest packet: length type and property flags, send time and duration.
inline constexpr uint32_t kMinPacketSize = 8;

class PacketSource {
 public:
  PacketSource(ByteSource& source, const DataLayout& layout) : source_(source), layout_(layout) {
    position_ = layout.firstPacketOffset;
  }

  // Reads the next packet into `packet` and its file offset into `offset`. kEndOfData at the
  // end of the packets; kTruncated when a packet runs past the known end or the file; with
  // packets of varying size, kBadPacketSize when a length field is missing or unusable (no
  // later packet can be found then). After a failure or the end, it answers kEndOfData until SeekTo.
  Status Next(std::vector<uint8_t>& packet, uint64_t& offset);
  // Moves to the packet at this file offset.
  void SeekTo(uint64_t offset) { position_ = offset; }
  // File offset of packet `number`, for packets of one size; false when out of range.
  bool PacketOffset(uint64_t number, uint64_t& offset) const;
  const DataLayout& layout() const { return layout_; }

 private:
  Status ReadFixed(std::vector<uint8_t>& packet);
  Status ReadVariable(std::vector<uint8_t>& packet);
  bool StartsIndexObject(const uint8_t* bytes, uint64_t available) const;
  uint64_t BytesInFile() const;

  static constexpr uint64_t kAtEnd = UINT64_MAX;

  ByteSource& source_;
  DataLayout layout_;
  uint64_t position_ = 0;
};

}  // namespace asf
