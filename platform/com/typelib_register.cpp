// RegisterTypeLib, UnRegisterTypeLib and LoadRegTypeLib over the class registry:
//   TypeLib\{libid}\<major>.<minor>            default: help string (else name)
//                                   \FLAGS       default: library flags, decimal
//                                   \HELPDIR     default: help directory
//                                   \<lcid>\win32 (or win64, win16, mac)  default: file path
//   Interface\{iid}                             default: interface name
//                  \ProxyStubClsid, \ProxyStubClsid32   default: the marshaler's class
//                  \TypeLib                     default: {libid}; Version: <major>.<minor>
// Version and locale key names are written in lower-case hex, as the platform does.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "qovcom/guid_text.h"
#include "qovcom/registry.h"
#include "qovcom/typeinfo.h"
#include "qovcom/utf_text.h"
#include "typelib_load.h"
#include "typelib_text.h"

namespace qovcom::typelib {

namespace {

// Eight hex digits and the terminating NUL fit in text, so a 32-bit value is not cut. The locale
// 1033 gives "409".
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

// Both parts are hex: version 1.10 becomes "1.a", which ParseVersion reads back as 1 and 10.
std::string VersionName(WORD major, WORD minor) { return Hex(major) + "." + Hex(minor); }

// Returns null for a value that is none of the four; RegisterLibrary and UnRegisterTypeLib turn
// that into E_INVALIDARG.
const char* SyskindName(SYSKIND syskind) {
  switch (syskind) {
    case SYS_WIN16:
      return "win16";
    case SYS_WIN32:
      return "win32";
    case SYS_MAC:
      return "mac";
    case SYS_WIN64:
      return "win64";
  }
  return nullptr;
}

std::string TypeLibKey(REFGUID libid) { return "TypeLib\\" + GuidToString(libid); }

bool SetString(const std::string& key, const char* valueName, const std::string& value) {
  return RegSetKeyValue(HKEY_CLASSES_ROOT, key.c_str(), valueName, REG_SZ, value.data(),
                        static_cast<DWORD>(value.size())) == ERROR_SUCCESS;
}

std::optional<std::string> QueryString(const std::string& key, const char* valueName) {
  std::string value;
  if (RegQueryStringValue(HKEY_CLASSES_ROOT, key.c_str(), valueName, &value) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

// The names of a key's subkeys; nothing when the key cannot be opened or read.
std::optional<std::vector<std::string>> SubkeyNames(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return std::nullopt;
  // The names are collected in full before any is used, so a caller can delete subkeys while
  // walking the list without shifting the indexes of a running enumeration.
  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    char name[256];
    // length carries the buffer's capacity in and the name's length out, so it is set again for
    // each index.
    DWORD length = sizeof name;
    const LSTATUS status = RegEnumKeyEx(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_MORE_DATA) continue;  // longer than any name written here
    if (status != ERROR_SUCCESS) {
      RegCloseKey(handle);
      // A list read halfway is dropped, not returned as if it were complete.
      return std::nullopt;
    }
    names.emplace_back(name, length);
  }
  RegCloseKey(handle);
  return names;
}

// Tells whether a key still holds something worth keeping. With FLAGS and HELPDIR ignored, a key
// holding FLAGS and 409 gives true because of 409; with nothing ignored, any subkey counts.
bool HasSubkeysOtherThan(const std::string& key, const std::vector<std::string>& ignored) {
  const auto names = SubkeyNames(key);
  if (!names) return false;
  for (const std::string& name : *names) {
    bool skip = false;
    for (const std::string& other : ignored)
      skip = skip || NamesEqualIgnoringCase(AsciiToU16(name), AsciiToU16(other));
    if (!skip) return true;
  }
  return false;
}

// Releases a BSTR at scope exit.
struct BstrHolder {
  BSTR value = nullptr;
  // SysFreeString accepts null, so a holder that was not filled is harmless.
  ~BstrHolder() { SysFreeString(value); }
};

// Writes the Interface\{iid} keys of one type when it is marshalled by the automation
// marshalers: dual and oleautomation interfaces, and dispatch interfaces.
HRESULT RegisterInterface(ITypeInfo* info, const std::string& libidText, const std::string& version) {
  TYPEATTR* attr = nullptr;
  HRESULT hr = info->GetTypeAttr(&attr);
  if (FAILED(hr)) return hr;
  // The values are copied out so that the attribute block can be given back at once, ahead of the
  // several returns below.
  const TYPEKIND kind = attr->typekind;
  const WORD flags = attr->wTypeFlags;
  const GUID iid = attr->guid;
  info->ReleaseTypeAttr(attr);

  const CLSID* marshaler = nullptr;
  // A dual interface may be described by its dispatch side or by its vtable side; both get
  // PSOAInterface. A dispatch interface that is not dual gets PSDispatch.
  if (kind == TKIND_DISPATCH) {
    marshaler = (flags & TYPEFLAG_FDUAL) ? &CLSID_PSOAInterface : &CLSID_PSDispatch;
  } else if (kind == TKIND_INTERFACE && (flags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION))) {
    marshaler = &CLSID_PSOAInterface;
  }
  // Classes, and interfaces with neither the dual nor the oleautomation flag, end here: having
  // nothing to write is a success.
  if (marshaler == nullptr) return S_OK;

  BstrHolder name;
  hr = info->GetDocumentation(MEMBERID_NIL, &name.value, nullptr, nullptr, nullptr);
  if (FAILED(hr)) return hr;
  const std::string key = "Interface\\" + GuidToString(iid);
  const std::string marshalerText = GuidToString(*marshaler);
  const bool written =
      SetString(key, "", BstrToUtf8(name.value)) && SetString(key + "\\ProxyStubClsid", "", marshalerText) &&
      SetString(key + "\\ProxyStubClsid32", "", marshalerText) &&
      SetString(key + "\\TypeLib", "", libidText) && SetString(key + "\\TypeLib", "Version", version);
  return written ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT RegisterLibrary(ITypeLib* library, const std::string& path, const std::string& helpDir) {
  TLIBATTR* attr = nullptr;
  HRESULT hr = library->GetLibAttr(&attr);
  if (FAILED(hr)) return hr;
  // TLIBATTR holds no pointers, so a plain copy stays valid after the release.
  const TLIBATTR libAttr = *attr;
  library->ReleaseTLibAttr(attr);
  const char* platform = SyskindName(libAttr.syskind);
  // Checked ahead of the first write, so an unknown syskind leaves the registry untouched.
  if (platform == nullptr) return E_INVALIDARG;

  BstrHolder name, doc;
  // Index -1 asks for the documentation of the library itself, not of one of its types.
  hr = library->GetDocumentation(-1, &name.value, &doc.value, nullptr, nullptr);
  if (FAILED(hr)) return hr;
  const std::string libidText = GuidToString(libAttr.guid);
  const std::string version = VersionName(libAttr.wMajorVerNum, libAttr.wMinorVerNum);
  const std::string versionKey = TypeLibKey(libAttr.guid) + "\\" + version;
  // SysStringLen gives 0 for null, so a missing help string and an empty one both fall back to the
  // name.
  const std::string description = BstrToUtf8(SysStringLen(doc.value) > 0 ? doc.value : name.value);
  // For version 1.10, locale 0x409 and win32, the path goes to TypeLib\{libid}\1.a\409\win32. The
  // chain stops at the first write that fails.
  const bool written = SetString(versionKey, "", description) &&
                       SetString(versionKey + "\\FLAGS", "", std::to_string(libAttr.wLibFlags)) &&
                       SetString(versionKey + "\\HELPDIR", "", helpDir) &&
                       SetString(versionKey + "\\" + Hex(libAttr.lcid) + "\\" + platform, "", path);
  if (!written) return TYPE_E_REGISTRYACCESS;

  const UINT count = library->GetTypeInfoCount();
  for (UINT i = 0; i < count; ++i) {
    ITypeInfo* info = nullptr;
    hr = library->GetTypeInfo(i, &info);
    if (FAILED(hr)) return hr;
    hr = RegisterInterface(info, libidText, version);
    // Released before hr is tested, so success and failure both drop the reference.
    info->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Removes the Interface keys whose TypeLib names this library and version.
void UnregisterInterfaces(const std::string& libidText, const std::string& version) {
  const auto interfaces = SubkeyNames("Interface");
  if (!interfaces) return;
  for (const std::string& iid : *interfaces) {
    const std::string key = "Interface\\" + iid;
    const auto owner = QueryString(key + "\\TypeLib", "");
    // Leaves alone the interfaces that another library has claimed and those with no TypeLib
    // entry.
    if (!owner || !NamesEqualIgnoringCase(AsciiToU16(*owner), AsciiToU16(libidText))) continue;
    const auto ownerVersion = QueryString(key + "\\TypeLib", "Version");
    // An entry without a Version value counts as a match. One with a different version belongs to
    // another registration of the same library and stays.
    if (ownerVersion && *ownerVersion != version) continue;
    RegDeleteTree(HKEY_CLASSES_ROOT, key.c_str());
  }
}

// Parses a version key name "<major hex>.<minor hex>".
bool ParseVersion(const std::string& name, unsigned* major, unsigned* minor) {
  char rest = 0;
  // The %c converts only when something follows the minor part, so a count of exactly 2 means that
  // the name ended there. "1.a" gives 1 and 10; "1.2z" converts three items and is refused.
  return std::sscanf(name.c_str(), "%x.%x%c", major, minor, &rest) == 2 && *major <= 0xFFFF &&
         *minor <= 0xFFFF;
}

}  // namespace

}  // namespace qovcom::typelib

using namespace qovcom::typelib;

HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir) {
  if (ptlib == nullptr || szFullPath == nullptr) return E_INVALIDARG;
  try {
    const auto path = qovcom::Utf16ToUtf8(szFullPath);
    // A null help directory is allowed, while one that cannot be converted leaves helpDir unset
    // and is refused on the next line.
    const auto helpDir = szHelpDir ? qovcom::Utf16ToUtf8(szHelpDir) : std::optional<std::string>("");
    if (!path || path->empty() || !helpDir) return E_INVALIDARG;
    return RegisterLibrary(ptlib, *path, *helpDir);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND syskind) {
  const char* platform = SyskindName(syskind);
  if (platform == nullptr) return E_INVALIDARG;
  try {
    const std::string libKey = TypeLibKey(libID);
    const std::string version = VersionName(wVerMajor, wVerMinor);
    const std::string versionKey = libKey + "\\" + version;
    const std::string localeKey = versionKey + "\\" + Hex(lcid);
    const std::string platformKey = localeKey + "\\" + platform;
    // Asked first, so that a library not registered for this locale and platform returns with
    // nothing deleted.
    if (!QueryString(platformKey, "")) return TYPE_E_REGISTRYACCESS;

    UnregisterInterfaces(GuidToString(libID), version);
    if (RegDeleteTree(HKEY_CLASSES_ROOT, platformKey.c_str()) != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
    // The keys go from the bottom up, and each test depends on the level below having been dealt
    // with: the locale goes when no platform is left, the version when nothing but FLAGS and
    // HELPDIR is left, the library when no version is left. If 409 holds win32 and win64, removing
    // win32 keeps the locale, the version and the library.
    if (!HasSubkeysOtherThan(localeKey, {})) RegDeleteTree(HKEY_CLASSES_ROOT, localeKey.c_str());
    if (!HasSubkeysOtherThan(versionKey, {"FLAGS", "HELPDIR"}))
      RegDeleteTree(HKEY_CLASSES_ROOT, versionKey.c_str());
    if (!HasSubkeysOtherThan(libKey, {})) RegDeleteTree(HKEY_CLASSES_ROOT, libKey.c_str());
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (pptlib == nullptr) return E_INVALIDARG;
  *pptlib = nullptr;
  try {
    const std::string libKey = TypeLibKey(rguid);
    const auto versions = SubkeyNames(libKey);
    if (!versions) return TYPE_E_LIBNOTREGISTERED;
    // Looks for the highest minor version under the requested major that is not below the
    // requested minor. Asked for 1.2 with 1.1, 1.3, 1.a and 2.0 registered, the loop settles on
    // 1.a.
    std::optional<unsigned> bestMinor;
    std::string bestName;
    for (const std::string& name : *versions) {
      unsigned major = 0, minor = 0;
      if (!ParseVersion(name, &major, &minor) || major != wVerMajor || minor < wVerMinor) continue;
      if (!bestMinor || minor > *bestMinor) {
        bestMinor = minor;
        // The key's own spelling is kept because a name rebuilt from the numbers could differ from
        // it: "1.0a" parses as 1 and 10, which VersionName would write as "1.a".
        bestName = name;
      }
    }
    if (!bestMinor) return TYPE_E_LIBNOTREGISTERED;

    const std::string versionKey = libKey + "\\" + bestName;
    // The low ten bits of a locale are its primary language, so 0x409 is tried as 409, then as 9,
    // then as the neutral 0.
    const LCID locales[] = {lcid, lcid & 0x3FF, 0};
    // The platform that matches this process's pointer size comes first, the other one is the
    // fallback.
    const char* platforms[] = {sizeof(void*) == 8 ? "win64" : "win32",
                               sizeof(void*) == 8 ? "win32" : "win64"};
    // Locale outranks platform: the exact locale under the second platform wins over a neutral
    // entry under the first. The first path found decides, so if it fails to load, that error is
    // returned and no further entry is tried.
    for (LCID locale : locales) {
      for (const char* platform : platforms) {
        const auto path = QueryString(versionKey + "\\" + Hex(locale) + "\\" + platform, "");
        if (path) return LoadTypeLibFromPath(*path, pptlib);
      }
    }
    return TYPE_E_LIBNOTREGISTERED;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
