// The descriptive objects of the header: codec list, content description, extended content
// description, metadata, language list and stream bitrates.
#include <utility>

#include "asf_header_objects.h"

namespace asf {
namespace {

// Goes from the last byte to the first, so the bytes 34 12 (hex) give 0x1234. The callers pass 2,
// 4 or 8 bytes; from a longer range only the first 8 would remain in the result.
uint64_t LittleEndian(std::span<const uint8_t> b) {
  uint64_t v = 0;
  for (size_t i = b.size(); i-- > 0;) v = (v << 8) | b[i];
  return v;
}

// Builds a typed value from its stored bytes; false when the length does not suit the type or
// the type is unknown. A BOOL is 32-bit in the extended content description and 16-bit in the
// metadata objects; since writers mix them up, both widths are read in both.
bool MakeValue(uint16_t type, std::span<const uint8_t> data, AttributeValue& value) {
  // A type number outside the listed ones matches no case and reaches the final return false.
  switch (static_cast<AttributeType>(type)) {
    // Strings and byte arrays take any length, including 0; the fixed-width types below demand
    // their exact size.
    case AttributeType::kString: value = ByteReader::DecodeUtf16(data); return true;
    case AttributeType::kBytes: value = std::vector<uint8_t>(data.begin(), data.end()); return true;
    case AttributeType::kBool:
      if (data.size() != 2 && data.size() != 4) return false;
      value = LittleEndian(data) != 0;
      return true;
    case AttributeType::kDword:
      if (data.size() != 4) return false;
      value = static_cast<uint32_t>(LittleEndian(data));
      return true;
    case AttributeType::kQword:
      if (data.size() != 8) return false;
      value = LittleEndian(data);
      return true;
    case AttributeType::kWord:
      if (data.size() != 2) return false;
      value = static_cast<uint16_t>(LittleEndian(data));
      return true;
    case AttributeType::kGuid:
      if (data.size() != 16) return false;
      value = GuidFromBytes(data.data());
      return true;
  }
  return false;
}

}  // namespace

// Appends to `codecs`; when an entry is cut short, the entries before it have already been added.
Status ParseCodecList(std::span<const uint8_t> body, std::vector<CodecEntry>& codecs, std::string& detail) {
  ByteReader r(body);
  r.Skip(16);  // reserved GUID
  uint32_t count = r.U32();
  if (!r.ok()) {
    // The 44 bytes include the 24-byte object header, which is not part of `body`; 16 + 4 bytes
    // are read here.
    detail = "the object is smaller than 44 bytes";
    return Status::kBadObjectSize;
  }
  // Every entry takes at least 6 bytes, so the loop ends with the object's bytes.
  for (uint32_t i = 0; i < count; ++i) {
    CodecEntry entry;
    entry.type = r.U16();
    uint16_t nameChars = r.U16();
    // This object counts characters where the others in this file count bytes: 5 characters take
    // 10 bytes.
    entry.name = r.Utf16(size_t{nameChars} * 2);
    uint16_t descriptionChars = r.U16();
    entry.description = r.Utf16(size_t{descriptionChars} * 2);
    uint16_t infoLength = r.U16();
    std::span<const uint8_t> info = r.Bytes(infoLength);
    // One test per entry is enough, because after a failed read the lengths come back as 0 and the
    // ranges empty.
    if (!r.ok()) {
      detail = "it counts " + std::to_string(count) + " entries but holds " + std::to_string(i);
      return Status::kBadHeader;
    }
    entry.information.assign(info.begin(), info.end());
    codecs.push_back(std::move(entry));
  }
  return Status::kOk;
}

Status ParseContentDescription(std::span<const uint8_t> body, ContentDescription& content, std::string& detail) {
  ByteReader r(body);
  uint16_t lengths[5];
  // All five lengths, in bytes, come before the first string, so they are read together and the
  // strings then follow in the same order.
  for (uint16_t& l : lengths) l = r.U16();
  content.title = r.Utf16(lengths[0]);
  content.author = r.Utf16(lengths[1]);
  content.copyright = r.Utf16(lengths[2]);
  content.description = r.Utf16(lengths[3]);
  content.rating = r.Utf16(lengths[4]);
  if (!r.ok()) {
    detail = "its string lengths run past the object";
    return Status::kBadHeader;
  }
  return Status::kOk;
}

// Appends the descriptors whose value can be read. An empty body fails too: the count reads as 0
// and the loop is skipped, but the reader is no longer ok.
Status ParseExtendedContentDescription(std::span<const uint8_t> body, std::vector<Attribute>& attributes,
                                       std::string& detail) {
  ByteReader r(body);
  uint16_t count = r.U16();
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    Attribute attribute;
    uint16_t nameLength = r.U16();
    attribute.name = r.Utf16(nameLength);
    uint16_t type = r.U16();
    uint16_t valueLength = r.U16();
    std::span<const uint8_t> value = r.Bytes(valueLength);
    // A value that does not suit its type, such as a 3-byte DWORD, is left out without an error.
    // Its bytes have been consumed already, so the next descriptor starts at the right place.
    if (r.ok() && MakeValue(type, value, attribute.value)) attributes.push_back(std::move(attribute));
  }
  if (!r.ok()) {
    detail = "it holds fewer descriptors than it counts";
    return Status::kBadHeader;
  }
  return Status::kOk;
}

