// CTypeInfo: the ITypeInfo of one type of a CTypeLib in one view. Its references count on the
// library; records it hands out are tracked so that release calls free only its own.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "qovcom/typeinfo.h"
#include "type_lib.h"
#include "typeinfo_records.h"

namespace qovcom::typelib {

// Reference values handed out by GetRefTypeOfImplType: a type of the same library with its
// view in bit 0, or a type of stdole with this bit set.
constexpr HREFTYPE kStdoleReference = 0x80000000u;

class CTypeInfo final : public ITypeInfo {
 public:
  CTypeInfo(CTypeLib* library, size_t index, TypeView view);
  CTypeInfo(const CTypeInfo&) = delete;
  CTypeInfo& operator=(const CTypeInfo&) = delete;

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ITypeInfo
  HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) override;
  HRESULT GetTypeComp(ITypeComp** ppTComp) override;
  HRESULT GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) override;
  HRESULT GetVarDesc(UINT index, VARDESC** ppVarDesc) override;
  HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override;
  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) override;
  HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) override;
  HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override;
  HRESULT Invoke(void* pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override;
  HRESULT GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* pBstrDllName, BSTR* pBstrName,
                      WORD* pwOrdinal) override;
  HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) override;
  HRESULT AddressOfMember(MEMBERID memid, INVOKEKIND invKind, void** ppv) override;
  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override;
  HRESULT GetMops(MEMBERID memid, BSTR* pBstrMops) override;
  HRESULT GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override;
  void ReleaseTypeAttr(TYPEATTR* pTypeAttr) override;
  void ReleaseFuncDesc(FUNCDESC* pFuncDesc) override;
  void ReleaseVarDesc(VARDESC* pVarDesc) override;

 private:
  const TypeModelEntry& type() const { return library_->model().types[index_]; }
  // The member with this memid, the first of a get/put pair; null when there is none.
  const MemberModel* FindMember(MEMBERID memid) const;

  std::atomic<ULONG> refs_{0};
  CTypeLib* library_;
  size_t index_;
  TypeView view_;
  std::mutex recordsMutex_;
  std::map<TYPEATTR*, std::unique_ptr<TYPEATTR>> typeAttrs_;
  std::map<FUNCDESC*, std::unique_ptr<FuncDescRecord>> funcDescs_;
};

}  // namespace qovcom::typelib
