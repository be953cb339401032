// Builds small ASF files byte by byte for the parser tests: header objects, a data object and
// hand-made packets with exactly the payload layouts a test needs (compressed payloads, lost
// fragments, odd field widths), which ffmpeg never writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asf_guid.h"

namespace asf_builder {

using Bytes = std::vector<uint8_t>;

inline void Put(Bytes& b, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void PutGuid(Bytes& b, const asf::Guid& g) { b.insert(b.end(), g.bytes.begin(), g.bytes.end()); }
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void PutUtf16(Bytes& b, const std::u16string& s) {
  for (char16_t c : s) Put(b, c, 2);
}

// A whole object: GUID, 64-bit size, body.
inline Bytes Object(const asf::Guid& id, const Bytes& body) {
  Bytes b;
  PutGuid(b, id);
  Put(b, 24 + body.size(), 8);
  Append(b, body);
  return b;
}

inline Bytes FileProperties(uint32_t minPacketSize, uint32_t maxPacketSize, uint64_t prerollMs = 0,
                            uint32_t flags = 2, uint64_t packets = 0) {
  Bytes b(16, 0x11);  // file id
  Put(b, 0, 8);       // file size
  Put(b, 0, 8);       // creation date
  Put(b, packets, 8);
  Put(b, 50000000, 8);  // play duration
  Put(b, 50000000, 8);  // send duration
  Put(b, prerollMs, 8);
  Put(b, flags, 4);
  Put(b, minPacketSize, 4);
  Put(b, maxPacketSize, 4);
  Put(b, 1000000, 4);
  return Object(asf::guids::kFileProperties, b);
}

// A stream properties object with the given type-specific data.
inline Bytes StreamProperties(uint8_t number, const asf::Guid& type, const Bytes& typeData,
                              const asf::Guid& correction = asf::guids::kNoErrorCorrection,
                              const Bytes& correctionData = {}) {
  Bytes b;
  PutGuid(b, type);
  PutGuid(b, correction);
  Put(b, 0, 8);
  Put(b, typeData.size(), 4);
  Put(b, correctionData.size(), 4);
  Put(b, number, 2);
  Put(b, 0, 4);
  Append(b, typeData);
  Append(b, correctionData);
  return Object(asf::guids::kStreamProperties, b);
}

inline Bytes VideoTypeData(uint32_t width, uint32_t height, uint32_t fourcc) {
  Bytes b;
  Put(b, width, 4);
  Put(b, height, 4);
  b.push_back(2);
  Put(b, 40, 2);
  Put(b, 40, 4);
  Put(b, width, 4);
  Put(b, height, 4);
  Put(b, 1, 2);
  Put(b, 24, 2);
  Put(b, fourcc, 4);
  for (int i = 0; i < 5; ++i) Put(b, 0, 4);
  return b;
}

inline Bytes AudioTypeData(uint16_t tag, uint16_t channels, uint32_t rate) {
  Bytes b;
  Put(b, tag, 2);
  Put(b, channels, 2);
  Put(b, rate, 4);
  Put(b, rate * channels * 2, 4);
  Put(b, channels * 2, 2);
  Put(b, 16, 2);
  Put(b, 0, 2);
  return b;
}

// The header object around `objects`; `count` overrides the object count when not -1.
inline Bytes Header(const std::vector<Bytes>& objects, long long count = -1) {
  Bytes body;
  Put(body, count < 0 ? objects.size() : static_cast<uint64_t>(count), 4);
  body.push_back(1);
  body.push_back(2);
  for (const Bytes& o : objects) Append(body, o);
  return Object(asf::guids::kHeader, body);
}

// The data object around `packets`; `sizeField` overrides its size when not -1.
inline Bytes Data(const std::vector<Bytes>& packets, long long sizeField = -1) {
  Bytes body(16, 0x11);
  Put(body, packets.size(), 8);
  body.push_back(1);
  body.push_back(1);
  for (const Bytes& p : packets) Append(body, p);
  Bytes b = Object(asf::guids::kData, body);
  if (sizeField >= 0) {
    for (int i = 0; i < 8; ++i) b[16 + i] = static_cast<uint8_t>(static_cast<uint64_t>(sizeField) >> (8 * i));
  }
  return b;
}

// One payload of a packet. Plain payloads carry 8 bytes of replicated data (object size and
// time) unless `replicatedLength` says otherwise; compressed ones carry sub-payloads.
struct PayloadSpec {
  uint8_t stream = 1;
  bool key = false;
  uint8_t objectNumber = 0;
  uint32_t offset = 0;
  uint32_t objectSize = 0;
  uint32_t timeMs = 0;
  Bytes data;
  int replicatedLength = 8;           // 1 makes a compressed payload of `subPayloads`
  uint8_t timeDelta = 0;              // compressed only
  std::vector<Bytes> subPayloads;     // compressed only
};

struct PacketSpec {
  uint32_t packetSize = 0;      // physical size; the rest after the payloads is padding
  bool multiple = false;
  bool lengthField = false;     // write a 16-bit packet length field (of `lengthValue` or the size)
  uint32_t lengthValue = 0;
  uint32_t sendTimeMs = 0;
  uint16_t durationMs = 0;
  std::vector<PayloadSpec> payloads;
};

// Property flags: byte replicated-data length, dword offset, byte object number, byte stream.
constexpr uint8_t kPropertyFlags = 0x01 | (0x03 << 2) | (0x01 << 4) | (0x01 << 6);

inline Bytes PayloadBytes(const PayloadSpec& p, bool multiple) {
  Bytes b;
  b.push_back(static_cast<uint8_t>(p.stream | (p.key ? 0x80 : 0)));
  b.push_back(p.objectNumber);
  Bytes data = p.data;
  if (p.replicatedLength == 1) {
    Put(b, p.timeMs, 4);  // the offset field holds the presentation time
    b.push_back(1);
    b.push_back(p.timeDelta);
    data.clear();
    for (const Bytes& sub : p.subPayloads) {
      data.push_back(static_cast<uint8_t>(sub.size()));
      Append(data, sub);
    }
  } else {
    Put(b, p.offset, 4);
    b.push_back(static_cast<uint8_t>(p.replicatedLength));
    Bytes replicated;
    Put(replicated, p.objectSize, 4);
    Put(replicated, p.timeMs, 4);
    replicated.resize(static_cast<size_t>(p.replicatedLength), 0);
    Append(b, replicated);
  }
  if (multiple) Put(b, data.size(), 2);
  Append(b, data);
  return b;
}

// A packet with error correction data, a 16-bit padding length and the payloads, padded to
// `packetSize`.
inline Bytes Packet(const PacketSpec& spec) {
  Bytes payloadArea;
  if (spec.multiple) payloadArea.push_back(static_cast<uint8_t>(spec.payloads.size() | 0x80));
  for (const PayloadSpec& p : spec.payloads) Append(payloadArea, PayloadBytes(p, spec.multiple));
  Bytes b = {0x82, 0x00, 0x00};
  uint8_t lengthTypeFlags = static_cast<uint8_t>((spec.multiple ? 1 : 0) | (0x02 << 3) | (spec.lengthField ? 0x02 << 5 : 0));
  b.push_back(lengthTypeFlags);
  b.push_back(kPropertyFlags);
  const size_t headerSize = b.size() + (spec.lengthField ? 2 : 0) + 2 + 4 + 2;
  const size_t padding = spec.packetSize > headerSize + payloadArea.size() ? spec.packetSize - headerSize - payloadArea.size() : 0;
  if (spec.lengthField) Put(b, spec.lengthValue ? spec.lengthValue : spec.packetSize, 2);
  Put(b, padding, 2);
  Put(b, spec.sendTimeMs, 4);
  Put(b, spec.durationMs, 2);
  Append(b, payloadArea);
  b.resize(b.size() + padding, 0);
  return b;
}

// A whole file: header with file properties and the given streams, then the data object.
inline Bytes File(uint32_t packetSize, const std::vector<Bytes>& streams, const std::vector<Bytes>& packets,
                  uint64_t prerollMs = 0, uint32_t maxPacketSize = 0) {
  std::vector<Bytes> objects = {FileProperties(packetSize, maxPacketSize ? maxPacketSize : packetSize, prerollMs)};
  objects.insert(objects.end(), streams.begin(), streams.end());
  Bytes file = Header(objects);
  Append(file, Data(packets));
  return file;
}

}  // namespace asf_builder
