// Class objects from in-process servers: the registry names the module, which is loaded once
// and kept until CoFreeUnusedLibraries finds it unused.
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "com_thread_state.h"
#include "qovcom/combase.h"
#include "qovcom/guid_text.h"
#include "qovcom/registry.h"

namespace {

struct LoadedModule {
  std::string path;
  void* handle;
  DllGetClassObjectFunction get_class_object;
  DllCanUnloadNowFunction can_unload_now;  // null: the module stays
};

// Recursive: a module may create objects of other modules from inside DllGetClassObject.
// The lock is held across calls into modules so that no module is unloaded while it hands out
// a class object.
std::recursive_mutex g_modules_mutex;
std::vector<LoadedModule> g_modules;

// The module for a path, loading it the first time; null with *hr set on failure.
const LoadedModule* FindOrLoadModule(const std::string& path, HRESULT* hr) {
  for (const LoadedModule& module : g_modules) {
    if (module.path == path) return &module;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    *hr = CO_E_DLLNOTFOUND;
    return nullptr;
  }
  // Another path may name a module already loaded; keep one entry (and one reference) each.
  for (const LoadedModule& module : g_modules) {
    if (module.handle == handle) {
      dlclose(handle);
      return &module;
    }
  }
  auto get_class_object = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
  if (!get_class_object) {
    dlclose(handle);
    *hr = CO_E_ERRORINDLL;
    return nullptr;
  }
  auto can_unload_now = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
  g_modules.push_back(LoadedModule{path, handle, get_class_object, can_unload_now});
  return &g_modules.back();
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO* pServerInfo, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (pServerInfo) return E_INVALIDARG;
  if (!qovcom::comreg::ComInitializedOnThisThread()) return CO_E_NOTINITIALIZED;
  if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  const std::string server_key = "CLSID\\" + GuidToString(rclsid) + "\\InprocServer32";
  std::string module_path;
  const LSTATUS status = RegQueryStringValue(HKEY_CLASSES_ROOT, server_key.c_str(), nullptr, &module_path);
  if (status == ERROR_FILE_NOT_FOUND || (status == ERROR_SUCCESS && module_path.empty())) return REGDB_E_CLASSNOTREG;
  if (status != ERROR_SUCCESS) return REGDB_E_READREGDB;

  std::lock_guard<std::recursive_mutex> guard(g_modules_mutex);
  HRESULT hr = S_OK;
  const LoadedModule* module = FindOrLoadModule(module_path, &hr);
  if (!module) return hr;
  const DllGetClassObjectFunction get_class_object = module->get_class_object;
  return get_class_object(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  void* factory_pointer = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, &factory_pointer);
  if (FAILED(hr)) return hr;
  auto* factory = static_cast<IClassFactory*>(factory_pointer);
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  return hr;
}

namespace {

std::vector<LoadedModule>::iterator FindModuleByHandle(void* handle) {
  for (auto it = g_modules.begin(); it != g_modules.end(); ++it) {
    if (it->handle == handle) return it;
  }
  return g_modules.end();
}

}  // namespace

void CoFreeUnusedLibraries() {
  std::lock_guard<std::recursive_mutex> guard(g_modules_mutex);
  // Works from a snapshot and finds each entry again around the call into its module, which
  // may itself load or free modules.
  const std::vector<LoadedModule> snapshot = g_modules;
  for (const LoadedModule& module : snapshot) {
    if (!module.can_unload_now || FindModuleByHandle(module.handle) == g_modules.end()) continue;
    if (module.can_unload_now() != S_OK) continue;
    const auto it = FindModuleByHandle(module.handle);
    if (it == g_modules.end()) continue;
    g_modules.erase(it);
    dlclose(module.handle);
  }
}
