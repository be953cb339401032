// Reads the whole class registry into a map from key path ("A\B") to the key's values (name
// "" for the default value), so tests can compare it with a table.
#pragma once

#include <map>
#include <string>

#include "qovcom/registry.h"

using RegistryValues = std::map<std::string, std::string>;
using RegistrySnapshot = std::map<std::string, RegistryValues>;

inline void ReadKeyInto(HKEY key, const std::string& path, RegistrySnapshot* snapshot) {
  RegistryValues& values = (*snapshot)[path];
  for (DWORD index = 0;; ++index) {
    char name[512];
    DWORD name_length = sizeof(name);
    BYTE data[4096];
    DWORD data_size = sizeof(data);
    if (RegEnumValue(key, index, name, &name_length, nullptr, nullptr, data, &data_size) != ERROR_SUCCESS) break;
    values[std::string(name, name_length)] = std::string(reinterpret_cast<const char*>(data), data_size ? data_size - 1 : 0);
  }
  for (DWORD index = 0;; ++index) {
    char name[512];
    DWORD name_length = sizeof(name);
    if (RegEnumKeyEx(key, index, name, &name_length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string child_name(name, name_length);
    HKEY child = nullptr;
    if (RegOpenKeyEx(key, child_name.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    ReadKeyInto(child, path.empty() ? child_name : path + "\\" + child_name, snapshot);
    RegCloseKey(child);
  }
}

// Every key below HKEY_CLASSES_ROOT (the root itself is left out).
inline RegistrySnapshot ReadRegistry() {
  RegistrySnapshot snapshot;
  ReadKeyInto(HKEY_CLASSES_ROOT, "", &snapshot);
  snapshot.erase("");
  return snapshot;
}

// The keys whose path starts with prefix followed by '\' or the end.
inline RegistrySnapshot KeysUnder(const RegistrySnapshot& snapshot, const std::string& prefix) {
  RegistrySnapshot found;
  for (const auto& [path, values] : snapshot)
    if (path == prefix || path.rfind(prefix + "\\", 0) == 0) found[path] = values;
  return found;
}
