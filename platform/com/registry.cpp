// The Win32-style registry functions over the registry store. A handle holds the path of
// its key; every call looks the key up afresh in the current tree.
#include "qovcom/registry.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "registry_file_format.h"
#include "registry_store.h"
#include "registry_tree.h"

using qovcom::comreg::FindKey;
using qovcom::comreg::kMaxKeyDepth;
using qovcom::comreg::RegistryKey;
using qovcom::comreg::RegistryStore;
using qovcom::comreg::SplitKeyPath;

struct RegistryKeyHandle {
  std::vector<std::string> path;  // names from the root
};

namespace {

std::mutex g_handles_mutex;
std::unordered_set<const RegistryKeyHandle*> g_handles;

// The path of an open key; false for a handle that was never issued or is closed.
bool PathOfHandle(HKEY key, std::vector<std::string>* path) {
  if (key == HKEY_CLASSES_ROOT) {
    path->clear();
    return true;
  }
  std::lock_guard<std::mutex> guard(g_handles_mutex);
  if (g_handles.count(key) == 0) return false;
  *path = key->path;
  return true;
}

HKEY IssueHandle(std::vector<std::string> path) {
  auto* handle = new (std::nothrow) RegistryKeyHandle{std::move(path)};
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> guard(g_handles_mutex);
  g_handles.insert(handle);
  return handle;
}

// The full path of hKey\subKey; ERROR_INVALID_HANDLE or ERROR_INVALID_PARAMETER on failure.
LSTATUS ResolvePath(HKEY key, const char* sub_key, std::vector<std::string>* path) {
  if (!PathOfHandle(key, path)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> names;
  if (sub_key && !SplitKeyPath(sub_key, &names)) return ERROR_INVALID_PARAMETER;
  path->insert(path->end(), names.begin(), names.end());
  if (path->size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

std::string_view ValueName(const char* name) { return name ? std::string_view(name) : std::string_view(); }

// Stores the data of a REG_SZ value, with its NUL, the way RegQueryValueEx hands it out.
LSTATUS CopyValueData(const std::string& data, DWORD* type, BYTE* buffer, DWORD* size) {
  if (data.size() >= 0xFFFFFFFFu) return ERROR_MORE_DATA;
  const auto needed = static_cast<DWORD>(data.size() + 1);
  if (type) *type = REG_SZ;
  if (!size) return ERROR_SUCCESS;
  if (buffer) {
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, data.data(), data.size());
    buffer[data.size()] = 0;
  }
  *size = needed;
  return ERROR_SUCCESS;
}

// Copies a name with its NUL; *count is the buffer size in chars on entry.
LSTATUS CopyName(const std::string& name, char* buffer, DWORD* count) {
  if (name.size() >= *count) {
    *count = static_cast<DWORD>(name.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
  *count = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegCreateKeyEx(HKEY hKey, const char* lpSubKey, DWORD Reserved, const char* /*lpClass*/,
                       DWORD dwOptions, REGSAM /*samDesired*/, const void* /*lpSecurityAttributes*/,
                       PHKEY phkResult, DWORD* lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (!lpSubKey || Reserved != 0 || dwOptions != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> base;
  if (!PathOfHandle(hKey, &base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> path;
  if (const LSTATUS status = ResolvePath(hKey, lpSubKey, &path); status != ERROR_SUCCESS) return status;
  bool created_any = false;
  const LSTATUS status = RegistryStore::Instance().Modify([&](RegistryKey& root, bool* changed) {
    RegistryKey* key = FindKey(root, base);
    if (!key) return ERROR_KEY_DELETED;
    for (size_t i = base.size(); i < path.size(); ++i) {
      bool created = false;
      key = &key->CreateSubkey(path[i], &created);
      created_any = created_any || created;
    }
    *changed = created_any;
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return status;
  *phkResult = IssueHandle(std::move(path));
  if (!*phkResult) return ERROR_NOT_ENOUGH_MEMORY;
  if (lpdwDisposition) *lpdwDisposition = created_any ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyEx(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM /*samDesired*/, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (ulOptions != 0) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> base;
  if (!PathOfHandle(hKey, &base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> path;
  if (const LSTATUS status = ResolvePath(hKey, lpSubKey, &path); status != ERROR_SUCCESS) return status;
  const LSTATUS status = RegistryStore::Instance().Read([&](const RegistryKey& root) {
    if (!FindKey(root, base)) return ERROR_KEY_DELETED;
    return FindKey(root, path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (status != ERROR_SUCCESS) return status;
  *phkResult = IssueHandle(std::move(path));
  return *phkResult ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LSTATUS RegCloseKey(HKEY hKey) {
  if (hKey == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  {
    std::lock_guard<std::mutex> guard(g_handles_mutex);
    if (g_handles.erase(hKey) == 0) return ERROR_INVALID_HANDLE;
  }
  delete hKey;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                      DWORD cbData) {
  if (Reserved != 0 || dwType != REG_SZ || (!lpData && cbData != 0)) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path;
  if (!PathOfHandle(hKey, &path)) return ERROR_INVALID_HANDLE;
  std::string_view data(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
  if (!data.empty() && data.back() == '\0') data.remove_suffix(1);
  const std::string_view name = ValueName(lpValueName);
  return RegistryStore::Instance().Modify([&](RegistryKey& root, bool* changed) {
    RegistryKey* key = FindKey(root, path);
    if (!key) return ERROR_KEY_DELETED;
    *changed = key->SetValue(name, data);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegSetKeyValue(HKEY hKey, const char* lpSubKey, const char* lpValueName, DWORD dwType, const void* lpData,
                       DWORD cbData) {
  if (dwType != REG_SZ || (!lpData && cbData != 0)) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> base;
  if (!PathOfHandle(hKey, &base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> path;
  if (const LSTATUS status = ResolvePath(hKey, lpSubKey, &path); status != ERROR_SUCCESS) return status;
  std::string_view data(static_cast<const char*>(lpData), lpData ? cbData : 0);
  if (!data.empty() && data.back() == '\0') data.remove_suffix(1);
  const std::string_view name = ValueName(lpValueName);
  return RegistryStore::Instance().Modify([&](RegistryKey& root, bool* changed) {
    RegistryKey* key = FindKey(root, base);
    if (!key) return ERROR_KEY_DELETED;
    for (size_t i = base.size(); i < path.size(); ++i) {
      bool created = false;
      key = &key->CreateSubkey(path[i], &created);
      *changed = *changed || created;
    }
    if (key->SetValue(name, data)) *changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegQueryValueEx(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                        DWORD* lpcbData) {
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path;
  if (!PathOfHandle(hKey, &path)) return ERROR_INVALID_HANDLE;
  const std::string_view name = ValueName(lpValueName);
  return RegistryStore::Instance().Read([&](const RegistryKey& root) {
    const RegistryKey* key = FindKey(root, path);
    if (!key) return ERROR_KEY_DELETED;
    const std::string* data = key->FindValue(name);
    if (!data) return ERROR_FILE_NOT_FOUND;
    return CopyValueData(*data, lpType, lpData, lpcbData);
  });
}

LSTATUS RegQueryStringValue(HKEY hKey, const char* lpSubKey, const char* lpValueName, std::string* value) {
  if (!value) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> base;
  if (!PathOfHandle(hKey, &base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> path;
  if (const LSTATUS status = ResolvePath(hKey, lpSubKey, &path); status != ERROR_SUCCESS) return status;
  const std::string_view name = ValueName(lpValueName);
  return RegistryStore::Instance().Read([&](const RegistryKey& root) {
    if (!FindKey(root, base)) return ERROR_KEY_DELETED;
    const RegistryKey* key = FindKey(root, path);
    const std::string* data = key ? key->FindValue(name) : nullptr;
    if (!data) return ERROR_FILE_NOT_FOUND;
    *value = *data;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValue(HKEY hKey, const char* lpValueName) {
  std::vector<std::string> path;
  if (!PathOfHandle(hKey, &path)) return ERROR_INVALID_HANDLE;
  const std::string_view name = ValueName(lpValueName);
  return RegistryStore::Instance().Modify([&](RegistryKey& root, bool* changed) {
    RegistryKey* key = FindKey(root, path);
    if (!key) return ERROR_KEY_DELETED;
    *changed = key->RemoveValue(name);
    return *changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegDeleteKey(HKEY hKey, const char* lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> base;
  if (!PathOfHandle(hKey, &base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> path;
  if (const LSTATUS status = ResolvePath(hKey, lpSubKey, &path); status != ERROR_SUCCESS) return status;
  if (path.empty()) return ERROR_ACCESS_DENIED;  // the root cannot go
  return RegistryStore::Instance().Modify([&](RegistryKey& root, bool* changed) {
    if (!FindKey(root, base)) return ERROR_KEY_DELETED;
    const std::vector<std::string> parent_path(path.begin(), path.end() - 1);
    RegistryKey* parent = FindKey(root, parent_path);
    const RegistryKey* key = parent ? parent->FindSubkey(path.back()) : nullptr;
    if (!key) return ERROR_FILE_NOT_FOUND;
    if (key->SubkeyCount() != 0) return ERROR_ACCESS_DENIED;
    *changed = parent->RemoveSubkey(path.back());
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteTree(HKEY hKey, const char* lpSubKey) {
  std::vector<std::string> base;
  if (!PathOfHandle(hKey, &base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> path;
  if (const LSTATUS status = ResolvePath(hKey, lpSubKey, &path); status != ERROR_SUCCESS) return status;
  return RegistryStore::Instance().Modify([&](RegistryKey& root, bool* changed) {
    RegistryKey* own = FindKey(root, base);
    if (!own) return ERROR_KEY_DELETED;
    if (path.size() == base.size()) {  // null or "" empties the key itself
      *changed = own->Clear();
      return ERROR_SUCCESS;
    }
    const std::vector<std::string> parent_path(path.begin(), path.end() - 1);
    RegistryKey* parent = FindKey(root, parent_path);
    *changed = parent && parent->RemoveSubkey(path.back());
    return *changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved, char* lpClass,
                     DWORD* lpcchClass, void* /*lpftLastWriteTime*/) {
  if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path;
  if (!PathOfHandle(hKey, &path)) return ERROR_INVALID_HANDLE;
  return RegistryStore::Instance().Read([&](const RegistryKey& root) {
    const RegistryKey* key = FindKey(root, path);
    if (!key) return ERROR_KEY_DELETED;
    const RegistryKey* subkey = key->SubkeyAt(dwIndex);
    if (!subkey) return ERROR_NO_MORE_ITEMS;
    if (lpClass && *lpcchClass == 0) {
      *lpcchClass = 1;
      return ERROR_MORE_DATA;
    }
    if (const LSTATUS status = CopyName(subkey->Name(), lpName, lpcchName); status != ERROR_SUCCESS) return status;
    if (lpClass) {
      lpClass[0] = '\0';
      *lpcchClass = 0;
    }
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName, DWORD* lpReserved,
                     DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path;
  if (!PathOfHandle(hKey, &path)) return ERROR_INVALID_HANDLE;
  return RegistryStore::Instance().Read([&](const RegistryKey& root) {
    const RegistryKey* key = FindKey(root, path);
    if (!key) return ERROR_KEY_DELETED;
    if (dwIndex >= key->Values().size()) return ERROR_NO_MORE_ITEMS;
    const auto& [name, data] = key->Values()[dwIndex];
    // Check both buffers before copying anything, so a short one leaves both untouched.
    const bool name_fits = name.size() < *lpcchValueName;
    const bool data_fits = !lpData || data.size() < *lpcbData;
    if (!name_fits || !data_fits) {
      if (!name_fits) *lpcchValueName = static_cast<DWORD>(name.size() + 1);
      if (lpcbData) *lpcbData = static_cast<DWORD>(data.size() + 1);
      if (lpType) *lpType = REG_SZ;
      return ERROR_MORE_DATA;
    }
    CopyName(name, lpValueName, lpcchValueName);
    return CopyValueData(data, lpType, lpData, lpcbData);
  });
}
