// The language lookup's class and interface: CMultiLanguage answers IMultiLanguage, whose
// published method order is kept. Only the two RFC 1766 lookups are served; the code-page
// members answer E_NOTIMPL (their structure arguments are left opaque).
#pragma once

#include "qovcom/oleauto.h"
#include "qovcom/unknown.h"

// {275C23E2-3747-11D0-9FEA-00AA003F8646}
inline constexpr CLSID CLSID_CMultiLanguage = {0x275C23E2, 0x3747, 0x11D0, {0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46}};
// {275C23E1-3747-11D0-9FEA-00AA003F8646}
inline constexpr IID IID_IMultiLanguage = {0x275C23E1, 0x3747, 0x11D0, {0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46}};

struct IMultiLanguage : IUnknown {
  virtual HRESULT GetNumberOfCodePageInfo(UINT* count) = 0;
  virtual HRESULT GetCodePageInfo(UINT codePage, void* info) = 0;
  virtual HRESULT GetFamilyCodePage(UINT codePage, UINT* family) = 0;
  virtual HRESULT EnumCodePages(DWORD flags, IUnknown** enumerator) = 0;
  virtual HRESULT GetCharsetInfo(BSTR charset, void* info) = 0;
  virtual HRESULT IsConvertible(DWORD sourceEncoding, DWORD targetEncoding) = 0;
  virtual HRESULT ConvertString(DWORD* mode, DWORD sourceEncoding, DWORD targetEncoding, BYTE* source,
                                UINT* sourceSize, BYTE* target, UINT* targetSize) = 0;
  virtual HRESULT ConvertStringToUnicode(DWORD* mode, DWORD encoding, char* source, UINT* sourceSize, OLECHAR* target,
                                         UINT* targetSize) = 0;
  virtual HRESULT ConvertStringFromUnicode(DWORD* mode, DWORD encoding, OLECHAR* source, UINT* sourceSize, char* target,
                                           UINT* targetSize) = 0;
  virtual HRESULT ConvertStringReset() = 0;
  // The RFC 1766 name of `locale` as a new BSTR ("en-us" for 1033): E_POINTER for a null
  // out, E_INVALIDARG for an identifier without a name (*name null).
  virtual HRESULT GetRfc1766FromLcid(LCID locale, BSTR* name) = 0;
  // The locale identifier of an RFC 1766 name: E_POINTER for a null out, E_INVALIDARG for a
  // name without an identifier.
  virtual HRESULT GetLcidFromRfc1766(LCID* locale, BSTR name) = 0;
  virtual HRESULT EnumRfc1766(IUnknown** enumerator) = 0;
  virtual HRESULT GetRfc1766Info(LCID locale, void* info) = 0;
  virtual HRESULT CreateConvertCharset(UINT sourceCodePage, UINT targetCodePage, DWORD property,
                                       IUnknown** converter) = 0;
};
