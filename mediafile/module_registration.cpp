/*
 * Writes and removes the module's registry entries by running registrar scripts with the module's
 * path filled in, and by registering the type library loaded from that same file. Both directions
 * share RunScript, whose flag picks writing or removing, and stop at the first failed HRESULT. The
 * load-time set-up must have found the module's path before either is called.
 */
#include "module_registration.h"

#include "module_state.h"
#include "module_type_library.h"
#include "qovcom/com_ptr.h"
#include "qovcom/registrar.h"
#include "qovcom/typeinfo.h"
#include "registration_scripts.h"

namespace qovwmv {

namespace {

// In registration order; unregistration runs the class scripts first and the application
// script last.
const char* const kClassScripts[] = {kWMVFileScript, kQovProfileManagerScript};

HRESULT RunScript(const char* script, bool registering) {
  const std::string& path = ModulePath();
  // An unknown path has to stop the run here: %MODULE% would otherwise be replaced by nothing and
  // the entries would name no file.
  if (path.empty()) return E_UNEXPECTED;
  return RegistrarRun(script, RegistrarReplacements{{"MODULE", path}}, registering);
}

HRESULT RegisterTypeLibrary() {
  ComPtr<ITypeLib> library;
  HRESULT hr = GetModuleTypeLibrary(library.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  BSTR path = SysAllocStringUtf8(ModulePath().c_str());
  if (!path) return E_OUTOFMEMORY;
  hr = RegisterTypeLib(library.Get(), path, nullptr);
  SysFreeString(path);
  return hr;
}

// Unregisters the library under the identifier, version, locale and platform it declares.
HRESULT UnregisterTypeLibrary() {
  ComPtr<ITypeLib> library;
  HRESULT hr = GetModuleTypeLibrary(library.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  TLIBATTR* attributes = nullptr;
  hr = library->GetLibAttr(&attributes);
  if (FAILED(hr)) return hr;
  hr = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                         attributes->lcid, attributes->syskind);
  // The attributes are the library's memory, so they go back to it after their last use, whatever
  // the unregistering returned.
  library->ReleaseTLibAttr(attributes);
  return hr;
}

}  // namespace

HRESULT RegisterModule() {
  // Steps already done are not undone when a later one fails.
  HRESULT hr = RunScript(kApplicationScript, true);
  if (FAILED(hr)) return hr;
  for (const char* script : kClassScripts) {
    hr = RunScript(script, true);
    if (FAILED(hr)) return hr;
  }
  return RegisterTypeLibrary();
}

HRESULT UnregisterModule() {
  for (const char* script : kClassScripts) {
    const HRESULT hr = RunScript(script, false);
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = UnregisterTypeLibrary();
  if (FAILED(hr)) return hr;
  return RunScript(kApplicationScript, false);
}

}  // namespace qovwmv
