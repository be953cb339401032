// The 16-byte identifiers that name every ASF object, stream type and error-correction
// scheme, kept in the byte order in which a file stores them.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace asf {

struct Guid {
  std::array<uint8_t, 16> bytes{};

  friend bool operator==(const Guid&, const Guid&) = default;
};

// Builds the stored form of the GUID written as {data1-data2-data3-data4hi-data4lo}: the first
// three groups are little-endian in a file, the last eight bytes are kept as written.
constexpr Guid MakeGuid(uint32_t data1, uint16_t data2, uint16_t data3, uint16_t data4hi,
                        uint64_t data4lo48) {
  Guid g;
  for (int i = 0; i < 4; ++i) g.bytes[i] = static_cast<uint8_t>(data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) g.bytes[4 + i] = static_cast<uint8_t>(data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) g.bytes[6 + i] = static_cast<uint8_t>(data3 >> (8 * i));
  g.bytes[8] = static_cast<uint8_t>(data4hi >> 8);
  g.bytes[9] = static_cast<uint8_t>(data4hi);
  for (int i = 0; i < 6; ++i) g.bytes[10 + i] = static_cast<uint8_t>(data4lo48 >> (8 * (5 - i)));
  return g;
}

// Reads a stored GUID from 16 bytes; the caller guarantees that 16 bytes are there.
inline Guid GuidFromBytes(const uint8_t* p) {
  Guid g;
  std::memcpy(g.bytes.data(), p, 16);
  return g;
}

namespace guids {

// Top-level objects.
inline constexpr Guid kHeader = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D9, 0x00AA0062CE6C);
inline constexpr Guid kData = MakeGuid(0x75B22636, 0x668E, 0x11CF, 0xA6D9, 0x00AA0062CE6C);
inline constexpr Guid kSimpleIndex = MakeGuid(0x33000890, 0xE5B1, 0x11CF, 0x89F4, 0x00A0C90349CB);
inline constexpr Guid kIndex = MakeGuid(0xD6E229D3, 0x35DA, 0x11D1, 0x9034, 0x00A0C90349BE);
inline constexpr Guid kMediaObjectIndex = MakeGuid(0xFEB103F8, 0x12AD, 0x4C64, 0x840F, 0x2A1D2F7AD48C);
inline constexpr Guid kTimecodeIndex = MakeGuid(0x3CB73FD0, 0x0C4A, 0x4803, 0x953D, 0xEDF7B6228F0C);

// Objects inside the header object.
inline constexpr Guid kFileProperties = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE4, 0x00C00C205365);
inline constexpr Guid kStreamProperties = MakeGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE6, 0x00C00C205365);
inline constexpr Guid kHeaderExtension = MakeGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE3, 0x00C00C205365);
inline constexpr Guid kCodecList = MakeGuid(0x86D15240, 0x311D, 0x11D0, 0xA3A4, 0x00A0C90348F6);
inline constexpr Guid kContentDescription = MakeGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D9, 0x00AA0062CE6C);
inline constexpr Guid kExtendedContentDescription =
    MakeGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F0, 0x00A0C95EA850);
inline constexpr Guid kStreamBitrateProperties = MakeGuid(0x7BF875CE, 0x468D, 0x11D1, 0x8D82, 0x006097C9A2B2);
inline constexpr Guid kPadding = MakeGuid(0x1806D474, 0xCADF, 0x4509, 0xA4BA, 0x9AABCB96AAE8);

// Objects inside the header extension object.
inline constexpr Guid kExtendedStreamProperties =
    MakeGuid(0x14E6A5CB, 0xC672, 0x4332, 0x8399, 0xA96952065B5A);
inline constexpr Guid kLanguageList = MakeGuid(0x7C4346A9, 0xEFE0, 0x4BFC, 0xB229, 0x393EDE415C85);
inline constexpr Guid kMetadata = MakeGuid(0xC5F8CBEA, 0x5BAF, 0x4877, 0x8467, 0xAA8C44FA4CCA);
inline constexpr Guid kMetadataLibrary = MakeGuid(0x44231C94, 0x9498, 0x49D1, 0xA141, 0x1D134E457054);

// Stream types.
inline constexpr Guid kAudioMedia = MakeGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD, 0x00805F5C442B);
inline constexpr Guid kVideoMedia = MakeGuid(0xBC19EFC0, 0x5B4D, 0x11CF, 0xA8FD, 0x00805F5C442B);
inline constexpr Guid kCommandMedia = MakeGuid(0x59DACFC0, 0x59E6, 0x11D0, 0xA3AC, 0x00A0C90348F6);
inline constexpr Guid kJfifMedia = MakeGuid(0xB61BE100, 0x5B4E, 0x11CF, 0xA8FD, 0x00805F5C442B);
inline constexpr Guid kDegradableJpegMedia = MakeGuid(0x35907DE0, 0xE415, 0x11CF, 0xA917, 0x00805F5C442B);
inline constexpr Guid kFileTransferMedia = MakeGuid(0x91BD222C, 0xF21C, 0x11CF, 0x8EE6, 0x00C00C205365);
inline constexpr Guid kBinaryMedia = MakeGuid(0x3AFB65E2, 0x47EF, 0x40F2, 0xAC2C, 0x70A90D71D343);

// Error-correction schemes of a stream.
inline constexpr Guid kNoErrorCorrection = MakeGuid(0x20FB5700, 0x5B55, 0x11CF, 0xA8FD, 0x00805F5C442B);
inline constexpr Guid kAudioSpread = MakeGuid(0xBFC3CD50, 0x618F, 0x11CF, 0x8BB2, 0x00AA00B4E220);

// Payload extension system that carries each media object's duration in milliseconds.
inline constexpr Guid kPayloadExtensionSampleDuration =
    MakeGuid(0xC6BD9450, 0x867F, 0x4907, 0x83A3, 0xC77921B733AD);

}  // namespace guids
}  // namespace asf
