#include "asf_packet_parser.h"

#include "asf_byte_reader.h"

namespace asf {
namespace {

constexpr uint8_t kErrorCorrectionPresent = 0x80;

// Reads the error-correction data, when there is some, and returns the length type flags.
uint8_t ReadLeadingFlags(ByteReader& r, PacketInfo& info) {
  uint8_t first = r.U8();
  info.errorCorrectionPresent = (first & kErrorCorrectionPresent) != 0;
  if (!info.errorCorrectionPresent) return first;
  info.errorCorrectionFlags = first;
  info.errorCorrectionData = r.Bytes(first & 0x0F);
  return r.U8();
}

struct PayloadFieldTypes {
  unsigned replicated, offset, objectNumber, stream;
};

PayloadFieldTypes FieldTypesOf(uint8_t propertyFlags) {
  return {static_cast<unsigned>(propertyFlags & 3), static_cast<unsigned>((propertyFlags >> 2) & 3),
          static_cast<unsigned>((propertyFlags >> 4) & 3), static_cast<unsigned>((propertyFlags >> 6) & 3)};
}

// The header of one payload, up to (not including) its payload length field.
struct PayloadHeader {
  uint8_t streamByte = 0;
  uint32_t objectNumber = 0;
  uint32_t offsetOrTime = 0;
  std::span<const uint8_t> replicated;
};

PayloadHeader ReadPayloadHeader(ByteReader& r, const PayloadFieldTypes& types) {
  PayloadHeader h;
  h.streamByte = r.U8();
  h.objectNumber = r.Sized(types.objectNumber);
  h.offsetOrTime = r.Sized(types.offset);
  uint32_t replicatedLength = r.Sized(types.replicated);
  h.replicated = r.Bytes(replicatedLength);
  return h;
}

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Turns a payload header and its data into payloads. False when the data is malformed.
bool EmitPayload(const PayloadHeader& h, std::span<const uint8_t> data, const PacketInfo& info,
                 std::vector<Payload>& payloads, uint32_t& skipped) {
  Payload p;
  p.streamNumber = h.streamByte & 0x7F;
  p.keyFrame = (h.streamByte & 0x80) != 0;
  p.objectNumber = h.objectNumber;
  const size_t replicatedLength = h.replicated.size();
  if (replicatedLength == 1) {
    // Compressed: the offset field is the presentation time, the replicated byte the time step,
    // and the data a run of (length byte, whole media object) sub-payloads.
    const uint32_t delta = h.replicated[0];
    ByteReader sub(data);
    uint32_t index = 0;
    while (sub.remaining() > 0) {
      uint8_t length = sub.U8();
      std::span<const uint8_t> bytes = sub.Bytes(length);
      if (!sub.ok()) return false;
      Payload whole = p;
      whole.objectNumber = h.objectNumber + index;
      whole.offsetIntoObject = 0;
      whole.objectSize = length;
      whole.presentationTimeMs = h.offsetOrTime + index * delta;
      whole.compressed = true;
      whole.data = bytes;
      payloads.push_back(whole);
      ++index;
    }
    return true;
  }
  if (replicatedLength == 0) {
    // No size or time: the payload stands for a whole object sent at the packet's time.
    if (h.offsetOrTime != 0) {
      ++skipped;
      return true;
    }
    p.objectSize = static_cast<uint32_t>(data.size());
    p.presentationTimeMs = info.sendTimeMs;
  } else if (replicatedLength < 8) {
    ++skipped;
    return true;
  } else {
    p.offsetIntoObject = h.offsetOrTime;
    p.objectSize = Le32(h.replicated, 0);
    p.presentationTimeMs = Le32(h.replicated, 4);
    p.extensionData = h.replicated.subspan(8);
  }
  p.data = data;
  payloads.push_back(p);
  return true;
}

}  // namespace

Status PeekPacketLength(std::span<const uint8_t> firstBytes, uint32_t& length) {
  ByteReader r(firstBytes);
  PacketInfo info;
  uint8_t lengthTypeFlags = ReadLeadingFlags(r, info);
  r.U8();  // property flags
  length = r.Sized(lengthTypeFlags >> 5);
  return r.ok() ? Status::kOk : Status::kBadPacket;
}

Status ParsePacket(std::span<const uint8_t> bytes, PacketInfo& info, std::vector<Payload>& payloads) {
  info = PacketInfo{};
  payloads.clear();
  ByteReader r(bytes);
  info.lengthTypeFlags = ReadLeadingFlags(r, info);
  info.propertyFlags = r.U8();
  const uint8_t ltf = info.lengthTypeFlags;
  info.multiplePayloads = (ltf & 1) != 0;
  uint32_t lengthField = r.Sized(ltf >> 5);
  info.sequence = r.Sized(ltf >> 1);
  uint32_t paddingField = r.Sized(ltf >> 3);
  info.sendTimeMs = r.U32();
  info.durationMs = r.U16();
  if (!r.ok()) return Status::kBadPacket;

  const PayloadFieldTypes types = FieldTypesOf(info.propertyFlags);
  if (types.stream != 1) return Status::kBadPacket;  // the stream number is always one byte

  // The packet's bytes, padding included; a shorter length field leaves the rest as padding.
  info.packetLength = (ltf >> 5) & 3 ? lengthField : static_cast<uint32_t>(bytes.size());
  if (info.packetLength > bytes.size() || info.packetLength < r.position()) return Status::kBadPacket;
  const size_t headerEnd = r.position();
  if (paddingField > info.packetLength - headerEnd) return Status::kBadPacket;
  info.paddingLength = paddingField + static_cast<uint32_t>(bytes.size() - info.packetLength);
  const size_t payloadEnd = info.packetLength - paddingField;
  ByteReader area(bytes.subspan(headerEnd, payloadEnd - headerEnd));

  if (!info.multiplePayloads) {
    PayloadHeader h = ReadPayloadHeader(area, types);
    if (!area.ok()) return Status::kBadPacket;
    if (!EmitPayload(h, area.Bytes(area.remaining()), info, payloads, info.skippedPayloads))
      return Status::kBadPacket;
    return Status::kOk;
  }

  uint8_t payloadFlags = area.U8();
  const unsigned count = payloadFlags & 0x3F;
  const unsigned lengthType = payloadFlags >> 6;
  if (!area.ok() || lengthType == 0) return Status::kBadPacket;
  for (unsigned i = 0; i < count; ++i) {
    PayloadHeader h = ReadPayloadHeader(area, types);
    uint32_t length = area.Sized(lengthType);
    std::span<const uint8_t> data = area.Bytes(length);
    if (!area.ok()) return Status::kBadPacket;
    if (!EmitPayload(h, data, info, payloads, info.skippedPayloads)) return Status::kBadPacket;
  }
  return Status::kOk;
}

}  // namespace asf
