// Applies parsed registration scripts to the registry, each as one change.
#include "qovcom_server/registrar.h"

#include <climits>
#include <cstdlib>

#include <dlfcn.h>

#include "qovcom/winerror.h"
#include "registrar_script.h"
#include "registry_store.h"

using qovcom::comreg::ParsedScript;
using qovcom::comreg::RegistryKey;
using qovcom::comreg::RegistryStore;
using qovcom::comreg::ScriptKey;

namespace {

void Register(RegistryKey& parent, const ScriptKey& entry, bool* changed) {
  if (entry.removal == ScriptKey::Removal::kForceRemove && parent.RemoveSubkey(entry.name)) *changed = true;
  bool created = false;
  RegistryKey& key = parent.CreateSubkey(entry.name, &created);
  if (created) *changed = true;
  if (entry.has_default && key.SetValue("", entry.default_value)) *changed = true;
  for (const auto& [name, value] : entry.values) {
    if (key.SetValue(name, value)) *changed = true;
  }
  for (const ScriptKey& subkey : entry.subkeys) Register(key, subkey, changed);
}

// Removes what a key that stays (the root, or a NoRemove key) holds from the script.
void UnregisterContents(RegistryKey& key, const ScriptKey& entry, bool* changed);

void Unregister(RegistryKey& parent, const ScriptKey& entry, bool* changed) {
  RegistryKey* key = parent.FindSubkey(entry.name);
  if (!key) return;
  if (entry.removal == ScriptKey::Removal::kNoRemove) {
    UnregisterContents(*key, entry, changed);
  } else if (parent.RemoveSubkey(entry.name)) {
    *changed = true;
  }
}

void UnregisterContents(RegistryKey& key, const ScriptKey& entry, bool* changed) {
  for (const auto& value : entry.values) {
    if (key.RemoveValue(value.first)) *changed = true;
  }
  for (const ScriptKey& subkey : entry.subkeys) Unregister(key, subkey, changed);
}

HRESULT HResultFromRegistryStatus(LSTATUS status) {
  switch (status) {
    case ERROR_SUCCESS: return S_OK;
    case ERROR_REGISTRY_CORRUPT:
    case ERROR_CANTREAD: return REGDB_E_READREGDB;
    case ERROR_CANTWRITE: return REGDB_E_WRITEREGDB;
    default: return HRESULT_FROM_WIN32(status);
  }
}

}  // namespace

HRESULT RegistrarRun(const char* script, const RegistrarReplacements& replacements, bool registering,
                     std::string* error) {
  std::string message;
  if (!script) {
    if (error) *error = "no script";
    return E_INVALIDARG;
  }
  ParsedScript parsed;
  if (!qovcom::comreg::ParseRegistrarScript(script, replacements, &parsed, &message)) {
    if (error) *error = message;
    return E_INVALIDARG;
  }
  const LSTATUS status = RegistryStore::Instance().Modify([&](RegistryKey& root, bool* changed) {
    if (registering) {
      for (const auto& [name, value] : parsed.root.values) {
        if (root.SetValue(name, value)) *changed = true;
      }
      for (const ScriptKey& entry : parsed.root.subkeys) Register(root, entry, changed);
    } else {
      UnregisterContents(root, parsed.root, changed);
    }
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS && error) *error = "the registry could not be updated (error " + std::to_string(status) + ")";
  return HResultFromRegistryStatus(status);
}

std::string ModulePathOfAddress(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved)) return resolved;
  return info.dli_fname;
}
