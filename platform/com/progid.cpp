// Programmatic identifiers: HKCR\<ProgID>\CLSID and CurVer, and CLSID\{clsid}\ProgID.
#include <string>

#include "qovcom/combase.h"
#include "qovcom/guid_text.h"
#include "qovcom/registry.h"
#include "qovcom/utf_text.h"
#include "registry_store.h"
#include "utf16_text.h"

using qovcom::comreg::RegistryKey;
using qovcom::comreg::RegistryStore;

namespace {

// CurVer chains longer than this are taken as loops.
constexpr int kMaxCurVerHops = 8;

bool IsUsableProgId(const std::string& prog_id) {
  return !prog_id.empty() && prog_id.find('\\') == std::string::npos;
}

const std::string* DefaultValueOf(const RegistryKey* key, std::string_view subkey) {
  const RegistryKey* child = key ? key->FindSubkey(subkey) : nullptr;
  return child ? child->FindValue("") : nullptr;
}

// The class of prog_id, preferring the one its CurVer names.
bool ResolveProgId(const RegistryKey& root, const std::string& prog_id, int hops, CLSID* clsid) {
  if (!IsUsableProgId(prog_id)) return false;
  const RegistryKey* key = root.FindSubkey(prog_id);
  if (!key) return false;
  if (const std::string* current = DefaultValueOf(key, "CurVer"); current && hops < kMaxCurVerHops) {
    if (ResolveProgId(root, *current, hops + 1, clsid)) return true;
  }
  const std::string* text = DefaultValueOf(key, "CLSID");
  return text && GuidFromString(*text, clsid);
}

}  // namespace

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpclsid) return E_POINTER;
  *lpclsid = GUID_NULL;
  if (!lpszProgID) return E_INVALIDARG;
  const std::optional<std::string> prog_id = qovcom::Utf16ToUtf8(lpszProgID);
  if (!prog_id) return CO_E_CLASSSTRING;
  CLSID found = GUID_NULL;
  bool resolved = false;
  const LSTATUS status = RegistryStore::Instance().Read([&](const RegistryKey& root) {
    resolved = ResolveProgId(root, *prog_id, 0, &found);
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return REGDB_E_READREGDB;
  if (!resolved) return CO_E_CLASSSTRING;
  *lpclsid = found;
  return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_POINTER;
  *lplpszProgID = nullptr;
  const std::string path = "CLSID\\" + GuidToString(clsid) + "\\ProgID";
  std::string prog_id;
  const LSTATUS status = RegQueryStringValue(HKEY_CLASSES_ROOT, path.c_str(), nullptr, &prog_id);
  if (status == ERROR_FILE_NOT_FOUND || (status == ERROR_SUCCESS && prog_id.empty())) return REGDB_E_CLASSNOTREG;
  if (status != ERROR_SUCCESS) return REGDB_E_READREGDB;
  *lplpszProgID = qovcom::comreg::CoTaskMemUtf16(qovcom::Utf8ToUtf16Lossy(prog_id));
  return *lplpszProgID ? S_OK : E_OUTOFMEMORY;
}
