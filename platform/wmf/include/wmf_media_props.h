// The media type of a stream configuration (IWMMediaProps), its video settings
// (IWMVideoMediaProps: key-frame spacing and quality) and its named encoder properties
// (IWMPropertyVault: "_VBRENABLED", "_VBRQUALITY", "_RMAX", "_BMAX" and the like), in their
// published method order. Every stream configuration of a profile answers all three.
#pragma once

#include "qovcom/unknown.h"
#include "wmf_media_types.h"

// {96406BCE-2B2B-11D3-B36B-00C04F6108FF}
inline constexpr IID IID_IWMMediaProps = {0x96406BCE, 0x2B2B, 0x11D3, {0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF}};
// {96406BCF-2B2B-11D3-B36B-00C04F6108FF}
inline constexpr IID IID_IWMVideoMediaProps = {0x96406BCF, 0x2B2B, 0x11D3, {0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF}};
// {72995A79-5090-42A4-9C8C-D9D0B6D34BE5}
inline constexpr IID IID_IWMPropertyVault = {0x72995A79, 0x5090, 0x42A4, {0x9C, 0x8C, 0xD9, 0xD0, 0xB6, 0xD3, 0x4B, 0xE5}};

struct IWMMediaProps : IUnknown {
  // The major type of the stream.
  virtual HRESULT GetType(GUID* type) = 0;
  // The media type as one block (header, then format, pbFormat pointing behind the header):
  // with `type` null *size receives the block's size; a smaller *size gives
  // ASF_E_BUFFERTOOSMALL; E_UNEXPECTED while no type was set.
  virtual HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) = 0;
  // Replaces the media type with a copy of `type` and its format; its major type must be the
  // stream's (E_INVALIDARG otherwise).
  virtual HRESULT SetMediaType(WM_MEDIA_TYPE* type) = 0;
};

struct IWMVideoMediaProps : IWMMediaProps {
  // Longest time between key frames, 100-ns units; 0 lets the encoder choose.
  virtual HRESULT GetMaxKeyFrameSpacing(LONGLONG* spacing) = 0;
  virtual HRESULT SetMaxKeyFrameSpacing(LONGLONG spacing) = 0;
  // Smoothness against sharpness, 0 (smoothest motion) to 100 (sharpest pictures).
  virtual HRESULT GetQuality(DWORD* quality) = 0;
  virtual HRESULT SetQuality(DWORD quality) = 0;
};

struct IWMPropertyVault : IUnknown {
  virtual HRESULT GetPropertyCount(DWORD* count) = 0;
  // The value of the property `name` (two-call protocol on *size in bytes); NS_E_UNSUPPORTED_PROPERTY
  // for a property never set.
  virtual HRESULT GetPropertyByName(const WCHAR* name, WMT_ATTR_DATATYPE* type, BYTE* value, DWORD* size) = 0;
  // Sets or replaces a property; DWORD and BOOL values take 4 bytes (E_INVALIDARG otherwise).
  virtual HRESULT SetProperty(const WCHAR* name, WMT_ATTR_DATATYPE type, BYTE* value, DWORD size) = 0;
  virtual HRESULT GetPropertyByIndex(DWORD index, WCHAR* name, DWORD* nameLength, WMT_ATTR_DATATYPE* type,
                                     BYTE* value, DWORD* size) = 0;
  virtual HRESULT CopyPropertiesFrom(IWMPropertyVault* source) = 0;
  virtual HRESULT Clear() = 0;
};
