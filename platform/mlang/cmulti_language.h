// CMultiLanguage: the object behind the language lookup's class, serving IMultiLanguage's two
// RFC 1766 lookups over language_names.h.
#pragma once

#include "mlang.h"

namespace qovmlang {

// Leaves IUnknown's methods undefined, so only a derived class that supplies them can be
// instantiated.
class CMultiLanguage : public IMultiLanguage {
 public:
  // Both identifiers yield the same address, which keeps COM identity. The cast to the interface
  // comes before the conversion to void*, since a caller will use the pointer as an
  // IMultiLanguage.
  void* InterfaceFor(REFIID iid) {
    return iid == IID_IUnknown || iid == IID_IMultiLanguage ? static_cast<IMultiLanguage*>(this) : nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  // The E_NOTIMPL members ignore their arguments and write no output, so a caller must test the
  // result before reading one.
  HRESULT GetNumberOfCodePageInfo(UINT*) override { return E_NOTIMPL; }
  HRESULT GetCodePageInfo(UINT, void*) override { return E_NOTIMPL; }
  HRESULT GetFamilyCodePage(UINT, UINT*) override { return E_NOTIMPL; }
  HRESULT EnumCodePages(DWORD, IUnknown**) override { return E_NOTIMPL; }
  HRESULT GetCharsetInfo(BSTR, void*) override { return E_NOTIMPL; }
  HRESULT IsConvertible(DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT ConvertString(DWORD*, DWORD, DWORD, BYTE*, UINT*, BYTE*, UINT*) override { return E_NOTIMPL; }
  HRESULT ConvertStringToUnicode(DWORD*, DWORD, char*, UINT*, OLECHAR*, UINT*) override { return E_NOTIMPL; }
  HRESULT ConvertStringFromUnicode(DWORD*, DWORD, OLECHAR*, UINT*, char*, UINT*) override { return E_NOTIMPL; }
  HRESULT ConvertStringReset() override { return E_NOTIMPL; }
  HRESULT GetRfc1766FromLcid(LCID locale, BSTR* name) override;
  HRESULT GetLcidFromRfc1766(LCID* locale, BSTR name) override;
  HRESULT EnumRfc1766(IUnknown**) override { return E_NOTIMPL; }
  HRESULT GetRfc1766Info(LCID, void*) override { return E_NOTIMPL; }
  HRESULT CreateConvertCharset(UINT, UINT, DWORD, IUnknown**) override { return E_NOTIMPL; }

 protected:
  // Protected and non-virtual: deleting through this type does not compile, so destruction has to
  // start from the derived class.
  ~CMultiLanguage() = default;
};

}  // namespace qovmlang
