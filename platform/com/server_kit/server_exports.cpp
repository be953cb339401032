// The four entry points of an in-process server built with the kit, and the module's set-up
// at load and clean-up at unload. Compiled into each module (not into the kit's library), so
// that the exports and ThisServerDefinition live in the module itself.
//
// A shared library cannot refuse to be loaded, so when the set-up at load fails the module
// stays loaded but inert: DllGetClassObject, DllRegisterServer and DllUnregisterServer answer
// E_UNEXPECTED and DllCanUnloadNow answers S_OK.
#include "qovcom_server/com_server.h"
#include "qovcom_server/dual_dispatch.h"
#include "qovcom/guid.h"
#include "qovcom/hresult.h"

namespace {

__attribute__((constructor)) void SetUpAtLoad() { qovcom::SetUpServerState(); }

// Class objects and the type library are released when the module goes away.
__attribute__((destructor)) void CleanUpAtUnload() {
  qovcom::ReleaseServerClassObjects();
  qovcom::ReleaseServerTypeLibrary();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                           void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!qovcom::ServerStateReady()) return E_UNEXPECTED;
  return qovcom::GetServerClassObject(qovcom::ThisServerDefinition(), clsid, iid, out);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return qovcom::ServerCounts().CanUnload() ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  if (!qovcom::ServerStateReady()) return E_UNEXPECTED;
  return qovcom::RegisterServerModule(qovcom::ThisServerDefinition());
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  if (!qovcom::ServerStateReady()) return E_UNEXPECTED;
  return qovcom::UnregisterServerModule(qovcom::ThisServerDefinition());
}
