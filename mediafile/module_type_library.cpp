/*
 * Keeps one type library and up to three type infos cached behind ModuleLock() and hands out
 * references to them. Both getters load the library on first need through LoadLibraryLocked. The
 * cache holds its own reference to what it stores, so a caller releasing its reference does not
 * empty it; ReleaseModuleTypeLibrary gives the cache's references back.
 */
#include "module_type_library.h"

#include <array>

#include "module_state.h"
#include "qovcom/oleauto.h"

namespace qovwmv {

namespace {

struct CachedTypeInfo {
  IID iid;
  ITypeInfo* info;  // one reference, or null for a free slot
};

// Guarded by ModuleLock(). Plain pointers, so that nothing here has a destructor that could
// run at unload before or after ReleaseModuleTypeLibrary.
ITypeLib* g_library = nullptr;
// The module's library describes three interfaces.
std::array<CachedTypeInfo, 3> g_type_infos{};

// The caller must hold ModuleLock(): the mutex is not recursive, so this function cannot take it
// again. A failed load leaves g_library null, and the next call tries again.
HRESULT LoadLibraryLocked() {
  if (g_library) return S_OK;
  const std::string& path = ModulePath();
  if (path.empty()) return E_UNEXPECTED;
  BSTR file = SysAllocStringUtf8(path.c_str());
  if (!file) return E_OUTOFMEMORY;
  ITypeLib* loaded = nullptr;
  const HRESULT hr = LoadTypeLib(file, &loaded);
  SysFreeString(file);
  if (FAILED(hr)) return hr;
  g_library = loaded;
  return S_OK;
}

}  // namespace

HRESULT GetModuleTypeLibrary(ITypeLib** library) {
  if (!library) return E_POINTER;
  *library = nullptr;
  std::lock_guard<std::mutex> hold(ModuleLock());
  const HRESULT hr = LoadLibraryLocked();
  if (FAILED(hr)) return hr;
  g_library->AddRef();
  *library = g_library;
  return S_OK;
}

HRESULT GetModuleTypeInfo(REFIID iid, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  std::lock_guard<std::mutex> hold(ModuleLock());
  for (const CachedTypeInfo& cached : g_type_infos) {
    if (cached.info && cached.iid == iid) {
      cached.info->AddRef();
      *info = cached.info;
      return S_OK;
    }
  }
  HRESULT hr = LoadLibraryLocked();
  if (FAILED(hr)) return hr;
  ITypeInfo* found = nullptr;
  hr = g_library->GetTypeInfoOfGuid(iid, &found);
  if (FAILED(hr)) return hr;
  for (CachedTypeInfo& slot : g_type_infos) {
    if (!slot.info) {
      // The reference from GetTypeInfoOfGuid goes to the caller; this second one is the cache's.
      // With no free slot the caller still gets the info, uncached.
      found->AddRef();
      slot = {iid, found};
      break;
    }
  }
  *info = found;
  return S_OK;
}

void ReleaseModuleTypeLibrary() {
  std::lock_guard<std::mutex> hold(ModuleLock());
  for (CachedTypeInfo& slot : g_type_infos) {
    if (slot.info) slot.info->Release();
    slot.info = nullptr;
  }
  if (g_library) g_library->Release();
  g_library = nullptr;
}

}  // namespace qovwmv
