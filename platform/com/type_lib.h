// CTypeLib: the ITypeLib of a loaded description. It owns the type infos of its types; each
// type info's references count on the library, so the library lives while any of them is held.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "qovcom/typeinfo.h"
#include "typelib_model.h"

namespace qovcom::typelib {

class CTypeInfo;

// Which face of a type a type info shows: for a dual interface the primary view is the
// dispatch view and the second view is the interface view; other types have the primary only.
enum class TypeView { Primary, DualInterface };

class CTypeLib final : public ITypeLib {
 public:
  // A library with one reference. stdole is the standard library whose types this one's
  // interfaces derive from (AddRef'd here; null for stdole itself).
  CTypeLib(std::unique_ptr<const LibraryModel> model, CTypeLib* stdole);
  ~CTypeLib();
  CTypeLib(const CTypeLib&) = delete;
  CTypeLib& operator=(const CTypeLib&) = delete;

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ITypeLib
  UINT GetTypeInfoCount() override;
  HRESULT GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override;
  HRESULT GetTypeInfoType(UINT index, TYPEKIND* pTKind) override;
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTInfo) override;
  HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) override;
  HRESULT GetTypeComp(ITypeComp** ppTComp) override;
  HRESULT GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override;
  HRESULT IsName(LPOLESTR szNameBuf, ULONG lHashVal, BOOL* pfName) override;
  HRESULT FindName(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo** ppTInfo, MEMBERID* rgMemId,
                   USHORT* pcFound) override;
  void ReleaseTLibAttr(TLIBATTR* pTLibAttr) override;

  const LibraryModel& model() const { return *model_; }
  // The standard library this one links to; null for stdole itself.
  CTypeLib* stdole() const { return stdole_; }
  // The type info of type index in the given view (no reference taken); null when the index
  // is out of range or the type has no such view.
  CTypeInfo* TypeInfoAt(size_t index, TypeView view) const;

 private:
  std::atomic<ULONG> refs_{1};
  std::unique_ptr<const LibraryModel> model_;
  CTypeLib* stdole_;
  std::vector<std::unique_ptr<CTypeInfo>> primaryViews_;
  std::vector<std::unique_ptr<CTypeInfo>> dualViews_;  // null entries for non-dual types
  std::mutex recordsMutex_;
  std::map<TLIBATTR*, std::unique_ptr<TLIBATTR>> libAttrs_;
};

// The standard library "stdole" (IUnknown, IDispatch), built once and kept for the process.
// Null only when its built-in description fails to load.
CTypeLib* StdoleLibrary();

// The answer of GetDocumentation: copies of the texts and the context go to the outputs that are
// not null. When a copy cannot be made, E_OUTOFMEMORY and no output is written.
HRESULT StoreDocumentation(const std::u16string& name, const std::u16string& doc, DWORD context,
                           const std::u16string& helpFile, BSTR* pBstrName, BSTR* pBstrDocString,
                           DWORD* pdwHelpContext, BSTR* pBstrHelpFile);

// Keeps a record handed to a client in records, under its address and the lock of mutex, until
// the client releases it; returns that address.
template <class Record, class Map>
Record* TrackRecord(std::mutex& mutex, Map& records, std::unique_ptr<Record> record) {
  std::lock_guard<std::mutex> lock(mutex);
  Record* raw = record.get();
  records.emplace(raw, std::move(record));
  return raw;
}

}  // namespace qovcom::typelib
