/*
 * Serialises the header object and the start of the data object into byte vectors.
 * BuildHeaderObject opens the outer object, lets the Put helpers append one child each, then
 * patches in the child count and closes the object. Parts whose length or count comes before them
 * are either built in a separate ByteWriter first or patched afterwards. Totals change field
 * values but not which fields are written, which lets the muxer overwrite the first header with
 * the finished one.
 */
#include "asf_header_writer.h"

#include <algorithm>

#include "asf_byte_writer.h"

namespace asf {
namespace {

inline constexpr Guid kHeaderExtensionReserved = MakeGuid(0xABD3D211, 0xA9BA, 0x11CF, 0x8EE6, 0x00C00C205365);
inline constexpr Guid kCodecListReserved = MakeGuid(0x86D15241, 0x311D, 0x11D0, 0xA3A4, 0x00A0C90348F6);

// Writes 18 fixed bytes and then the codec's extra data, whose length is the last fixed field.
void PutWaveFormat(ByteWriter& w, const WaveFormat& f) {
  w.U16(f.formatTag);
  w.U16(f.channels);
  w.U32(f.samplesPerSec);
  w.U32(f.avgBytesPerSec);
  w.U16(f.blockAlign);
  w.U16(f.bitsPerSample);
  w.U16(static_cast<uint16_t>(f.extra.size()));
  w.Bytes(f.extra);
}

void PutVideoFormat(ByteWriter& w, const BitmapInfoHeader& b) {
  // The outer height is a magnitude, while the bitmap header below keeps the sign, which marks
  // top-down rows: -480 is written as 480 here and as -480 there. Widening to 64 bits first lets
  // the lowest 32-bit value be negated without overflow.
  const uint32_t height = static_cast<uint32_t>(b.height < 0 ? -static_cast<int64_t>(b.height) : b.height);
  w.U32(static_cast<uint32_t>(b.width));
  w.U32(height);
  w.U8(2);  // reserved flags
  // The format data is the 40-byte bitmap header plus the extra bytes; the same sum is repeated as
  // the bitmap header's own size field.
  w.U16(static_cast<uint16_t>(40 + b.extra.size()));
  w.U32(static_cast<uint32_t>(40 + b.extra.size()));
  w.U32(static_cast<uint32_t>(b.width));
  w.U32(static_cast<uint32_t>(b.height));
  w.U16(b.planes);
  w.U16(b.bitCount);
  w.U32(b.compression);
  w.U32(b.imageSize);
  w.U32(static_cast<uint32_t>(b.xPelsPerMeter));
  w.U32(static_cast<uint32_t>(b.yPelsPerMeter));
  w.U32(b.colorsUsed);
  w.U32(b.colorsImportant);
  w.Bytes(b.extra);
}

void PutFileProperties(ByteWriter& w, const MuxFileInfo& file, const std::vector<MuxStreamInfo>& streams,
                       const MuxTotals& totals) {
  const size_t mark = w.BeginObject(guids::kFileProperties);
  uint64_t maxBitrate = 0;
  // Summed in 64 bits and capped when written, so many fast streams give UINT32_MAX instead of a
  // wrapped small number.
  for (const MuxStreamInfo& s : streams) maxBitrate += s.bitrate;
  w.PutGuid(file.fileId);
  w.U64(totals.fileSize);
  w.U64(file.creationDate);
  w.U64(totals.dataPackets);
  w.U64(totals.playDuration);
  w.U64(totals.sendDuration);
  w.U64(file.prerollMs);
  // A file being written is announced as a broadcast: its size, packet count and durations
  // are not known yet, and readers then read the packets up to the end of what is there.
  w.U32(totals.finished ? FileProperties::kSeekableFlag : FileProperties::kBroadcastFlag);
  // Minimum and maximum packet size are equal because the packets have one fixed size.
  w.U32(file.packetSize);
  w.U32(file.packetSize);
  w.U32(static_cast<uint32_t>(std::min<uint64_t>(maxBitrate, UINT32_MAX)));
  w.EndObject(mark);
}

void PutStreamProperties(ByteWriter& w, const MuxStreamInfo& s) {
  // Built apart because its length is written before it.
  ByteWriter typeData;
  if (s.audio) PutWaveFormat(typeData, *s.audio);
  if (s.video) PutVideoFormat(typeData, *s.video);
  const size_t mark = w.BeginObject(guids::kStreamProperties);
  w.PutGuid(s.type == StreamType::kVideo ? guids::kVideoMedia : guids::kAudioMedia);
  w.PutGuid(guids::kNoErrorCorrection);
  w.U64(0);  // time offset
  w.U32(static_cast<uint32_t>(typeData.size()));
  w.U32(0);  // error-correction data
  // The stream number takes the low seven bits of this field; the bits above it are left 0.
  w.U16(s.number & 0x7F);
  w.U32(0);
  w.Bytes(typeData.bytes());
  w.EndObject(mark);
}

// A stream's language as stored: its length field is one byte of UTF-16 bytes with the NUL.
std::u16string LanguageName(const MuxStreamInfo& s) { return s.language.substr(0, 126); }

// The languages of the streams, each once, in the order the streams name them. Every stream
// points at an entry, so when some streams name none and others do, those get an empty name.
std::vector<std::u16string> LanguagesOf(const std::vector<MuxStreamInfo>& streams) {
  std::vector<std::u16string> languages;
  bool unnamed = false;
  for (const MuxStreamInfo& s : streams) {
    unnamed = unnamed || s.language.empty();
    const std::u16string name = LanguageName(s);
    // Names are compared after shortening, so two that differ only past the 126th unit share an
    // entry.
    if (!name.empty() && std::find(languages.begin(), languages.end(), name) == languages.end()) languages.push_back(name);
  }
  // For streams naming "en", nothing and "de" the list is "en", "de", "". If no stream names a
  // language the list stays empty and no language list object is written.
  if (unnamed && !languages.empty()) languages.push_back(u"");
  return languages;
}

// Writes a fixed 64-byte body; `largestObject` and `finished` change values but not the length.
void PutExtendedStreamProperties(ByteWriter& w, const MuxStreamInfo& s, uint16_t languageIndex,
                                 uint32_t largestObject, bool finished) {
  const size_t mark = w.BeginObject(guids::kExtendedStreamProperties);
  w.U64(0);  // start time
  w.U64(0);  // end time
  w.U32(s.bitrate);
  w.U32(s.bufferWindowMs);
  w.U32(s.bufferWindowMs);  // initial buffer fullness
  w.U32(s.bitrate);         // the alternate leaky bucket is the same one
  w.U32(s.bufferWindowMs);
  w.U32(s.bufferWindowMs);
  w.U32(largestObject);
  w.U32(finished ? 0x2 : 0);  // seekable once the index is there
  w.U16(s.number);
  w.U16(languageIndex);
  w.U64(s.averageTimePerFrame);
  w.U16(0);  // stream names
  w.U16(0);  // payload extension systems
  w.EndObject(mark);
}

void PutHeaderExtension(ByteWriter& w, const std::vector<MuxStreamInfo>& streams, const MuxTotals& totals) {
  const std::vector<std::u16string> languages = LanguagesOf(streams);
  ByteWriter inner;
  for (size_t i = 0; i < streams.size(); ++i) {
    const MuxStreamInfo& s = streams[i];
    const auto named = std::find(languages.begin(), languages.end(), LanguageName(s));
    // The lookup shortens the name just as LanguagesOf did, so it can miss only when the list is
    // empty; index 0 is then a plain default.
    const uint16_t index = named == languages.end() ? 0 : static_cast<uint16_t>(named - languages.begin());
    // The first header is built before any object is written, when no largest sizes exist yet, so
    // 0 stands in for them.
    const uint32_t largest = i < totals.largestObject.size() ? totals.largestObject[i] : 0;
    PutExtendedStreamProperties(inner, s, index, largest, totals.finished);
  }
  if (!languages.empty()) {
    const size_t mark = inner.BeginObject(guids::kLanguageList);
    inner.U16(static_cast<uint16_t>(languages.size()));
    for (const std::u16string& name : languages) {
      // The length is in bytes and includes the NUL: "en" gives (2 + 1) * 2 = 6, and the longest
      // name, 126 units, gives 254, which still fits the byte. An empty name is a lone 0 with no
      // NUL after it.
      inner.U8(static_cast<uint8_t>(name.empty() ? 0 : (name.size() + 1) * 2));
      inner.Utf16(name);
      if (!name.empty()) inner.U16(0);
    }
    inner.EndObject(mark);
  }
  const size_t mark = w.BeginObject(guids::kHeaderExtension);
  w.PutGuid(kHeaderExtensionReserved);
  w.U16(6);
  w.U32(static_cast<uint32_t>(inner.size()));
  w.Bytes(inner.bytes());
  w.EndObject(mark);
}

void PutCodecList(ByteWriter& w, const std::vector<MuxStreamInfo>& streams) {
  const size_t mark = w.BeginObject(guids::kCodecList);
  w.PutGuid(kCodecListReserved);
  const size_t countAt = w.size();
  // Holds the place of the entry count, which is known only once streams without a codec name have
  // been passed over.
  w.U32(0);
  uint32_t count = 0;
  for (const MuxStreamInfo& s : streams) {
    if (s.codecName.empty()) continue;
    ++count;
    w.U16(s.type == StreamType::kVideo ? 1 : 2);
    // Codec name lengths count UTF-16 units with the NUL, not bytes: a three-letter name is stored
    // as 4.
    w.U16(static_cast<uint16_t>(s.codecName.size() + 1));
    w.Utf16(s.codecName);
    w.U16(0);
    w.U16(static_cast<uint16_t>(s.codecDescription.size() + 1));
    w.Utf16(s.codecDescription);
    w.U16(0);
    // The codec information is the four-byte compression code for video and the two-byte format
    // tag otherwise, each after its own length.
    if (s.video) {
      w.U16(4);
      w.U32(s.video->compression);
    } else {
      w.U16(2);
      w.U16(s.audio ? s.audio->formatTag : 0);
    }
  }
  w.PatchLe(countAt, count, 4);
  w.EndObject(mark);
}

void PutStreamBitrates(ByteWriter& w, const std::vector<MuxStreamInfo>& streams) {
  const size_t mark = w.BeginObject(guids::kStreamBitrateProperties);
  w.U16(static_cast<uint16_t>(streams.size()));
  for (const MuxStreamInfo& s : streams) {
    w.U16(s.number & 0x7F);
    w.U32(s.bitrate);
  }
  w.EndObject(mark);
}

void PutContentDescription(ByteWriter& w, const ContentDescription& c) {
  const std::u16string* fields[] = {&c.title, &c.author, &c.copyright, &c.description, &c.rating};
  const size_t mark = w.BeginObject(guids::kContentDescription);
  // The five lengths come first, in bytes with the NUL, and the texts follow in the same order. A
  // title of two units gives 6; an empty field gives 0 and adds no text, not even a NUL.
  for (const std::u16string* f : fields) w.U16(static_cast<uint16_t>(f->empty() ? 0 : (f->size() + 1) * 2));
  for (const std::u16string* f : fields) {
    if (f->empty()) continue;
    w.Utf16(*f);
    w.U16(0);
  }
  w.EndObject(mark);
}

}  // namespace

std::vector<uint8_t> BuildHeaderObject(const MuxFileInfo& file, const std::vector<MuxStreamInfo>& streams,
                                       const MuxTotals& totals) {
  ByteWriter w;
  const size_t mark = w.BeginObject(guids::kHeader);
  const size_t countAt = w.size();
  w.U32(0);
  w.U8(1);
  w.U8(2);
  uint32_t count = 0;
  PutFileProperties(w, file, streams, totals);
  ++count;
  for (const MuxStreamInfo& s : streams) {
    PutStreamProperties(w, s);
    ++count;
  }
  PutHeaderExtension(w, streams, totals);
  PutCodecList(w, streams);
  PutStreamBitrates(w, streams);
  PutContentDescription(w, file.content);
  // Counts the four objects just written. With two streams the total is 1 + 2 + 4 = 7; objects
  // nested in the header extension are not included. Adding another child means raising this too.
  count += 4;
  w.PatchLe(countAt, count, 4);
  w.EndObject(mark);
  return w.Take();
}

std::vector<uint8_t> BuildDataObjectStart(const Guid& fileId, uint64_t packets, uint32_t packetSize, bool finished) {
  ByteWriter w;
  w.PutGuid(guids::kData);
  // The size covers these 50 bytes and the packets, but not the indexes that follow: 10 packets of
  // 3200 bytes give 32050.
  w.U64(finished ? kDataObjectStartSize + packets * packetSize : 0);
  w.PutGuid(fileId);
  w.U64(packets);
  w.U16(0x0101);
  return w.Take();
}

}  // namespace asf
