/*
 * Serves class objects from a fixed table that pairs each CLSID with the function creating its
 * instances. GetClassObject looks the CLSID up, makes the factory on first request and keeps it in
 * the table; ReleaseClassObjects gives the kept references back. Both hold ModuleLock() while they
 * touch the cached pointers.
 */
#include "class_table.h"

#include <new>

#include "class_factory.h"
#include "module_state.h"
#include "qov_profile_manager.h"
#include "qovwmv/qovwmvfile.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

template <class T>
HRESULT CreateObject(IUnknown* outer, REFIID iid, void** out) {
  return qovcom::CreateComInstance<T>(ModuleCounts(), outer, iid, out);
}

struct ClassEntry {
  const CLSID* clsid;
  CreateInstanceFunction create;
  ClassFactory* cached;  // guarded by ModuleLock(); holds the module's reference
};

ClassEntry g_classes[] = {
    {&CLSID_WMVFile, &CreateObject<CWMVFile>, nullptr},
    {&CLSID_QovProfileManager, &CreateObject<CQovProfileManager>, nullptr},
};

}  // namespace

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (ClassEntry& entry : g_classes) {
    if (*entry.clsid != clsid) continue;
    ClassFactory* factory = nullptr;
    {
      std::lock_guard<std::mutex> hold(ModuleLock());
      // A failed allocation leaves the entry null, so the next request tries again.
      if (!entry.cached) entry.cached = new (std::nothrow) ClassFactory(ModuleCounts(), entry.create);
      factory = entry.cached;
    }
    if (!factory) return E_OUTOFMEMORY;
    return factory->QueryInterface(iid, out);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

void ReleaseClassObjects() {
  std::lock_guard<std::mutex> hold(ModuleLock());
  for (ClassEntry& entry : g_classes) {
    if (entry.cached) entry.cached->Release();
    // Null lets a later request build a new factory.
    entry.cached = nullptr;
  }
}

}  // namespace qovwmv
