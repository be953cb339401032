// The codec information half of the profile manager object: IWMCodecInfo3 over the codec list,
// with the enumeration settings of each codec that this object was given.
#pragma once

#include <map>
#include <utility>

#include "wmf_codec_info.h"
#include "wmf_codec_list.h"

namespace wmf {

class CodecInfoObject : public IWMCodecInfo3 {
 public:
  HRESULT GetCodecInfoCount(REFGUID type, DWORD* count) override;
  HRESULT GetCodecFormatCount(REFGUID type, DWORD codec, DWORD* count) override;
  HRESULT GetCodecFormat(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config) override;
  HRESULT GetCodecName(REFGUID type, DWORD codec, WCHAR* name, DWORD* length) override;
  HRESULT GetCodecFormatDesc(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config, WCHAR* description,
                             DWORD* length) override;
  HRESULT GetCodecFormatProp(REFGUID, DWORD, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*, BYTE*, DWORD*) override;
  HRESULT GetCodecProp(REFGUID, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*, BYTE*, DWORD*) override;
  HRESULT SetCodecEnumerationSetting(REFGUID type, DWORD codec, const WCHAR* name, WMT_ATTR_DATATYPE valueType,
                                     const BYTE* value, DWORD size) override;
  HRESULT GetCodecEnumerationSetting(REFGUID type, DWORD codec, const WCHAR* name, WMT_ATTR_DATATYPE* valueType,
                                     BYTE* value, DWORD* size) override;

 private:
  struct EnumerationSettings {
    bool vbr = false;
    DWORD passes = 1;
  };
  // The codec, or null for an unknown type or an index past the last.
  static const Codec* Find(REFGUID type, DWORD codec);
  // The formats listed under the codec's settings.
  const std::vector<CodecFormat>& FormatsOf(REFGUID type, DWORD codec, const Codec& entry) const;

  std::map<std::pair<bool, DWORD>, EnumerationSettings> settings_;  // key: (video, codec index)
};

}  // namespace wmf
