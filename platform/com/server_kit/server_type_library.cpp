// The module's own type library, loaded once from the module file and kept with the type
// infos asked for until the module is unloaded.
#include <array>

#include "qovcom_server/com_server.h"
#include "qovcom_server/dual_dispatch.h"
#include "qovcom/oleauto.h"

namespace qovcom {

namespace {

struct CachedTypeInfo {
  IID iid;
  ITypeInfo* info;  // one reference, or null for a free slot
};

// Guarded by ServerLock(). Plain pointers, so that nothing here has a destructor that could
// run at unload before or after ReleaseServerTypeLibrary.
ITypeLib* g_library = nullptr;
// Enough for the interfaces of one module; a type info beyond them is served uncached.
std::array<CachedTypeInfo, 8> g_type_infos{};

HRESULT LoadLibraryLocked() {
  if (g_library) return S_OK;
  const std::string& path = ServerModulePath();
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

HRESULT GetServerTypeLibrary(ITypeLib** library) {
  if (!library) return E_POINTER;
  *library = nullptr;
  std::lock_guard<std::mutex> hold(ServerLock());
  const HRESULT hr = LoadLibraryLocked();
  if (FAILED(hr)) return hr;
  g_library->AddRef();
  *library = g_library;
  return S_OK;
}

HRESULT GetServerTypeInfo(REFIID iid, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  std::lock_guard<std::mutex> hold(ServerLock());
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
      found->AddRef();
      slot = {iid, found};
      break;
    }
  }
  *info = found;
  return S_OK;
}

void ReleaseServerTypeLibrary() {
  std::lock_guard<std::mutex> hold(ServerLock());
  for (CachedTypeInfo& slot : g_type_infos) {
    if (slot.info) slot.info->Release();
    slot.info = nullptr;
  }
  if (g_library) g_library->Release();
  g_library = nullptr;
}

}  // namespace qovcom
