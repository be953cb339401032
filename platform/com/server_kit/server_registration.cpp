// Writing and removing a module's registry entries: its application entries, each class's
// entries and the type library carried by the module.
#include "qovcom/com_ptr.h"
#include "qovcom_server/com_server.h"
#include "qovcom_server/dual_dispatch.h"
#include "qovcom/oleauto.h"
#include "qovcom_server/registrar.h"

namespace qovcom {

namespace {

HRESULT RunScript(const char* script, bool registering) {
  const std::string& path = ServerModulePath();
  if (path.empty()) return E_UNEXPECTED;
  return RegistrarRun(script, RegistrarReplacements{{"MODULE", path}}, registering);
}

HRESULT RegisterTypeLibrary() {
  ComPtr<ITypeLib> library;
  HRESULT hr = GetServerTypeLibrary(library.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  BSTR path = SysAllocStringUtf8(ServerModulePath().c_str());
  if (!path) return E_OUTOFMEMORY;
  hr = RegisterTypeLib(library.Get(), path, nullptr);
  SysFreeString(path);
  return hr;
}

// Unregisters the library under the identifier, version, locale and platform it declares.
HRESULT UnregisterTypeLibrary() {
  ComPtr<ITypeLib> library;
  HRESULT hr = GetServerTypeLibrary(library.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  TLIBATTR* attributes = nullptr;
  hr = library->GetLibAttr(&attributes);
  if (FAILED(hr)) return hr;
  hr = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                         attributes->lcid, attributes->syskind);
  library->ReleaseTLibAttr(attributes);
  return hr;
}

}  // namespace

HRESULT RegisterServerModule(const ServerDefinition& definition) {
  HRESULT hr = S_OK;
  if (definition.applicationScript) {
    hr = RunScript(definition.applicationScript, true);
    if (FAILED(hr)) return hr;
  }
  for (std::size_t index = 0; index < definition.classCount; ++index) {
    hr = RunScript(definition.classes[index].script, true);
    if (FAILED(hr)) return hr;
  }
  return RegisterTypeLibrary();
}

HRESULT UnregisterServerModule(const ServerDefinition& definition) {
  for (std::size_t index = 0; index < definition.classCount; ++index) {
    const HRESULT hr = RunScript(definition.classes[index].script, false);
    if (FAILED(hr)) return hr;
  }
  const HRESULT hr = UnregisterTypeLibrary();
  if (FAILED(hr)) return hr;
  return definition.applicationScript ? RunScript(definition.applicationScript, false) : S_OK;
}

}  // namespace qovcom
