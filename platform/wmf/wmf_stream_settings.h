// The values of one stream configuration and of one profile, as plain value types: what the
// stream configuration and profile objects hold, what profile documents are read into and
// written from, and what the codec list's formats are made of.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wmf_media_type_block.h"
#include "wmf_profile.h"

namespace wmf {

// One named encoder property of a stream ("_VBRENABLED" and the like).
struct StreamProperty {
  std::u16string name;
  WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
  std::vector<uint8_t> value;
};

// The property names a profile document carries.
inline constexpr std::u16string_view kVbrEnabled = u"_VBRENABLED";
inline constexpr std::u16string_view kVbrQuality = u"_VBRQUALITY";
inline constexpr std::u16string_view kMaxBitrate = u"_RMAX";
inline constexpr std::u16string_view kMaxBufferWindow = u"_BMAX";
inline constexpr std::u16string_view kPassesUsed = u"_PASSESUSED";

struct StreamSettings {
  GUID streamType{};
  WORD number = 0;
  std::u16string streamName;
  std::u16string connectionName;
  std::u16string language;  // RFC 1766 name, "" when none was set
  DWORD bitrate = 0;
  DWORD bufferWindow = 0;  // milliseconds
  WMT_TRANSPORT_TYPE transport = WMT_Transport_Type_Unreliable;
  std::u16string decoderComplexity;
  MediaTypeBlock mediaType;
  LONGLONG maxKeyFrameSpacing = 0;  // 100-ns units
  DWORD quality = 0;
  std::vector<StreamProperty> properties;

  const StreamProperty* FindProperty(std::u16string_view name) const;
  // Sets or replaces a property.
  void SetProperty(std::u16string_view name, WMT_ATTR_DATATYPE type, std::vector<uint8_t> value);
  // A 4-byte DWORD or BOOL property's value; nothing when absent or of another shape.
  std::optional<DWORD> DwordProperty(std::u16string_view name) const;
  void SetDwordProperty(std::u16string_view name, WMT_ATTR_DATATYPE type, DWORD value);
};

struct ProfileSettings {
  WMT_VERSION version = WMT_VER_9_0;
  std::u16string name;
  std::u16string description;
  std::vector<StreamSettings> streams;
};

// True for the versions of the profile format.
bool IsProfileVersion(int64_t version);

// S_OK when `stream` can be part of a profile that this runtime writes: a number of 1 to 63, a
// media type of the stream's own major type (audio or video) with a well-formed format, and a
// codec and format the layer really encodes (PCM and uncompressed video included).
// E_INVALIDARG for a bad number or a missing or mismatched type, NS_E_INVALID_INPUT_FORMAT for
// a codec or format the layer lacks, a picture size of 0 or beyond 16384 pixels.
HRESULT ValidateStream(const StreamSettings& stream);

}  // namespace wmf
