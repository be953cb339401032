// The class registry: a tree of keys standing in for HKEY_CLASSES_ROOT, offered with the
// Win32 registry functions' names and results.
//
// Strings are UTF-8 (char). Key paths separate names with '\'; a key name is never empty and
// never holds '\'. Key names and value names match without regard to ASCII case and keep the
// case they were created with. Every value is a REG_SZ string of any bytes (NULs included);
// the name "" (or a null name) is the key's default value.
//
// The tree lives in one file per user: $QOVCOM_REGISTRY when set, else
// $XDG_DATA_HOME/qovcom/registry, else ~/.local/share/qovcom/registry. A missing file is an
// empty registry. Every change is one atomic replacement of the file made under an exclusive
// lock, so concurrent writers in several processes never lose each other's changes and a
// crash leaves either the old or the new file. A damaged file makes every call fail with
// ERROR_REGISTRY_CORRUPT and is never written over.
//
// Handles name a key by its path: a handle whose key was deleted answers ERROR_KEY_DELETED,
// and sees the key again if it is created anew. Every function is safe to call from any
// thread; a handle that was never issued (or was closed) gives ERROR_INVALID_HANDLE.
#pragma once

#include <cstdint>
#include <string>

#include "winerror.h"
#include "wintypes.h"

struct RegistryKeyHandle;  // opaque; defined by the registry implementation
// An open key.
using HKEY = RegistryKeyHandle*;
using PHKEY = HKEY*;
// Access rights: accepted for source compatibility and not checked.
using REGSAM = DWORD;

// The root of the class registry; always open, and closing it does nothing.
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));

// Value types: every stored value is REG_SZ; REG_NONE is only a placeholder for callers.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;

// The only key option: keys always persist.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

// Dispositions reported by RegCreateKeyEx.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Access masks, accepted and ignored.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Opens hKey\lpSubKey, creating every missing key on the way ("" opens hKey itself again).
// ERROR_INVALID_PARAMETER for a null lpSubKey or phkResult, a non-zero Reserved, options other
// than REG_OPTION_NON_VOLATILE, or a path with an empty name. lpClass, samDesired and
// lpSecurityAttributes are ignored; lpdwDisposition may be null. *phkResult is null on failure.
LSTATUS RegCreateKeyEx(HKEY hKey, const char* lpSubKey, DWORD Reserved, const char* lpClass,
                       DWORD dwOptions, REGSAM samDesired, const void* lpSecurityAttributes,
                       PHKEY phkResult, DWORD* lpdwDisposition);

// Opens an existing key (null or "" lpSubKey opens hKey itself again); ERROR_FILE_NOT_FOUND
// when it is missing, ERROR_INVALID_PARAMETER for a null phkResult or non-zero ulOptions.
LSTATUS RegOpenKeyEx(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired,
                     PHKEY phkResult);

// Closes a handle; HKEY_CLASSES_ROOT is accepted and stays open.
LSTATUS RegCloseKey(HKEY hKey);

// Sets a REG_SZ value (null or "" name: the default value) to the cbData bytes at lpData; one
// trailing NUL in the data is the terminator and is not stored. ERROR_INVALID_PARAMETER for a
// type other than REG_SZ, a non-zero Reserved, or null lpData with a non-zero cbData.
LSTATUS RegSetValueEx(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                      const BYTE* lpData, DWORD cbData);

// Sets a value of hKey\lpSubKey (null: hKey itself), creating the key when it is missing.
LSTATUS RegSetKeyValue(HKEY hKey, const char* lpSubKey, const char* lpValueName, DWORD dwType,
                       const void* lpData, DWORD cbData);

// Reads a value: the string and a terminating NUL. *lpcbData is the buffer size on entry and
// the data size on return; a null lpData only asks for the size; a short buffer gives
// ERROR_MORE_DATA with the needed size and is left untouched. ERROR_FILE_NOT_FOUND for a
// missing value, ERROR_INVALID_PARAMETER for a non-null lpReserved or for lpData without
// lpcbData. lpType and lpcbData may be null.
LSTATUS RegQueryValueEx(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                        BYTE* lpData, DWORD* lpcbData);

// Reads the string value lpValueName of hKey\lpSubKey (null: hKey itself) into *value;
// ERROR_FILE_NOT_FOUND when the key or the value is missing.
LSTATUS RegQueryStringValue(HKEY hKey, const char* lpSubKey, const char* lpValueName,
                            std::string* value);

// Deletes a value; ERROR_FILE_NOT_FOUND when it is missing.
LSTATUS RegDeleteValue(HKEY hKey, const char* lpValueName);

// Deletes hKey\lpSubKey, which must have no subkeys (ERROR_ACCESS_DENIED otherwise, and for
// the root); "" deletes hKey's own key. ERROR_INVALID_PARAMETER for a null lpSubKey.
LSTATUS RegDeleteKey(HKEY hKey, const char* lpSubKey);

// Deletes hKey\lpSubKey with all its subkeys and values; a null lpSubKey empties hKey's own key
// (its subkeys and values go, the key stays). ERROR_FILE_NOT_FOUND when the subkey is missing.
LSTATUS RegDeleteTree(HKEY hKey, const char* lpSubKey);

// Names the subkey at dwIndex (in ASCII case-insensitive order of names). *lpcchName is the
// buffer size in chars on entry and the name's length without NUL on return; a short buffer
// gives ERROR_MORE_DATA with the needed size including the NUL, buffer untouched.
// ERROR_NO_MORE_ITEMS past the last subkey. A class name, when asked for, is always "";
// lpftLastWriteTime is not written (no times are kept).
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved,
                     char* lpClass, DWORD* lpcchClass, void* lpftLastWriteTime);

// Names the value at dwIndex (in the order the values were first set; "" is the default
// value) and optionally gives its type and data as RegQueryValueEx does. A name buffer or data
// buffer that is too short gives ERROR_MORE_DATA with the needed sizes (name: including NUL)
// and nothing copied. ERROR_NO_MORE_ITEMS past the last value.
LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName,
                     DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);

// The registry file's path as chosen from the environment; "" when no home directory is known.
std::string RegistryFilePath();

// Why the registry file cannot be used, as a phrase ("it is damaged: line 3: ..."); "" when it
// reads or does not exist yet. For tools that tell a person what to mend.
std::string RegistryFileProblem();
