/*
 * Turns the bytes of a header object into a Header in two stages. ParseHeader walks the children
 * in stored order with NextObject and passes the kinds it knows to their parsers;
 * ParseHeaderExtension walks the nested children the same way. Extended properties, embedded
 * streams and bitrates may come before the streams they belong to, so they are held in local lists
 * and joined by stream number after the walk. The object parsers report a short phrase, to which
 * the walking loops add the place.
 */
#include "asf_header_parser.h"

#include <utility>

#include "asf_header_objects.h"

namespace asf {
namespace {

// 24 bytes of object header plus 80 of fields: a GUID (16), six 64-bit values (48) and four 32-bit
// values (16).
constexpr uint64_t kFilePropertiesMinSize = 104;
// 24 bytes of object header plus a 22-byte prefix: a GUID (16), a 16-bit field (2) and the data
// size (4). The children start right after it.
constexpr uint64_t kHeaderExtensionMinSize = 46;

std::string At(const char* what, uint64_t offset) {
  return std::string(what) + " at offset " + std::to_string(offset);
}

// What the header extension object holds, collected for the final assembly.
struct ExtensionContents {
  std::vector<ExtendedStreamProperties> extended;
  std::vector<Stream> embeddedStreams;
};

// Walks the nested objects with a second reader limited to the declared data size, so a child
// cannot reach past it. Languages and attributes go straight into `header`, stream data into
// `contents`. On failure `detail` is already complete and the caller returns it as it is.
Status ParseHeaderExtension(const ObjectView& object, Header& header, ExtensionContents& contents,
                            std::string& detail) {
  ByteReader r(object.body);
  r.Skip(16);  // reserved GUID
  r.U16();     // reserved, 6
  uint32_t dataSize = r.U32();
  // A data size smaller than what is left is accepted and the surplus ignored; 0 means no
  // children.
  if (!r.ok() || dataSize > r.remaining()) {
    detail = At("header extension object", object.offset) + ": its data size does not fit the object";
    return Status::kBadObjectSize;
  }
  // Offsets count from the start of the header: for an extension at 134 the first child is at 134
  // + 46 = 180.
  const uint64_t dataOffset = object.offset + kHeaderExtensionMinSize;
  ByteReader data(r.Bytes(dataSize));
  while (data.remaining() > 0) {
    ObjectView child;
    uint64_t childOffset = dataOffset + data.position();
    if (Status s = NextObject(data, childOffset, child, detail); s != Status::kOk) return s;
    std::string what;
    Status s = Status::kOk;
    if (child.id == guids::kExtendedStreamProperties) {
      ExtendedStreamProperties ext;
      std::optional<Stream> embedded;
      s = ParseExtendedStreamProperties(child.body, ext, embedded, what);
      if (s == Status::kOk) {
        contents.extended.push_back(std::move(ext));
        if (embedded) contents.embeddedStreams.push_back(std::move(*embedded));
      }
    } else if (child.id == guids::kLanguageList) {
      s = ParseLanguageList(child.body, header.languages, what);
    } else if (child.id == guids::kMetadata) {
      s = ParseMetadata(child.body, false, header.attributes, what);
    } else if (child.id == guids::kMetadataLibrary) {
      s = ParseMetadata(child.body, true, header.attributes, what);
    }
    if (s != Status::kOk) {
      detail = At("header extension child", childOffset) + ": " + what;
      return s;
    }
  }
  return Status::kOk;
}

// Refuses a second plain definition of a stream number, because the later joins find streams by
// number. The stream is moved only after that check.
Status AddStream(Header& header, Stream&& stream, uint64_t offset, std::string& detail) {
  if (header.FindStream(stream.number)) {
    detail = At("stream properties object", offset) + ": stream " + std::to_string(stream.number) +
             " is defined twice";
    return Status::kBadStreamProperties;
  }
  header.streams.push_back(std::move(stream));
  return Status::kOk;
}

}  // namespace

Status NextObject(ByteReader& reader, uint64_t baseOffset, ObjectView& object, std::string& detail) {
  object.offset = baseOffset;
  if (reader.remaining() < kObjectHeaderSize) {
    detail = At("object", baseOffset) + ": fewer than 24 bytes are left for its GUID and size";
    return Status::kBadObjectSize;
  }
  object.id = reader.ReadGuid();
  uint64_t size = reader.U64();
  // Testing for less than 24 first keeps the subtraction from wrapping, and subtracting instead of
  // adding keeps a huge size from overflowing. With 100 bytes left after the GUID and size, sizes
  // 24 to 124 pass; 24 gives an empty body.
  if (size < kObjectHeaderSize || size - kObjectHeaderSize > reader.remaining()) {
    detail = At("object", baseOffset) + ": size " + std::to_string(size) + " does not fit its parent";
    return Status::kBadObjectSize;
  }
  // Taking the whole body leaves the reader at the next sibling, whether or not the caller knows
  // this kind of object.
  object.body = reader.Bytes(static_cast<size_t>(size - kObjectHeaderSize));
  return Status::kOk;
}

Status ParseFileProperties(std::span<const uint8_t> body, FileProperties& file, std::string& detail) {
  ByteReader r(body);
  file.fileId = r.ReadGuid();
  file.fileSize = r.U64();
  file.creationDate = r.U64();
  file.dataPacketsCount = r.U64();
  file.playDuration = r.U64();
  file.sendDuration = r.U64();
  file.prerollMs = r.U64();
  file.flags = r.U32();
  file.minPacketSize = r.U32();
  file.maxPacketSize = r.U32();
  file.maxBitrate = r.U32();
  // One check after the reads covers every field; bytes beyond the last field are ignored.
  if (!r.ok()) {
    detail = "the object is smaller than 104 bytes";
    return Status::kBadObjectSize;
  }
  return Status::kOk;
}

Status ParseHeader(std::span<const uint8_t> bytes, Header& header, std::string& detail) {
  header = Header{};
  ByteReader r(bytes);
  Guid id = r.ReadGuid();
  uint64_t size = r.U64();
  uint32_t objectCount = r.U32();
  r.U8();  // reserved, 1
  r.U8();  // reserved, 2
  if (!r.ok() || id != guids::kHeader) {
    detail = "the file does not begin with the header object";
    return Status::kNotAsf;
  }
  if (size != bytes.size()) {
    detail = "the header object's size does not match the bytes given";
    return Status::kBadObjectSize;
  }
  header.headerSize = size;

  bool haveFileProperties = false;
  uint32_t objectsSeen = 0;
  ExtensionContents extension;
  std::vector<std::pair<uint8_t, uint32_t>> bitrates;
  while (r.remaining() > 0) {
    ObjectView object;
    if (Status s = NextObject(r, r.position(), object, detail); s != Status::kOk) return s;
    ++objectsSeen;
    std::string what;
    Status s = Status::kOk;
    const char* name = "object";
    if (object.id == guids::kFileProperties) {
      name = "file properties object";
      if (object.body.size() + kObjectHeaderSize < kFilePropertiesMinSize) {
        what = "the object is smaller than 104 bytes";
        s = Status::kBadObjectSize;
      } else if (!haveFileProperties) {
        // The first file properties object wins; a later one is checked for size but not read.
        s = ParseFileProperties(object.body, header.file, what);
        haveFileProperties = true;
      }
    } else if (object.id == guids::kStreamProperties) {
      name = "stream properties object";
      Stream stream;
      s = ParseStreamProperties(object.body, stream, what);
      if (s == Status::kOk) {
        // AddStream and ParseHeaderExtension fill in the whole `detail`, so their failures return
        // here and skip the prefix added below.
        if (Status a = AddStream(header, std::move(stream), object.offset, detail); a != Status::kOk) return a;
      }
    } else if (object.id == guids::kHeaderExtension) {
      if (object.body.size() + kObjectHeaderSize < kHeaderExtensionMinSize) {
        name = "header extension object";
        what = "the object is smaller than 46 bytes";
        s = Status::kBadObjectSize;
      } else if (Status e = ParseHeaderExtension(object, header, extension, detail); e != Status::kOk) {
        return e;
      }
    } else if (object.id == guids::kCodecList) {
      name = "codec list object";
      s = ParseCodecList(object.body, header.codecs, what);
    } else if (object.id == guids::kContentDescription) {
      name = "content description object";
      ContentDescription content;
      s = ParseContentDescription(object.body, content, what);
      // A second content description is still parsed, so a malformed one fails the header, but the
      // first one is kept.
      if (s == Status::kOk && !header.content) header.content = std::move(content);
    } else if (object.id == guids::kExtendedContentDescription) {
      name = "extended content description object";
      s = ParseExtendedContentDescription(object.body, header.attributes, what);
    } else if (object.id == guids::kStreamBitrateProperties) {
      name = "stream bitrate properties object";
      s = ParseBitrateProperties(object.body, bitrates, what);
    }
    if (s != Status::kOk) {
      detail = At(name, object.offset) + ": " + what;
      return s;
    }
  }
  // Objects of unknown kinds count as seen. Holding more objects than declared is accepted;
  // holding fewer is refused.
  if (objectsSeen < objectCount) {
    detail = "the header counts " + std::to_string(objectCount) + " objects but holds " +
             std::to_string(objectsSeen);
    return Status::kBadHeader;
  }
  if (!haveFileProperties) {
    detail = "the header has no file properties object";
    return Status::kMissingFileProperties;
  }

  // Streams defined only inside extended stream properties come after the plain ones.
  for (Stream& stream : extension.embeddedStreams) {
    // A plain definition wins over an embedded one, and the first embedded one over later ones.
    // This runs before the two joins below so that these streams get their extended properties and
    // bitrate too.
    if (!header.FindStream(stream.number)) header.streams.push_back(std::move(stream));
  }
  if (header.streams.empty()) {
    detail = "the header declares no stream";
    return Status::kNoStreams;
  }
  for (ExtendedStreamProperties& ext : extension.extended) {
    for (Stream& stream : header.streams) {
      // The first extended properties for a stream are kept; repeats, and those naming an
      // undeclared stream, are dropped.
      if (stream.number == ext.streamNumber && !stream.extended) {
        stream.extended = std::move(ext);
        break;
      }
    }
  }
  for (const auto& [number, bitrate] : bitrates) {
    // When a stream number is listed more than once, the last bitrate stays.
    for (Stream& stream : header.streams)
      if (stream.number == number) stream.averageBitrate = bitrate;
  }
  return Status::kOk;
}

}  // namespace asf
