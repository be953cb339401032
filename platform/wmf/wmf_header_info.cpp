/*
 * Turns a parsed ASF header and a few facts about the file into lists of attributes and codecs,
 * then answers count and by-index queries from them. The constructor does the conversion: values
 * become the raw bytes a client receives, grouped by stream number, with 0 for the file itself.
 * Entries whose lengths would not fit a WORD are left out there, so the getters report lengths
 * without truncation. The by-index getters share one length protocol, in which a single short
 * buffer keeps all of them unfilled.
 */
#include "wmf_header_info.h"

#include <cstring>
#include <variant>

#include "asf_header.h"
#include "wmf_results.h"

namespace wmf {
namespace {

// The largest length a WORD can carry; lengths go back to the client through WORD pointers.
constexpr size_t kMaxLength = 0xFFFF;

// T is named explicitly by the callers because it sets the stored size: BytesOf<BOOL> gives four
// bytes where a deduced bool would give one.
template <class T>
std::vector<uint8_t> BytesOf(const T& value) {
  std::vector<uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

// A string value: UTF-16 code units with a terminating NUL.
std::vector<uint8_t> StringBytes(const std::u16string& text) {
  std::vector<uint8_t> bytes((text.size() + 1) * sizeof(char16_t), 0);
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size() * sizeof(char16_t));
  return bytes;
}

AttributeEntry FromHeader(const asf::Attribute& attribute) {
  AttributeEntry entry;
  entry.name = attribute.name;
  const asf::AttributeValue& v = attribute.value;
  // std::get throws std::bad_variant_access when type() disagrees with the alternative held, so
  // each case must name the alternative that belongs to its type.
  switch (attribute.type()) {
    case asf::AttributeType::kString:
      entry.type = WMT_TYPE_STRING;
      entry.value = StringBytes(std::get<std::u16string>(v));
      break;
    case asf::AttributeType::kBytes:
      entry.type = WMT_TYPE_BINARY;
      entry.value = std::get<std::vector<uint8_t>>(v);
      break;
    case asf::AttributeType::kBool:
      entry.type = WMT_TYPE_BOOL;
      entry.value = BytesOf<BOOL>(std::get<bool>(v) ? TRUE : FALSE);
      break;
    case asf::AttributeType::kDword:
      entry.type = WMT_TYPE_DWORD;
      entry.value = BytesOf<DWORD>(std::get<uint32_t>(v));
      break;
    case asf::AttributeType::kQword:
      entry.type = WMT_TYPE_QWORD;
      entry.value = BytesOf<QWORD>(std::get<uint64_t>(v));
      break;
    case asf::AttributeType::kWord:
      entry.type = WMT_TYPE_WORD;
      entry.value = BytesOf<WORD>(std::get<uint16_t>(v));
      break;
    case asf::AttributeType::kGuid: {
      const asf::Guid& guid = std::get<asf::Guid>(v);
      entry.type = WMT_TYPE_GUID;
      entry.value.assign(guid.bytes.begin(), guid.bytes.end());  // stored order is GUID's memory layout
      break;
    }
  }
  return entry;
}

// Names count UTF-16 units with the NUL, values count bytes. A name may have 65,534 characters,
// but a string value only 32,766: (32,766 + 1) * 2 = 65,534 bytes, and one more character would
// need 65,536.
bool Fits(const AttributeEntry& entry) { return entry.name.size() + 1 <= kMaxLength && entry.value.size() <= kMaxLength; }

void AddIfFits(std::vector<AttributeEntry>& list, AttributeEntry&& entry) {
  if (Fits(entry)) list.push_back(std::move(entry));
}

AttributeEntry Make(const char16_t* name, WMT_ATTR_DATATYPE type, std::vector<uint8_t> value) {
  return AttributeEntry{name, type, std::move(value)};
}

// The length protocol for one buffer: a null buffer asks for the length; a short one is refused.
// `units` counts elements of `unitSize` bytes.
bool LengthFits(const void* buffer, const WORD* length, size_t units) { return !buffer || *length >= units; }
// The length is written even for a null buffer, which is how the needed size reaches the client.
// The units > 0 test keeps memcpy away from the possibly null data() of an empty value.
void CopyUnits(void* buffer, WORD* length, const void* source, size_t units, size_t unitSize) {
  if (buffer && units > 0) std::memcpy(buffer, source, units * unitSize);
  *length = static_cast<WORD>(units);
}

// Stored numbers other than video and audio keep their entry and are reported as unknown.
WMT_CODEC_INFO_TYPE CodecType(uint16_t stored) {
  switch (static_cast<asf::CodecType>(stored)) {
    case asf::CodecType::kVideo: return WMT_CODECINFO_VIDEO;
    case asf::CodecType::kAudio: return WMT_CODECINFO_AUDIO;
    default: return WMT_CODECINFO_UNKNOWN;
  }
}

}  // namespace

HeaderInfoTable::HeaderInfoTable(const asf::Header& header, const FileFacts& facts) {
  std::vector<AttributeEntry>& file = attributes_[0];
  // Names supplied from `facts` whatever the header holds; a file-level attribute of the same name
  // is skipped below so that it is not listed twice. WM/VideoFrameRate is not among them because
  // it is added only when the header has none.
  const std::u16string_view synthesized[] = {u"Duration", u"HasAudio", u"HasVideo", u"Seekable"};
  file.push_back(Make(u"Duration", WMT_TYPE_QWORD, BytesOf<QWORD>(facts.duration)));
  file.push_back(Make(u"HasAudio", WMT_TYPE_BOOL, BytesOf<BOOL>(facts.hasAudio)));
  file.push_back(Make(u"HasVideo", WMT_TYPE_BOOL, BytesOf<BOOL>(facts.hasVideo)));
  file.push_back(Make(u"Seekable", WMT_TYPE_BOOL, BytesOf<BOOL>(facts.seekable)));
  if (facts.videoFrameRate && !header.FindAttribute(u"WM/VideoFrameRate"))
    file.push_back(Make(u"WM/VideoFrameRate", WMT_TYPE_DWORD, BytesOf<DWORD>(*facts.videoFrameRate)));
  if (header.content) {
    const std::pair<const char16_t*, const std::u16string*> fields[] = {
        {u"Title", &header.content->title},
        {u"Author", &header.content->author},
        {u"Copyright", &header.content->copyright},
        {u"Description", &header.content->description},
        {u"Rating", &header.content->rating}};
    for (const auto& [name, text] : fields)
      if (!text->empty()) AddIfFits(file, Make(name, WMT_TYPE_STRING, StringBytes(*text)));
  }
  // operator[] creates an empty list for each declared stream, so a stream without attributes
  // reports a count of 0 instead of E_INVALIDARG. This must precede the attribute loop, which
  // drops attributes of streams that have no list.
  for (const asf::Stream& stream : header.streams) attributes_[stream.number];
  for (const asf::Attribute& attribute : header.attributes) {
    auto list = attributes_.find(attribute.streamNumber);
    if (list == attributes_.end()) continue;  // a stream the header does not declare
    bool shadowed = false;
    // Only the file's own list holds supplied values; a stream's attribute called Duration is
    // kept.
    if (attribute.streamNumber == 0)
      for (std::u16string_view name : synthesized) shadowed = shadowed || attribute.name == name;
    if (!shadowed) AddIfFits(list->second, FromHeader(attribute));
  }
  for (const asf::CodecEntry& codec : header.codecs) {
    CodecInfoEntry entry{codec.name, codec.description, CodecType(codec.type), codec.information};
    // An entry left out here closes up the numbering: a codec index counts the kept entries, not
    // those of the header.
    if (entry.name.size() + 1 <= kMaxLength && entry.description.size() + 1 <= kMaxLength &&
        entry.info.size() <= kMaxLength)
      codecs_.push_back(std::move(entry));
  }
}

const std::vector<AttributeEntry>* HeaderInfoTable::AttributesOf(WORD stream) const {
  auto it = attributes_.find(stream);
  return it == attributes_.end() ? nullptr : &it->second;
}

HRESULT HeaderInfoTable::GetCodecInfoCount(DWORD* count) const {
  if (!count) return E_INVALIDARG;
  *count = static_cast<DWORD>(codecs_.size());
  return S_OK;
}

HRESULT HeaderInfoTable::GetCodecInfo(DWORD index, WORD* nameLength, WCHAR* name, WORD* descriptionLength,
                                      WCHAR* description, WMT_CODEC_INFO_TYPE* type, WORD* infoLength,
                                      BYTE* info) const {
  if (index >= codecs_.size() || !nameLength || !descriptionLength || !infoLength) return E_INVALIDARG;
  const CodecInfoEntry& entry = codecs_[index];
  const std::u16string nameZ = entry.name + u'\0';
  const std::u16string descriptionZ = entry.description + u'\0';
  // The three buffers are judged before any is filled, so a short description leaves name and info
  // untouched while all three needed lengths are still reported. A null buffer counts as fitting,
  // so a client can fetch some parts and ask only the length of others.
  const bool fits = LengthFits(name, nameLength, nameZ.size()) &&
                    LengthFits(description, descriptionLength, descriptionZ.size()) &&
                    LengthFits(info, infoLength, entry.info.size());
  CopyUnits(fits ? name : nullptr, nameLength, nameZ.data(), nameZ.size(), sizeof(WCHAR));
  CopyUnits(fits ? description : nullptr, descriptionLength, descriptionZ.data(), descriptionZ.size(), sizeof(WCHAR));
  CopyUnits(fits ? info : nullptr, infoLength, entry.info.data(), entry.info.size(), 1);
  if (type) *type = entry.type;
  return fits ? S_OK : ASF_E_BUFFERTOOSMALL;
}

HRESULT HeaderInfoTable::GetAttributeCount(WORD stream, WORD* count) const {
  if (!count) return E_INVALIDARG;
  const std::vector<AttributeEntry>* list = AttributesOf(stream);
  if (!list) return E_INVALIDARG;
  *count = static_cast<WORD>(list->size());
  return S_OK;
}

// `stream` is only read, and `index` is a position in that stream's list. For a title of "Ab", the
// name needs 6 units ("Title" and its NUL) and the value 6 bytes (three units with the NUL).
HRESULT HeaderInfoTable::GetAttributeByIndex(WORD index, WORD* stream, WCHAR* name, WORD* nameLength,
                                             WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) const {
  if (!stream || !nameLength || !type || !valueLength) return E_INVALIDARG;
  const std::vector<AttributeEntry>* list = AttributesOf(*stream);
  if (!list || index >= list->size()) return E_INVALIDARG;
  const AttributeEntry& entry = (*list)[index];
  const std::u16string nameZ = entry.name + u'\0';
  const bool fits = LengthFits(name, nameLength, nameZ.size()) && LengthFits(value, valueLength, entry.value.size());
  CopyUnits(fits ? name : nullptr, nameLength, nameZ.data(), nameZ.size(), sizeof(WCHAR));
  CopyUnits(fits ? value : nullptr, valueLength, entry.value.data(), entry.value.size(), 1);
  *type = entry.type;
  return fits ? S_OK : ASF_E_BUFFERTOOSMALL;
}

}  // namespace wmf
