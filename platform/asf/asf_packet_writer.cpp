#include "asf_packet_writer.h"

#include <algorithm>

namespace asf {
namespace {

// Error correction present, 2 bytes of it (both 0).
constexpr uint8_t kErrorCorrection = 0x82;
// Multiple payloads; padding length and packet length as 16-bit fields; no sequence.
constexpr uint8_t kLengthTypeFlags = 0x01 | (2 << 3) | (2 << 5);
// Replicated data length: byte; offset into object: dword; object number: byte; stream: byte.
constexpr uint8_t kPropertyFlags = 0x01 | (3 << 2) | (1 << 4) | (1 << 6);
// Payload lengths as 16-bit fields.
constexpr uint8_t kPayloadLengthWord = 2 << 6;

constexpr size_t kPaddingAt = 7;     // offset of the padding length field
constexpr size_t kPayloadFlagsAt = 15;

void Le(std::vector<uint8_t>& b, uint64_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PatchLe(std::vector<uint8_t>& b, size_t at, uint64_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Whole milliseconds of a time in 100-ns units, rounded down.
int64_t FloorMilliseconds(int64_t time) { return time >= 0 ? time / 10000 : -((-time + 9999) / 10000); }
uint32_t Milliseconds(int64_t time) { return static_cast<uint32_t>(std::clamp<int64_t>(FloorMilliseconds(time), 0, UINT32_MAX)); }

}  // namespace

void PacketWriter::OpenPacket(uint32_t sendTimeMs) {
  // Send times never go back, whatever order the streams' objects come in.
  lastSendTime_ = std::max(lastSendTime_, sendTimeMs);
  open_.clear();
  open_.reserve(packetSize_);
  open_.push_back(kErrorCorrection);
  open_.push_back(0);
  open_.push_back(0);
  open_.push_back(kLengthTypeFlags);
  open_.push_back(kPropertyFlags);
  Le(open_, packetSize_, 2);
  Le(open_, 0, 2);  // padding, set when the packet is closed
  Le(open_, lastSendTime_, 4);
  Le(open_, 0, 2);  // duration
  open_.push_back(kPayloadLengthWord);
  payloads_ = 0;
}

void PacketWriter::ClosePacket() {
  const size_t padding = packetSize_ - open_.size();
  PatchLe(open_, kPaddingAt, padding, 2);
  open_[kPayloadFlagsAt] = static_cast<uint8_t>(kPayloadLengthWord | payloads_);
  open_.resize(packetSize_, 0);
  ready_.push_back(std::move(open_));
  open_.clear();
  ++packetsMade_;
}

Placement PacketWriter::Add(const MuxObject& object) {
  const uint8_t stream = object.streamNumber & 0x7F;
  const uint8_t objectNumber = objectNumbers_[stream]++;
  const uint32_t sendTime = Milliseconds(object.time);
  // An object may start before 0 (a sound encoder's first frame holds its delay) as far as the
  // preroll reaches: readers then drop what comes before 0.
  const uint32_t presentationTime = static_cast<uint32_t>(
      std::clamp<int64_t>(FloorMilliseconds(object.time) + prerollMs_, 0, UINT32_MAX));
  const uint32_t objectSize = static_cast<uint32_t>(object.data.size());
  Placement placement;
  uint32_t offset = 0;
  bool first = true;
  do {
    if (!open_.empty() && (payloads_ == kMaxPayloads || open_.size() + kPayloadHeaderSize + 1 > packetSize_))
      ClosePacket();
    if (open_.empty()) OpenPacket(sendTime);
    if (first) placement.firstPacket = packetsMade_;
    first = false;
    const uint32_t room = packetSize_ - static_cast<uint32_t>(open_.size()) - kPayloadHeaderSize;
    const uint32_t length = std::min(room, objectSize - offset);
    open_.push_back(static_cast<uint8_t>(stream | (object.keyFrame ? 0x80 : 0)));
    open_.push_back(objectNumber);
    Le(open_, offset, 4);
    open_.push_back(8);  // replicated data: object size and presentation time
    Le(open_, objectSize, 4);
    Le(open_, presentationTime, 4);
    Le(open_, length, 2);
    open_.insert(open_.end(), object.data.begin() + offset, object.data.begin() + offset + length);
    ++payloads_;
    offset += length;
  } while (offset < objectSize);
  placement.lastPacket = packetsMade_;
  return placement;
}

void PacketWriter::Flush() {
  if (!open_.empty()) ClosePacket();
}

bool PacketWriter::TakePacket(std::vector<uint8_t>& packet) {
  if (ready_.empty()) return false;
  packet = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

}  // namespace asf
