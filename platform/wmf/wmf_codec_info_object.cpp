/*
 * Answers queries about the codec list by media type and index. The enumeration settings are kept
 * per object, and FormatsOf uses the VBR setting to choose which of a codec's two format lists the
 * count, format and description methods see. A format index therefore holds only while that
 * setting stays the same: set it first, then count and fetch.
 */
#include "wmf_codec_info_object.h"

#include <cstring>
#include <string_view>

#include "wmf_profile_object.h"
#include "wmf_results.h"

namespace wmf {

// The pointer stays valid after the call because CodecsOf returns lists held in statics.
const Codec* CodecInfoObject::Find(REFGUID type, DWORD codec) {
  const std::vector<Codec>& codecs = CodecsOf(type);
  return codec < codecs.size() ? &codecs[codec] : nullptr;
}

const std::vector<CodecFormat>& CodecInfoObject::FormatsOf(REFGUID type, DWORD codec, const Codec& entry) const {
  // Looked up without inserting, so a codec that was never configured gets its constant bitrate
  // formats. The key's flag can be false for audio alone, since callers have already had Find
  // accept the type.
  const auto found = settings_.find({type == WMMEDIATYPE_Video, codec});
  const bool vbr = found != settings_.end() && found->second.vbr;
  return vbr ? entry.vbrFormats : entry.constantFormats;
}

HRESULT CodecInfoObject::GetCodecInfoCount(REFGUID type, DWORD* count) {
  if (!count) return E_POINTER;
  // Checked here because CodecsOf answers an unknown type with an empty list, which would
  // otherwise pass for a valid count of 0.
  if (type != WMMEDIATYPE_Audio && type != WMMEDIATYPE_Video) return E_INVALIDARG;
  *count = static_cast<DWORD>(CodecsOf(type).size());
  return S_OK;
}

HRESULT CodecInfoObject::GetCodecFormatCount(REFGUID type, DWORD codec, DWORD* count) {
  if (!count) return E_POINTER;
  const Codec* entry = Find(type, codec);
  if (!entry) return E_INVALIDARG;
  *count = static_cast<DWORD>(FormatsOf(type, codec, *entry).size());
  return S_OK;
}

HRESULT CodecInfoObject::GetCodecFormat(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config) {
  if (!config) return E_POINTER;
  const Codec* entry = Find(type, codec);
  if (!entry) return E_INVALIDARG;
  const std::vector<CodecFormat>& formats = FormatsOf(type, codec, *entry);
  if (format >= formats.size()) return E_INVALIDARG;
  return CreateStreamConfigFrom(formats[format].stream, config);
}

HRESULT CodecInfoObject::GetCodecName(REFGUID type, DWORD codec, WCHAR* name, DWORD* length) {
  const Codec* entry = Find(type, codec);
  // A null length is reported ahead of a bad index, the same precedence as in GetCodecFormatDesc.
  if (!entry) return length ? E_INVALIDARG : E_POINTER;
  return CopyNameOut(entry->name, name, length);
}

HRESULT CodecInfoObject::GetCodecFormatDesc(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config,
                                            WCHAR* description, DWORD* length) {
  if (!length) return E_POINTER;
  const Codec* entry = Find(type, codec);
  if (!entry) return E_INVALIDARG;
  const std::vector<CodecFormat>& formats = FormatsOf(type, codec, *entry);
  if (format >= formats.size()) return E_INVALIDARG;
  // The text is copied before the configuration is made, so a failed copy leaves the caller no
  // object to release. A null config asks for the description alone.
  if (const HRESULT hr = CopyNameOut(formats[format].description, description, length); FAILED(hr)) return hr;
  return config ? CreateStreamConfigFrom(formats[format].stream, config) : S_OK;
}

HRESULT CodecInfoObject::GetCodecFormatProp(REFGUID, DWORD, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*, BYTE*, DWORD*) {
  return NS_E_UNSUPPORTED_PROPERTY;
}

HRESULT CodecInfoObject::GetCodecProp(REFGUID, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*, BYTE*, DWORD*) {
  return NS_E_UNSUPPORTED_PROPERTY;
}

HRESULT CodecInfoObject::SetCodecEnumerationSetting(REFGUID type, DWORD codec, const WCHAR* name,
                                                    WMT_ATTR_DATATYPE valueType, const BYTE* value, DWORD size) {
  if (!name) return E_POINTER;
  const Codec* entry = Find(type, codec);
  if (!entry) return E_INVALIDARG;
  const std::u16string_view setting(name);
  if ((setting != kVbrEnabled && setting != kPassesUsed) || !entry->hasVbrSetting) return NS_E_UNSUPPORTED_PROPERTY;
  const WMT_ATTR_DATATYPE expected = setting == kVbrEnabled ? WMT_TYPE_BOOL : WMT_TYPE_DWORD;
  // One size check serves both types, as BOOL and DWORD are each four bytes.
  if (valueType != expected || size != sizeof(DWORD) || !value) return E_INVALIDARG;
  DWORD number = 0;
  // Copied bytewise because the caller's byte pointer need not be aligned for a DWORD.
  std::memcpy(&number, value, sizeof number);
  // This creates the entry with default values if there is none. When the pass count is then
  // refused, the entry left behind reads the same as no entry.
  EnumerationSettings& current = settings_[{type == WMMEDIATYPE_Video, codec}];
  if (setting == kVbrEnabled) {
    current.vbr = number != 0;
  } else {
    // With a maximum of 1, as the video codecs have, 0 and 1 are accepted and 2 is refused.
    if (number > entry->maxVbrPasses) return E_INVALIDARG;
    current.passes = number;
  }
  return S_OK;
}

HRESULT CodecInfoObject::GetCodecEnumerationSetting(REFGUID type, DWORD codec, const WCHAR* name,
                                                    WMT_ATTR_DATATYPE* valueType, BYTE* value, DWORD* size) {
  if (!name || !valueType || !size) return E_POINTER;
  const Codec* entry = Find(type, codec);
  if (!entry) return E_INVALIDARG;
  const std::u16string_view setting(name);
  if ((setting != kVbrEnabled && setting != kPassesUsed) || !entry->hasVbrSetting) return NS_E_UNSUPPORTED_PROPERTY;
  const auto found = settings_.find({type == WMMEDIATYPE_Video, codec});
  // A codec without stored settings reports the defaults: VBR off and one pass.
  const EnumerationSettings current = found != settings_.end() ? found->second : EnumerationSettings{};
  const DWORD number = setting == kVbrEnabled ? (current.vbr ? TRUE : FALSE) : current.passes;
  *valueType = setting == kVbrEnabled ? WMT_TYPE_BOOL : WMT_TYPE_DWORD;
  // A null value asks only for the type and size. A buffer that is too small, say 2 bytes, gets an
  // error, but the type and the needed size of 4 are still filled in for a second call.
  if (value && *size < sizeof number) {
    *size = sizeof number;
    return ASF_E_BUFFERTOOSMALL;
  }
  if (value) std::memcpy(value, &number, sizeof number);
  *size = sizeof number;
  return S_OK;
}

}  // namespace wmf
