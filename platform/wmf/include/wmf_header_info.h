// The header as the reader describes it: typed attributes of the file (stream 0) and of each
// stream, and the codec list. Names and values are copied out with the two-call protocol:
// a null buffer asks for the length, a buffer too small gives ASF_E_BUFFERTOOSMALL.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qovcom/unknown.h"
#include "wmf_media_types.h"

// The parsed header the table is made from; the parser stays inside the reader layer.
namespace asf {
struct Header;
}  // namespace asf

// {041C0A19-1A4C-47A5-8622-4C5707C70ED4}
inline constexpr IID IID_IWMHeaderInfo3 = {0x041C0A19, 0x1A4C, 0x47A5, {0x86, 0x22, 0x4C, 0x57, 0x07, 0xC7, 0x0E, 0xD4}};

struct IWMHeaderInfo3 : IUnknown {
  // Entries of the codec list; E_INVALIDARG for null, NS_E_INVALID_REQUEST with no file open.
  virtual HRESULT GetCodecInfoCount(DWORD* count) = 0;
  // Name and description (in characters with the terminating NUL) and codec data (in bytes) of
  // entry `index`; each buffer may be null to ask for its length. E_INVALIDARG for an index past
  // the last or a null length pointer.
  virtual HRESULT GetCodecInfo(DWORD index, WORD* nameLength, WCHAR* name, WORD* descriptionLength,
                               WCHAR* description, WMT_CODEC_INFO_TYPE* type, WORD* infoLength, BYTE* info) = 0;
  // Attributes of `stream` (0: the file); E_INVALIDARG for a stream the file does not have.
  virtual HRESULT GetAttributeCount(WORD stream, WORD* count) = 0;
  // Attribute `index` of the stream *stream: its name (characters with the NUL), type and value
  // (bytes; a string with its NUL, a BOOL as 4 bytes). E_INVALIDARG for an index past the last, an
  // unknown stream or a null stream, length or type pointer.
  virtual HRESULT GetAttributeByIndex(WORD index, WORD* stream, WCHAR* name, WORD* nameLength,
                                      WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) = 0;
};

namespace wmf {

// What the reader itself says about the file, on top of the header's attributes.
struct FileFacts {
  uint64_t duration = 0;  // "Duration": 100-ns units, preroll removed
  bool hasAudio = false;
  bool hasVideo = false;
  bool seekable = false;
  std::optional<uint32_t> videoFrameRate;  // "WM/VideoFrameRate" unless the header has one
};

struct AttributeEntry {
  std::u16string name;
  WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
  std::vector<uint8_t> value;
};

struct CodecInfoEntry {
  std::u16string name;
  std::u16string description;
  WMT_CODEC_INFO_TYPE type = WMT_CODECINFO_UNKNOWN;
  std::vector<uint8_t> info;
};

class HeaderInfoTable {
 public:
  HeaderInfoTable() = default;
  // Stream 0: "Duration", "HasAudio", "HasVideo", "Seekable", "WM/VideoFrameRate" (when the facts
  // give it), the content description's "Title", "Author", "Copyright", "Description" and
  // "Rating" (when not empty), then the header's file attributes in order. Other streams: their
  // attributes from the metadata objects. Attributes whose name or value does not fit a 16-bit
  // length are left out.
  HeaderInfoTable(const asf::Header& header, const FileFacts& facts);

  HRESULT GetCodecInfoCount(DWORD* count) const;
  HRESULT GetCodecInfo(DWORD index, WORD* nameLength, WCHAR* name, WORD* descriptionLength, WCHAR* description,
                       WMT_CODEC_INFO_TYPE* type, WORD* infoLength, BYTE* info) const;
  HRESULT GetAttributeCount(WORD stream, WORD* count) const;
  HRESULT GetAttributeByIndex(WORD index, WORD* stream, WCHAR* name, WORD* nameLength, WMT_ATTR_DATATYPE* type,
                              BYTE* value, WORD* valueLength) const;

  // The attributes of a stream (0: the file), null for a stream the file does not have.
  const std::vector<AttributeEntry>* AttributesOf(WORD stream) const;

 private:
  std::map<WORD, std::vector<AttributeEntry>> attributes_;
  std::vector<CodecInfoEntry> codecs_;
};

}  // namespace wmf
