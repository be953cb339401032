// The parsers of the single objects inside the header, used by the header parser. Each takes
// the object's body (the bytes after its GUID and size) and, on failure, returns the reason
// with a short phrase in `detail`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "asf_byte_reader.h"
#include "asf_header.h"
#include "asf_status.h"

namespace asf {

// One child object: its identifier, its offset from the start of the header and its body.
struct ObjectView {
  Guid id;
  uint64_t offset = 0;
  std::span<const uint8_t> body;
};

// Takes the next object from `reader`, whose position is `baseOffset` bytes into the header.
// Refuses sizes below 24 bytes or past the end of the enclosing range.
Status NextObject(ByteReader& reader, uint64_t baseOffset, ObjectView& object, std::string& detail);

// Stream properties (also the form embedded in extended stream properties).
Status ParseStreamProperties(std::span<const uint8_t> body, Stream& stream, std::string& detail);
// Extended stream properties; `embedded` receives the stream properties object it may carry.
Status ParseExtendedStreamProperties(std::span<const uint8_t> body, ExtendedStreamProperties& ext,
                                     std::optional<Stream>& embedded, std::string& detail);

Status ParseFileProperties(std::span<const uint8_t> body, FileProperties& file, std::string& detail);
Status ParseCodecList(std::span<const uint8_t> body, std::vector<CodecEntry>& codecs, std::string& detail);
Status ParseContentDescription(std::span<const uint8_t> body, ContentDescription& content, std::string& detail);
// Extended content description: attributes of stream 0 with 32-bit BOOLs. Values whose length
// does not suit their type, and unknown types, are skipped.
Status ParseExtendedContentDescription(std::span<const uint8_t> body, std::vector<Attribute>& attributes,
                                       std::string& detail);
// Metadata (library = false) and metadata library objects: attributes with a stream number and
// (library only) a language index, with 16-bit BOOLs.
Status ParseMetadata(std::span<const uint8_t> body, bool library, std::vector<Attribute>& attributes,
                     std::string& detail);
Status ParseLanguageList(std::span<const uint8_t> body, std::vector<std::u16string>& languages, std::string& detail);
// Stream bitrate properties: (stream number, average bitrate) pairs.
Status ParseBitrateProperties(std::span<const uint8_t> body, std::vector<std::pair<uint8_t, uint32_t>>& bitrates,
                              std::string& detail);

}  // namespace asf
