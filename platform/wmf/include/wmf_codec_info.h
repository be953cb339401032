// Codec information of the runtime (IWMCodecInfo, IWMCodecInfo2, IWMCodecInfo3 in their
// published method order), answered by every profile manager: the codecs of wmf_codec_list.h by
// major type and index, their names, formats (as stream configurations) and format
// descriptions, under the enumeration settings "_VBRENABLED" (BOOL) and "_PASSESUSED" (DWORD)
// that each manager keeps per codec.
#pragma once

#include "qovcom/unknown.h"
#include "wmf_media_types.h"
#include "wmf_profile.h"

// {A970F41E-34DE-4A98-B3BA-E4B3CA7528F0}
inline constexpr IID IID_IWMCodecInfo = {0xA970F41E, 0x34DE, 0x4A98, {0xB3, 0xBA, 0xE4, 0xB3, 0xCA, 0x75, 0x28, 0xF0}};
// {AA65E273-B686-4056-91EC-DD768D4DF710}
inline constexpr IID IID_IWMCodecInfo2 = {0xAA65E273, 0xB686, 0x4056, {0x91, 0xEC, 0xDD, 0x76, 0x8D, 0x4D, 0xF7, 0x10}};
// {7E51F487-4D93-4F98-8AB4-27D0565ADC51}
inline constexpr IID IID_IWMCodecInfo3 = {0x7E51F487, 0x4D93, 0x4F98, {0x8A, 0xB4, 0x27, 0xD0, 0x56, 0x5A, 0xDC, 0x51}};

// Arguments common to all: E_INVALIDARG for a major type other than audio or video, a codec
// index or format index past the last; E_POINTER for a missing out.
struct IWMCodecInfo : IUnknown {
  virtual HRESULT GetCodecInfoCount(REFGUID type, DWORD* count) = 0;
  // The number of formats under the codec's enumeration settings (constant bitrate unless
  // "_VBRENABLED" is TRUE).
  virtual HRESULT GetCodecFormatCount(REFGUID type, DWORD codec, DWORD* count) = 0;
  // A new stream configuration of the format: stream type, bitrate, buffer window and media type.
  virtual HRESULT GetCodecFormat(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config) = 0;
};

struct IWMCodecInfo2 : IWMCodecInfo {
  // Name of the codec; two-call protocol (length with the NUL, ASF_E_BUFFERTOOSMALL).
  virtual HRESULT GetCodecName(REFGUID type, DWORD codec, WCHAR* name, DWORD* length) = 0;
  // The format's stream configuration (when `config` is not null) and its description, the
  // latter by the two-call protocol.
  virtual HRESULT GetCodecFormatDesc(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config,
                                     WCHAR* description, DWORD* length) = 0;
};

struct IWMCodecInfo3 : IWMCodecInfo2 {
  // No format or codec properties are kept: both answer NS_E_UNSUPPORTED_PROPERTY.
  virtual HRESULT GetCodecFormatProp(REFGUID type, DWORD codec, DWORD format, const WCHAR* name,
                                     WMT_ATTR_DATATYPE* valueType, BYTE* value, DWORD* size) = 0;
  virtual HRESULT GetCodecProp(REFGUID type, DWORD codec, const WCHAR* name, WMT_ATTR_DATATYPE* valueType, BYTE* value,
                               DWORD* size) = 0;
  // "_VBRENABLED" (WMT_TYPE_BOOL, 4 bytes) switches between the constant-bitrate and the VBR
  // formats; "_PASSESUSED" (WMT_TYPE_DWORD, 4 bytes) the passes of VBR encoding. A codec
  // without VBR answers NS_E_UNSUPPORTED_PROPERTY for both, as every codec does for other
  // names; a pass count beyond the codec's, a wrong type or size: E_INVALIDARG.
  virtual HRESULT SetCodecEnumerationSetting(REFGUID type, DWORD codec, const WCHAR* name, WMT_ATTR_DATATYPE valueType,
                                             const BYTE* value, DWORD size) = 0;
  virtual HRESULT GetCodecEnumerationSetting(REFGUID type, DWORD codec, const WCHAR* name,
                                             WMT_ATTR_DATATYPE* valueType, BYTE* value, DWORD* size) = 0;
};
