/*
 * Answers ITypeLib calls from a constant in-memory model. The constructor builds one CTypeInfo per
 * type, plus a second one for a dual interface, and TypeInfoAt is the lookup that picks between
 * the two lists. Calls that hand out a type info end in GetTypeInfo, which takes the reference the
 * client must release. TLIBATTR records are allocated per call and stay in libAttrs_, under
 * recordsMutex_, until ReleaseTLibAttr; the model is const and is read without a lock.
 */
#include "type_lib.h"

#include <new>

#include "type_info.h"
#include "typelib_text.h"

namespace qovcom::typelib {

namespace {

// Writes a BSTR copy of text to *out when out is not null; false when memory runs out.
bool StoreBstr(BSTR* out, const std::u16string& text) {
  // An output that was not asked for counts as success, so StoreDocumentation can chain these
  // calls with || and stop only on a failed allocation.
  if (out == nullptr) return true;
  *out = SysAllocStringU16(text);
  return *out != nullptr;
}

}  // namespace

HRESULT StoreDocumentation(const std::u16string& name, const std::u16string& doc, DWORD context,
                           const std::u16string& helpFile, BSTR* pBstrName, BSTR* pBstrDocString,
                           DWORD* pdwHelpContext, BSTR* pBstrHelpFile) {
  // The copies are gathered in locals, so a failure on the third string leaves the caller's
  // outputs untouched. All three start null because the cleanup frees them whether or not they
  // were reached, and SysFreeString accepts null.
  BSTR nameCopy = nullptr, docCopy = nullptr, fileCopy = nullptr;
  if (!StoreBstr(pBstrName ? &nameCopy : nullptr, name) || !StoreBstr(pBstrDocString ? &docCopy : nullptr, doc) ||
      !StoreBstr(pBstrHelpFile ? &fileCopy : nullptr, helpFile)) {
    SysFreeString(nameCopy);
    SysFreeString(docCopy);
    SysFreeString(fileCopy);
    return E_OUTOFMEMORY;
  }
  if (pBstrName) *pBstrName = nameCopy;
  if (pBstrDocString) *pBstrDocString = docCopy;
  if (pBstrHelpFile) *pBstrHelpFile = fileCopy;
  if (pdwHelpContext) *pdwHelpContext = context;
  return S_OK;
}

CTypeLib::CTypeLib(std::unique_ptr<const LibraryModel> model, CTypeLib* stdole)
    : model_(std::move(model)), stdole_(stdole) {
  // The pointer is kept for the library's whole life, so it needs its own reference; the
  // destructor gives it back.
  if (stdole_) stdole_->AddRef();
  const size_t count = model_->types.size();
  primaryViews_.reserve(count);
  dualViews_.reserve(count);
  // Both lists get one entry per type, so one index serves the model and both views.
  for (size_t i = 0; i < count; ++i) {
    primaryViews_.push_back(std::make_unique<CTypeInfo>(this, i, TypeView::Primary));
    dualViews_.push_back(
        model_->types[i].IsDual() ? std::make_unique<CTypeInfo>(this, i, TypeView::DualInterface) : nullptr);
  }
}

CTypeLib::~CTypeLib() {
  if (stdole_) stdole_->Release();
}

HRESULT CTypeLib::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_ITypeLib) {
    *ppvObject = static_cast<ITypeLib*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG CTypeLib::AddRef() { return ++refs_; }

ULONG CTypeLib::Release() {
  // The exchange succeeds only if the count is still the one that was read, so a single thread
  // sees the step from 1 to 0 and deletes. The result comes from the local copy, since refs_ is
  // gone after the delete.
  ULONG current = refs_.load();
  do {
    if (current == 0) return 0;  // released more often than referenced: ignore
  } while (!refs_.compare_exchange_weak(current, current - 1));
  if (current == 1) delete this;
  return current - 1;
}

CTypeInfo* CTypeLib::TypeInfoAt(size_t index, TypeView view) const {
  // The two lists have equal length, so this check covers either view.
  if (index >= primaryViews_.size()) return nullptr;
  return view == TypeView::Primary ? primaryViews_[index].get() : dualViews_[index].get();
}

UINT CTypeLib::GetTypeInfoCount() { return static_cast<UINT>(model_->types.size()); }

HRESULT CTypeLib::GetTypeInfo(UINT index, ITypeInfo** ppTInfo) {
  if (ppTInfo == nullptr) return E_INVALIDARG;
  *ppTInfo = nullptr;
  CTypeInfo* info = TypeInfoAt(index, TypeView::Primary);
  if (info == nullptr) return TYPE_E_ELEMENTNOTFOUND;
  // The client gets its own reference here, because TypeInfoAt takes none.
  info->AddRef();
  *ppTInfo = info;
  return S_OK;
}

HRESULT CTypeLib::GetTypeInfoType(UINT index, TYPEKIND* pTKind) {
  if (pTKind == nullptr) return E_INVALIDARG;
  if (index >= model_->types.size()) return TYPE_E_ELEMENTNOTFOUND;
  // A dual interface is reported as TKIND_DISPATCH, which agrees with the primary view that
  // GetTypeInfo returns for the same index.
  const TypeModelEntry& type = model_->types[index];
  *pTKind = type.IsDual() ? TKIND_DISPATCH : type.kind;
  return S_OK;
}

HRESULT CTypeLib::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTInfo) {
  if (ppTInfo == nullptr) return E_INVALIDARG;
  *ppTInfo = nullptr;
  for (size_t i = 0; i < model_->types.size(); ++i) {
    // Going through GetTypeInfo means that a dual interface found by its guid comes back in its
    // dispatch view.
    if (model_->types[i].guid == guid) return GetTypeInfo(static_cast<UINT>(i), ppTInfo);
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT CTypeLib::GetLibAttr(TLIBATTR** ppTLibAttr) {
  if (ppTLibAttr == nullptr) return E_INVALIDARG;
  *ppTLibAttr = nullptr;
  auto attr = std::unique_ptr<TLIBATTR>(new (std::nothrow) TLIBATTR{});
  if (!attr) return E_OUTOFMEMORY;
  attr->guid = model_->libid;
  attr->lcid = model_->lcid;
  attr->syskind = model_->syskind;
  attr->wMajorVerNum = model_->majorVersion;
  attr->wMinorVerNum = model_->minorVersion;
  attr->wLibFlags = model_->libFlags;
  *ppTLibAttr = TrackRecord(recordsMutex_, libAttrs_, std::move(attr));
  return S_OK;
}

void CTypeLib::ReleaseTLibAttr(TLIBATTR* pTLibAttr) {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  // Erasing the entry destroys the record through its unique_ptr; a pointer that is not in the
  // map, null included, changes nothing.
  libAttrs_.erase(pTLibAttr);
}

HRESULT CTypeLib::GetTypeComp(ITypeComp** ppTComp) {
  if (ppTComp) *ppTComp = nullptr;
  return E_NOTIMPL;
}

HRESULT CTypeLib::GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                   BSTR* pBstrHelpFile) {
  const std::u16string* name = nullptr;
  const std::u16string* doc = nullptr;
  DWORD context = 0;
  // Index -1 asks for the library itself and 0 to count - 1 for a type; the help file is the
  // library's in both cases.
  if (index == -1) {
    name = &model_->name;
    doc = &model_->helpString;
    context = model_->helpContext;
  } else if (index >= 0 && static_cast<size_t>(index) < model_->types.size()) {
    const TypeModelEntry& type = model_->types[index];
    name = &type.name;
    doc = &type.helpString;
    context = type.helpContext;
  } else {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  return StoreDocumentation(*name, *doc, context, model_->helpFile, pBstrName, pBstrDocString, pdwHelpContext,
                            pBstrHelpFile);
}

HRESULT CTypeLib::IsName(LPOLESTR szNameBuf, ULONG /*lHashVal*/, BOOL* pfName) {
  if (szNameBuf == nullptr || pfName == nullptr) return E_INVALIDARG;
  *pfName = FALSE;
  // A type's name is tried before its members, and the first match ends the search. The model's
  // spelling then overwrites the client's buffer.
  const std::u16string* match = nullptr;
  for (const TypeModelEntry& type : model_->types) {
    if (ClientNameMatches(szNameBuf, type.name)) match = &type.name;
    for (const MemberModel& member : type.members) {
      if (!match && ClientNameMatches(szNameBuf, member.name)) match = &member.name;
    }
    if (match) break;
  }
  if (match) {
    // Same length as the client's string: the match compared every unit and its terminator.
    for (size_t i = 0; i < match->size(); ++i) szNameBuf[i] = (*match)[i];
    *pfName = TRUE;
  }
  return S_OK;
}

HRESULT CTypeLib::FindName(LPOLESTR, ULONG, ITypeInfo** ppTInfo, MEMBERID*, USHORT*) {
  (void)ppTInfo;
  return E_NOTIMPL;
}

}  // namespace qovcom::typelib
