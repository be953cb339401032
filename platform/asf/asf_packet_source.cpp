/*
 * Hands out data packets one after another, either all of one fixed size or, when the layout's
 * packet size is 0, with the length read from each packet's own header. Next picks the reader and
 * advances position_ only after a packet was read in full. A failure parks position_ at kAtEnd, so
 * it is reported once and calls made from there return kEndOfData.
 */
#include "asf_packet_source.h"

#include <algorithm>

#include "asf_guid.h"
#include "asf_packet_parser.h"

namespace asf {

bool PacketSource::StartsIndexObject(const uint8_t* bytes, uint64_t available) const {
  if (available < 16) return false;
  Guid id = GuidFromBytes(bytes);
  return id == guids::kSimpleIndex || id == guids::kIndex || id == guids::kMediaObjectIndex ||
         id == guids::kTimecodeIndex;
}

// Counts whole packets only, and divides so that a huge number cannot overflow the product. With
// the first packet at 1000, a limit of 10500 and a size of 3000, numbers 0 to 2 exist and number 2
// lies at 7000.
bool PacketSource::PacketOffset(uint64_t number, uint64_t& offset) const {
  const uint64_t size = layout_.packetSize;
  const uint64_t limit = (layout_.endKnown ? layout_.end : source_.Size());
  if (size == 0 || limit < layout_.firstPacketOffset) return false;
  if (number >= (limit - layout_.firstPacketOffset) / size) return false;
  offset = layout_.firstPacketOffset + number * size;
  return true;
}

Status PacketSource::Next(std::vector<uint8_t>& packet, uint64_t& offset) {
  offset = position_;
  if (position_ == kAtEnd) return Status::kEndOfData;
  Status s = layout_.packetSize != 0 ? ReadFixed(packet) : ReadVariable(packet);
  if (s != Status::kOk) {
    position_ = kAtEnd;
    return s;
  }
  position_ += packet.size();
  return s;
}

Status PacketSource::ReadFixed(std::vector<uint8_t>& packet) {
  const uint64_t end = layout_.endKnown ? layout_.end : source_.Size();
  if (position_ >= end) return Status::kEndOfData;
  const uint64_t size = layout_.packetSize;
  if (end - position_ < size) {
    // A broadcast file just stops; a file with a known end has lost part of its last packet.
    return layout_.endKnown ? Status::kTruncated : Status::kEndOfData;
  }
  // A known end may lie beyond the real end of the file, so fitting the region is not enough.
  if (BytesInFile() < size) return Status::kTruncated;
  packet.resize(size);
  if (Status s = source_.ReadAt(position_, packet.data(), packet.size()); s != Status::kOk) return s;
  // With no known end, the region runs to the end of the file, and an index object behind the last
  // packet would be returned as media.
  if (!layout_.endKnown && StartsIndexObject(packet.data(), packet.size())) return Status::kEndOfData;
  return Status::kOk;
}

Status PacketSource::ReadVariable(std::vector<uint8_t>& packet) {
  const uint64_t end = layout_.endKnown ? layout_.end : source_.Size();
  if (position_ >= end) return Status::kEndOfData;
  const uint64_t inRegion = end - position_;
  const uint64_t inFile = BytesInFile();
  if (inFile == 0) return Status::kTruncated;
  uint8_t head[kPacketLengthPeekSize];
  const size_t headSize = static_cast<size_t>(std::min<uint64_t>({sizeof head, inRegion, inFile}));
  if (Status s = source_.ReadAt(position_, head, headSize); s != Status::kOk) return s;
  if (!layout_.endKnown && StartsIndexObject(head, headSize)) return Status::kEndOfData;
  uint32_t length = 0;
  if (PeekPacketLength({head, headSize}, length) != Status::kOk) {
    // Without a known end, bytes that do not parse as a packet header count as the end of the
    // media, not as damage.
    if (!layout_.endKnown) return Status::kEndOfData;
    return inFile < inRegion ? Status::kTruncated : Status::kBadPacketSize;
  }
  if (length < kMinPacketSize || length > kMaxPacketSize) return Status::kBadPacketSize;
  if (length > inRegion) return layout_.endKnown ? Status::kBadPacketSize : Status::kEndOfData;
  if (length > inFile) return Status::kTruncated;
  packet.resize(length);
  return source_.ReadAt(position_, packet.data(), packet.size());
}

uint64_t PacketSource::BytesInFile() const {
  const uint64_t fileSize = source_.Size();
  return position_ < fileSize ? fileSize - position_ : 0;
}

}  // namespace asf
