// Parses one data packet: its error-correction data, its payload parsing information and its
// payloads (single or multiple, plain or compressed). Payloads point into the packet's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "asf_status.h"

namespace asf {

struct PacketInfo {
  bool errorCorrectionPresent = false;
  uint8_t errorCorrectionFlags = 0;              // the first byte, when error correction is present
  std::span<const uint8_t> errorCorrectionData;  // its data bytes (usually 2)
  uint8_t lengthTypeFlags = 0;
  uint8_t propertyFlags = 0;
  uint32_t packetLength = 0;   // bytes of the packet, padding included
  uint32_t sequence = 0;
  uint32_t paddingLength = 0;  // the padding field, plus the bytes a short packet length leaves over
  uint32_t sendTimeMs = 0;
  uint16_t durationMs = 0;
  bool multiplePayloads = false;
  uint32_t skippedPayloads = 0;  // payloads with an unusable replicated-data length
};

// One payload: a fragment of a media object, or (compressed payloads) one whole media object.
struct Payload {
  uint8_t streamNumber = 0;
  bool keyFrame = false;
  uint32_t objectNumber = 0;
  uint32_t offsetIntoObject = 0;
  uint32_t objectSize = 0;          // bytes of the whole media object
  uint32_t presentationTimeMs = 0;  // as stored, preroll included
  bool compressed = false;          // taken from a compressed payload's sub-payloads
  std::span<const uint8_t> extensionData;  // replicated data after size and time
  std::span<const uint8_t> data;
};

// Enough leading bytes of a packet to read its packet length field.
inline constexpr size_t kPacketLengthPeekSize = 22;

// Reads the packet length field from a packet's first bytes (`length` 0: the packet has no such
// field). kBadPacket when the bytes end before the field does.
Status PeekPacketLength(std::span<const uint8_t> firstBytes, uint32_t& length);

// Parses the packet that occupies `bytes`. A packet length field larger than `bytes` is refused;
// a smaller one makes the rest padding. Payloads that run past the packet, a padding larger
// than the room left, or a field width the format forbids give kBadPacket; `payloads` then holds
// what came before the fault. A payload whose replicated data is 2 to 7 bytes long cannot be
// placed in its object and is skipped (counted in skippedPayloads).
Status ParsePacket(std::span<const uint8_t> bytes, PacketInfo& info, std::vector<Payload>& payloads);

}  // namespace asf
