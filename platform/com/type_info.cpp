#include "type_info.h"

#include <new>

#include "dispatch_invoke.h"
#include "typelib_text.h"

namespace qovcom::typelib {

CTypeInfo::CTypeInfo(CTypeLib* library, size_t index, TypeView view)
    : library_(library), index_(index), view_(view) {}

HRESULT CTypeInfo::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
    *ppvObject = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

// Every reference to a type info is also one on its library, which owns and frees it.
ULONG CTypeInfo::AddRef() {
  library_->AddRef();
  return ++refs_;
}

ULONG CTypeInfo::Release() {
  ULONG current = refs_.load();
  do {
    if (current == 0) return 0;  // released more often than referenced: ignore
  } while (!refs_.compare_exchange_weak(current, current - 1));
  library_->Release();  // may destroy this object
  return current - 1;
}

const MemberModel* CTypeInfo::FindMember(MEMBERID memid) const {
  for (const MemberModel& member : type().members) {
    if (member.dispid == memid) return &member;
  }
  return nullptr;
}

HRESULT CTypeInfo::GetTypeAttr(TYPEATTR** ppTypeAttr) {
  if (ppTypeAttr == nullptr) return E_INVALIDARG;
  *ppTypeAttr = nullptr;
  try {
    const bool dispatchView = view_ == TypeView::Primary && type().IsDual();
    auto attr = std::make_unique<TYPEATTR>(BuildTypeAttr(library_->model(), type(), dispatchView));
    *ppTypeAttr = TrackRecord(recordsMutex_, typeAttrs_, std::move(attr));
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

void CTypeInfo::ReleaseTypeAttr(TYPEATTR* pTypeAttr) {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  typeAttrs_.erase(pTypeAttr);
}

HRESULT CTypeInfo::GetTypeComp(ITypeComp** ppTComp) {
  if (ppTComp) *ppTComp = nullptr;
  return E_NOTIMPL;
}

HRESULT CTypeInfo::GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) {
  if (ppFuncDesc == nullptr) return E_INVALIDARG;
  *ppFuncDesc = nullptr;
  if (index >= type().members.size()) return TYPE_E_ELEMENTNOTFOUND;
  try {
    const bool dispatchView = view_ == TypeView::Primary && type().IsDual();
    std::unique_ptr<FuncDescRecord> record = BuildFuncDesc(type(), index, dispatchView);
    FUNCDESC* desc = &record->desc;
    std::lock_guard<std::mutex> lock(recordsMutex_);
    funcDescs_.emplace(desc, std::move(record));
    *ppFuncDesc = desc;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

void CTypeInfo::ReleaseFuncDesc(FUNCDESC* pFuncDesc) {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  funcDescs_.erase(pFuncDesc);
}

HRESULT CTypeInfo::GetVarDesc(UINT, VARDESC** ppVarDesc) {
  if (ppVarDesc == nullptr) return E_INVALIDARG;
  *ppVarDesc = nullptr;
  return TYPE_E_ELEMENTNOTFOUND;
}

void CTypeInfo::ReleaseVarDesc(VARDESC*) {}

HRESULT CTypeInfo::GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) {
  if (rgBstrNames == nullptr || pcNames == nullptr) return E_INVALIDARG;
  *pcNames = 0;
  const MemberModel* member = FindMember(memid);
  if (member == nullptr) return TYPE_E_ELEMENTNOTFOUND;
  std::vector<const std::u16string*> names{&member->name};
  for (const ParamModel& param : member->params) {
    if (param.name.empty()) break;
    names.push_back(&param.name);
  }
  const size_t count = std::min<size_t>(names.size(), cMaxNames);
  for (size_t i = 0; i < count; ++i) {
    rgBstrNames[i] = SysAllocStringU16(*names[i]);
    if (rgBstrNames[i] == nullptr) {
      for (size_t k = 0; k < i; ++k) {
        SysFreeString(rgBstrNames[k]);
        rgBstrNames[k] = nullptr;
      }
      return E_OUTOFMEMORY;
    }
  }
  *pcNames = static_cast<UINT>(count);
  return S_OK;
}

HRESULT CTypeInfo::GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) {
  if (pRefType == nullptr) return E_INVALIDARG;
  const TypeModelEntry& entry = type();
  if (entry.kind == TKIND_COCLASS) {
    if (index >= entry.implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
    *pRefType = static_cast<HREFTYPE>(entry.implemented[index].typeIndex) << 1;
    return S_OK;
  }
  if (index == static_cast<UINT>(-1) && entry.IsDual()) {
    *pRefType = (static_cast<HREFTYPE>(index_) << 1) | (view_ == TypeView::Primary ? 1u : 0u);
    return S_OK;
  }
  if (index != 0 || entry.baseLocation == BaseLocation::None) return TYPE_E_ELEMENTNOTFOUND;
  *pRefType = entry.baseLocation == BaseLocation::Stdole
                  ? kStdoleReference | static_cast<HREFTYPE>(entry.baseIndex)
                  : static_cast<HREFTYPE>(entry.baseIndex) << 1;
  return S_OK;
}

HRESULT CTypeInfo::GetImplTypeFlags(UINT index, INT* pImplTypeFlags) {
  if (pImplTypeFlags == nullptr) return E_INVALIDARG;
  const TypeModelEntry& entry = type();
  if (entry.kind == TKIND_COCLASS) {
    if (index >= entry.implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
    *pImplTypeFlags = entry.implemented[index].flags;
    return S_OK;
  }
  const bool otherView = index == static_cast<UINT>(-1) && entry.IsDual();
  if (!otherView && (index != 0 || entry.baseLocation == BaseLocation::None)) return TYPE_E_ELEMENTNOTFOUND;
  *pImplTypeFlags = 0;
  return S_OK;
}

HRESULT CTypeInfo::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) {
  if (rgszNames == nullptr || pMemId == nullptr || cNames == 0) return E_INVALIDARG;
  for (UINT i = 0; i < cNames; ++i) {
    if (rgszNames[i] == nullptr) return E_INVALIDARG;
  }
  for (UINT i = 0; i < cNames; ++i) pMemId[i] = DISPID_UNKNOWN;

  const MemberModel* found = nullptr;
  for (const MemberModel& member : type().members) {
    if (ClientNameMatches(rgszNames[0], member.name)) {
      found = &member;
      break;
    }
  }
  if (found == nullptr) return DISP_E_UNKNOWNNAME;
  pMemId[0] = found->dispid;

  // Parameter names are looked up in every accessor of the member (a get and its put may name
  // their parameters differently); a parameter's dispid is its position.
  HRESULT result = S_OK;
  for (UINT i = 1; i < cNames; ++i) {
    for (const MemberModel& member : type().members) {
      if (member.dispid != found->dispid) continue;
      for (size_t p = 0; p < member.params.size() && pMemId[i] == DISPID_UNKNOWN; ++p) {
        if (!member.params[p].name.empty() && ClientNameMatches(rgszNames[i], member.params[p].name)) {
          pMemId[i] = static_cast<MEMBERID>(p);
        }
      }
    }
    if (pMemId[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}

HRESULT CTypeInfo::Invoke(void* pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                          VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  return InvokeMember(type(), pvInstance, memid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

HRESULT CTypeInfo::GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                    DWORD* pdwHelpContext, BSTR* pBstrHelpFile) {
  const std::u16string* name = &type().name;
  const std::u16string* doc = &type().helpString;
  DWORD context = type().helpContext;
  if (memid != MEMBERID_NIL) {
    const MemberModel* member = FindMember(memid);
    if (member == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    name = &member->name;
    doc = &member->helpString;
    context = member->helpContext;
  }
  return StoreDocumentation(*name, *doc, context, library_->model().helpFile, pBstrName, pBstrDocString,
                            pdwHelpContext, pBstrHelpFile);
}

HRESULT CTypeInfo::GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) { return E_NOTIMPL; }

HRESULT CTypeInfo::GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) {
  if (ppTInfo == nullptr) return E_INVALIDARG;
  *ppTInfo = nullptr;
  CTypeInfo* target = nullptr;
  if (hRefType & kStdoleReference) {
    if (CTypeLib* stdole = library_->stdole())
      target = stdole->TypeInfoAt(hRefType & ~kStdoleReference, TypeView::Primary);
  } else {
    target =
        library_->TypeInfoAt(hRefType >> 1, (hRefType & 1) ? TypeView::DualInterface : TypeView::Primary);
  }
  if (target == nullptr) return TYPE_E_ELEMENTNOTFOUND;
  target->AddRef();
  *ppTInfo = target;
  return S_OK;
}

HRESULT CTypeInfo::AddressOfMember(MEMBERID, INVOKEKIND, void** ppv) {
  if (ppv) *ppv = nullptr;
  return E_NOTIMPL;
}

HRESULT CTypeInfo::CreateInstance(IUnknown*, REFIID, void** ppvObj) {
  if (ppvObj) *ppvObj = nullptr;
  return E_NOTIMPL;
}

HRESULT CTypeInfo::GetMops(MEMBERID, BSTR* pBstrMops) {
  if (pBstrMops) *pBstrMops = nullptr;
  return E_NOTIMPL;
}

HRESULT CTypeInfo::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) {
  if (ppTLib == nullptr) return E_POINTER;
  library_->AddRef();
  *ppTLib = library_;
  if (pIndex) *pIndex = static_cast<UINT>(index_);
  return S_OK;
}

}  // namespace qovcom::typelib
