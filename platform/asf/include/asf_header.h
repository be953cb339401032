// What the header object of an ASF file says: file properties, streams with their formats,
// the codec list, the descriptive attributes and the languages. Plain records, filled by the
// header parser; strings are UTF-16 without their terminating NUL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "asf_guid.h"

namespace asf {

// The file properties object. Times are in 100-ns units except `prerollMs`.
struct FileProperties {
  static constexpr uint32_t kBroadcastFlag = 0x1;
  static constexpr uint32_t kSeekableFlag = 0x2;

  Guid fileId;
  uint64_t fileSize = 0;          // invalid (often 0) when the broadcast flag is set
  uint64_t creationDate = 0;      // 100-ns units since 1601-01-01
  uint64_t dataPacketsCount = 0;  // invalid (often 0) when the broadcast flag is set
  uint64_t playDuration = 0;      // includes the preroll
  uint64_t sendDuration = 0;
  uint64_t prerollMs = 0;         // milliseconds added to every presentation time in the file
  uint32_t flags = 0;
  uint32_t minPacketSize = 0;
  uint32_t maxPacketSize = 0;
  uint32_t maxBitrate = 0;

  bool broadcast() const { return (flags & kBroadcastFlag) != 0; }
  bool seekable() const { return (flags & kSeekableFlag) != 0; }
  // The play duration less the preroll, in 100-ns units; 0 when the play duration is not
  // larger than the preroll (and so for most broadcast files).
  uint64_t DurationWithoutPreroll() const {
    uint64_t preroll = prerollMs * 10000;
    return playDuration > preroll ? playDuration - preroll : 0;
  }
};

enum class StreamType { kAudio, kVideo, kCommand, kJfif, kDegradableJpeg, kFileTransfer, kBinary, kUnknown };

// WAVEFORMATEX of an audio stream; `extra` holds the cbSize bytes that follow it.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<uint8_t> extra;
};

// BITMAPINFOHEADER of a video stream; `extra` holds the bytes after its 40 fixed bytes.
struct BitmapInfoHeader {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;  // FourCC, first character in the low byte
  uint32_t imageSize = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t colorsUsed = 0;
  uint32_t colorsImportant = 0;
  std::vector<uint8_t> extra;
};

// The type-specific data of a video stream.
struct VideoFormat {
  uint32_t encodedWidth = 0;
  uint32_t encodedHeight = 0;
  uint8_t reservedFlags = 0;
  BitmapInfoHeader bitmap;
};

// The audio-spread error-correction data: audio media objects of span × virtualPacketLength
// bytes are stored interleaved in chunks of virtualChunkLength bytes.
struct AudioSpread {
  uint8_t span = 0;
  uint16_t virtualPacketLength = 0;
  uint16_t virtualChunkLength = 0;
  std::vector<uint8_t> silenceData;
};

struct StreamName {
  uint16_t languageIndex = 0;
  std::u16string name;
};

struct PayloadExtensionSystem {
  static constexpr uint16_t kVariableSize = 0xFFFF;
  Guid id;
  uint16_t dataSize = 0;  // bytes per payload, kVariableSize when each payload says its size
  std::vector<uint8_t> info;
};

// The extended stream properties object of one stream.
struct ExtendedStreamProperties {
  uint64_t startTime = 0;
  uint64_t endTime = 0;
  uint32_t dataBitrate = 0;
  uint32_t bufferSize = 0;
  uint32_t initialBufferFullness = 0;
  uint32_t alternateDataBitrate = 0;
  uint32_t alternateBufferSize = 0;
  uint32_t alternateInitialBufferFullness = 0;
  uint32_t maximumObjectSize = 0;
  uint32_t flags = 0;
  uint16_t streamNumber = 0;
  uint16_t languageIndex = 0;
  uint64_t averageTimePerFrame = 0;  // 100-ns units; 0 when not given
  std::vector<StreamName> names;
  std::vector<PayloadExtensionSystem> payloadExtensions;
};

struct Stream {
  uint8_t number = 0;  // 1..127
  StreamType type = StreamType::kUnknown;
  Guid typeGuid;
  Guid errorCorrectionGuid;
  uint64_t timeOffset = 0;
  bool encrypted = false;
  std::vector<uint8_t> typeSpecificData;
  std::vector<uint8_t> errorCorrectionData;
  std::optional<WaveFormat> audio;          // audio streams whose data holds a WAVEFORMATEX
  std::optional<VideoFormat> video;         // video streams whose data holds a BITMAPINFOHEADER
  std::optional<AudioSpread> spread;        // streams with audio-spread error correction
  uint32_t averageBitrate = 0;              // from the stream bitrate properties; 0 when absent
  std::optional<ExtendedStreamProperties> extended;
};

enum class CodecType : uint16_t { kVideo = 1, kAudio = 2, kUnknown = 0xFFFF };

struct CodecEntry {
  uint16_t type = 0;  // a CodecType value, kept as stored
  std::u16string name;
  std::u16string description;
  std::vector<uint8_t> information;
};

// The types of descriptive attribute values, numbered as stored.
enum class AttributeType : uint16_t { kString = 0, kBytes = 1, kBool = 2, kDword = 3, kQword = 4, kWord = 5, kGuid = 6 };

// One value of the kind named by AttributeType; the variant index is the type number.
using AttributeValue = std::variant<std::u16string, std::vector<uint8_t>, bool, uint32_t, uint64_t, uint16_t, Guid>;

// A named, typed attribute from the extended content description (stream 0) or from the
// metadata and metadata library objects (which may name a stream and a language).
struct Attribute {
  std::u16string name;
  uint16_t streamNumber = 0;
  uint16_t languageIndex = 0;
  AttributeValue value;

  AttributeType type() const { return static_cast<AttributeType>(value.index()); }
};

struct ContentDescription {
  std::u16string title;
  std::u16string author;
  std::u16string copyright;
  std::u16string description;
  std::u16string rating;
};

struct Header {
  uint64_t headerSize = 0;  // bytes of the header object, from the file's start
  FileProperties file;
  std::vector<Stream> streams;  // in the order the header gives them
  std::vector<CodecEntry> codecs;
  std::optional<ContentDescription> content;
  std::vector<Attribute> attributes;
  std::vector<std::u16string> languages;  // RFC 1766 names, indexed by the language indexes

  // The stream with this number, or null.
  const Stream* FindStream(unsigned number) const {
    for (const Stream& s : streams)
      if (s.number == number) return &s;
    return nullptr;
  }
  // The first attribute of this name for this stream (0: the file), or null.
  const Attribute* FindAttribute(std::u16string_view name, uint16_t streamNumber = 0) const {
    for (const Attribute& a : attributes)
      if (a.streamNumber == streamNumber && a.name == name) return &a;
    return nullptr;
  }
};

}  // namespace asf
