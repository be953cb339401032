// The in-process server kit: what a module serves (its creatable classes and registration
// scripts) and the module-wide services behind its four exports — the object and lock
// counts, the class objects created once and kept, and registration from embedded scripts
// and the module's own type library.
//
// A module built with qov_add_server_module (platform/com/server_kit/QovServerModule.cmake)
// links the kit statically, so every module has its own counts, class objects and type
// library; it defines ThisServerDefinition and gets DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer and DllUnregisterServer from the kit.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "com_object.h"
#include "qovcom/unknown.h"

namespace qovcom {

// Makes one instance: outer null for a plain object, else aggregated into outer.
using CreateInstanceFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

// One creatable class of a module.
struct ServerClass {
  const CLSID* clsid;
  CreateInstanceFunction create;
  // Registrar text of the class's own entries; %MODULE% stands for the module's path.
  const char* script;
};

// Everything a module serves; constant for the module's whole life.
struct ServerDefinition {
  // Registrar text of the application entries, run before the classes' scripts and undone
  // after them; null when the module has none.
  const char* applicationScript;
  // The classes, in registration order.
  const ServerClass* classes;
  std::size_t classCount;
};

// Defined once by every module that links the kit's exports.
const ServerDefinition& ThisServerDefinition();

// Live objects and server locks of this module; decides DllCanUnloadNow.
ModuleCounts& ServerCounts();

// Guards the creation of the cached class objects and the loading of the type library.
std::mutex& ServerLock();

// The creation function of class T: a standalone or aggregated object counted in this module.
template <class T>
HRESULT CreateServerObject(IUnknown* outer, REFIID iid, void** out) {
  return CreateComInstance<T>(ServerCounts(), outer, iid, out);
}

// Finds the module's absolute path from the address of the kit's code inside it. False when
// it cannot be found; the exports then refuse to work. Meant to run once, at load.
bool SetUpServerState();

// Whether SetUpServerState succeeded.
bool ServerStateReady();

// The module file's absolute path (the value of %MODULE% and of the type library's path);
// "" before SetUpServerState or when it failed.
const std::string& ServerModulePath();

// The class object of clsid, created on first request under ServerLock() and kept, handed out
// through its QueryInterface for iid. E_POINTER for a null out; CLASS_E_CLASSNOTAVAILABLE for a
// class the definition does not list; E_OUTOFMEMORY. *out is null on failure.
HRESULT GetServerClassObject(const ServerDefinition& definition, REFCLSID clsid, REFIID iid, void** out);

// Releases the cached class objects (at unload).
void ReleaseServerClassObjects();

// Runs the application script, then each class's script, then registers the type library held
// in the module file; the first failure ends it and is returned.
HRESULT RegisterServerModule(const ServerDefinition& definition);

// Runs each class's script backwards and unregisters the type library, then runs the
// application script backwards; the first failure ends it and is returned.
HRESULT UnregisterServerModule(const ServerDefinition& definition);

}  // namespace qovcom
