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
  Status s = layout_.packetSize != 0 ? ReadFixed(packet) : ReadVariable(packet);
  if (IsFailure(s) || s == Status::kEndOfData) {
    position_ = UINT64_MAX;
    return s;
  }
  position_ += packet.size();
  return s;
}

Status PacketSource::ReadFixed(std::vector<uint8_t>& packet) {
  const uint64_t fileSize = source_.Size();
  const uint64_t size = layout_.packetSize;
  if (position_ >= (layout_.endKnown ? layout_.end : fileSize)) {
    return layout_.endKnown && position_ != UINT64_MAX && layout_.end > fileSize && position_ < layout_.end
               ? Status::kTruncated
               : Status::kEndOfData;
  }
  const uint64_t limit = layout_.endKnown ? layout_.end : fileSize;
  const uint64_t available = std::min(limit, fileSize) - std::min(position_, fileSize);
  if (available < size) {
    if (!layout_.endKnown) {
      // A broadcast file just stops; an index object may follow a whole number of packets.
      return Status::kEndOfData;
    }
    return Status::kTruncated;
  }
  packet.resize(size);
  if (Status s = source_.ReadAt(position_, packet.data(), packet.size()); s != Status::kOk) return s;
  if (!layout_.endKnown && StartsIndexObject(packet.data(), packet.size())) return Status::kEndOfData;
  return Status::kOk;
}

Status PacketSource::ReadVariable(std::vector<uint8_t>& packet) {
  const uint64_t fileSize = source_.Size();
  const uint64_t limit = layout_.endKnown ? layout_.end : fileSize;
  if (position_ >= limit) {
    return layout_.endKnown && position_ != UINT64_MAX && limit > fileSize && position_ < limit
               ? Status::kTruncated
               : Status::kEndOfData;
  }
  if (position_ >= fileSize) return Status::kTruncated;
  const uint64_t inFile = std::min(limit, fileSize) - position_;
  uint8_t head[kPacketLengthPeekSize];
  const size_t headSize = static_cast<size_t>(std::min<uint64_t>(sizeof head, inFile));
  if (Status s = source_.ReadAt(position_, head, headSize); s != Status::kOk) return s;
  if (!layout_.endKnown && StartsIndexObject(head, headSize)) return Status::kEndOfData;
  uint32_t length = 0;
  if (PeekPacketLength({head, headSize}, length) != Status::kOk) {
    return layout_.endKnown ? Status::kTruncated : Status::kEndOfData;
  }
  if (length < kMinPacketSize || length > kMaxPacketSize) return Status::kBadPacket;
  if (length > limit - position_) return layout_.endKnown ? Status::kBadPacket : Status::kEndOfData;
  if (length > inFile) return Status::kTruncated;
  packet.resize(length);
  return source_.ReadAt(position_, packet.data(), packet.size());
}

}  // namespace asf