// Reads both kinds of metadata object, which share one record layout; `library` decides whether
// the language index is kept or set to 0. Here the fixed fields of a record all stand before its
// name, unlike in the extended content description.
Status ParseMetadata(std::span<const uint8_t> body, bool library, std::vector<Attribute>& attributes,
                     std::string& detail) {
  ByteReader r(body);
  uint16_t count = r.U16();
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    Attribute attribute;
    uint16_t languageIndex = r.U16();  // reserved (0) in the metadata object
    attribute.languageIndex = library ? languageIndex : 0;
    attribute.streamNumber = r.U16();
    uint16_t nameLength = r.U16();
    uint16_t type = r.U16();
    uint32_t dataLength = r.U32();
    attribute.name = r.Utf16(nameLength);
    // The 32-bit length is checked against the bytes left before MakeValue copies anything, so an
    // oversized length fails the reader without allocating.
    std::span<const uint8_t> data = r.Bytes(dataLength);
    if (r.ok() && MakeValue(type, data, attribute.value)) attributes.push_back(std::move(attribute));
  }
  if (!r.ok()) {
    detail = "it holds fewer records than it counts";
    return Status::kBadHeader;
  }
  return Status::kOk;
}

Status ParseLanguageList(std::span<const uint8_t> body, std::vector<std::u16string>& languages, std::string& detail) {
  ByteReader r(body);
  uint16_t count = r.U16();
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    uint8_t length = r.U8();
    std::u16string id = r.Utf16(length);
    // An empty name is added as well, since attributes refer to a language by its position in this
    // list.
    if (r.ok()) languages.push_back(std::move(id));
  }
  if (!r.ok()) {
    detail = "it holds fewer languages than it counts";
    return Status::kBadHeader;
  }
  return Status::kOk;
}

Status ParseBitrateProperties(std::span<const uint8_t> body, std::vector<std::pair<uint8_t, uint32_t>>& bitrates,
                              std::string& detail) {
  ByteReader r(body);
  uint16_t count = r.U16();
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    uint16_t flags = r.U16();
    uint32_t bitrate = r.U32();
    // The stream number is in the low 7 bits: flags of 0x8003 give stream 3. Records are kept in
    // file order, and a repeated stream number gives a second pair.
    if (r.ok()) bitrates.emplace_back(static_cast<uint8_t>(flags & 0x7F), bitrate);
  }
  // A count larger than the object ends the loop at the first failed read; the pairs read up to
  // there stay in `bitrates`.
  if (!r.ok()) {
    detail = "it holds fewer records than it counts";
    return Status::kBadHeader;
  }
  return Status::kOk;
}

}  // namespace asf
