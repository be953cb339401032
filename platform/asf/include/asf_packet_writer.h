// Cuts media objects into data packets of one fixed size. Each packet carries several payloads
// (up to 63); an object larger than the room left in a packet is continued as fragments in the
// next packets. Every payload states its object's size and presentation time (milliseconds,
// preroll included); the packet's unused end is padding.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace asf {

struct MuxObject {
  uint8_t streamNumber = 0;
  int64_t time = 0;  // 100-ns units, preroll not included; may be below 0 down to -preroll
  bool keyFrame = false;
  std::span<const uint8_t> data;
};

// Packets an object's bytes went into: the first and the last, counted from the first packet.
struct Placement {
  uint64_t firstPacket = 0;
  uint64_t lastPacket = 0;
};

class PacketWriter {
 public:
  // Bytes of a packet's fixed fields and of each payload's header.
  static constexpr uint32_t kPacketHeaderSize = 16;
  static constexpr uint32_t kPayloadHeaderSize = 17;
  static constexpr uint32_t kMaxPayloads = 63;
  // Packet sizes this writer makes: room for one payload byte, and a 16-bit length field.
  static constexpr uint32_t kMinPacketSize = kPacketHeaderSize + kPayloadHeaderSize + 1;
  static constexpr uint32_t kMaxPacketSize = 65535;

  PacketWriter(uint32_t packetSize, uint32_t prerollMs) : packetSize_(packetSize), prerollMs_(prerollMs) {}

  // Adds an object; the packets it completes are queued for TakePacket.
  Placement Add(const MuxObject& object);
  // Closes the packet being filled (when it holds anything) and queues it.
  void Flush();
  // The oldest completed packet; false when none is waiting.
  bool TakePacket(std::vector<uint8_t>& packet);

  uint64_t packetsMade() const { return packetsMade_; }

 private:
  void OpenPacket(uint32_t sendTimeMs);
  void ClosePacket();

  uint32_t packetSize_;
  uint32_t prerollMs_;
  std::vector<uint8_t> open_;  // the packet being filled; empty when none
  uint32_t payloads_ = 0;
  uint32_t lastSendTime_ = 0;
  uint64_t packetsMade_ = 0;  // closed packets
  uint8_t objectNumbers_[128] = {};
  std::deque<std::vector<uint8_t>> ready_;
};

}  // namespace asf
