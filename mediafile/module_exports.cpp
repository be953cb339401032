// The four entry points of the in-process server, and the module's set-up at load and
// clean-up at unload.
//
// A shared library cannot refuse to be loaded, so when the set-up at load fails the module
// stays loaded but inert: DllGetClassObject, DllRegisterServer and DllUnregisterServer answer
// E_UNEXPECTED and DllCanUnloadNow answers S_OK.
#include "class_table.h"
#include "module_registration.h"
#include "module_state.h"
#include "module_type_library.h"
#include "qovcom/guid.h"
#include "qovcom/hresult.h"

namespace {

__attribute__((constructor)) void SetUpAtLoad() { qovwmv::SetUpModuleState(); }

// Class objects and the type library are released when the module goes away.
__attribute__((destructor)) void CleanUpAtUnload() {
  qovwmv::ReleaseClassObjects();
  qovwmv::ReleaseModuleTypeLibrary();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                           void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!qovwmv::ModuleStateReady()) return E_UNEXPECTED;
  return qovwmv::GetClassObject(clsid, iid, out);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return qovwmv::ModuleCounts().CanUnload() ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  if (!qovwmv::ModuleStateReady()) return E_UNEXPECTED;
  return qovwmv::RegisterModule();
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  if (!qovwmv::ModuleStateReady()) return E_UNEXPECTED;
  return qovwmv::UnregisterModule();
}
