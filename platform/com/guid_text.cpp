// GUID text: the braced 38-character form in UTF-8 and in OLECHAR strings.
#include "qovcom/guid_text.h"

#include <cstdio>

#include "qovcom/combase.h"
#include "utf16_text.h"

namespace {

constexpr size_t kGuidTextLength = 38;  // without the NUL

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 2 * bytes hex digits at text[*pos] as a big-endian number.
bool ReadHex(std::string_view text, size_t* pos, size_t bytes, uint64_t* value) {
  *value = 0;
  for (size_t i = 0; i < 2 * bytes; ++i) {
    const int digit = HexValue(text[*pos + i]);
    if (digit < 0) return false;
    *value = *value * 16 + static_cast<uint64_t>(digit);
  }
  *pos += 2 * bytes;
  return true;
}

bool Expect(std::string_view text, size_t* pos, char c) {
  if (text[*pos] != c) return false;
  ++*pos;
  return true;
}

// The OLECHAR text as ASCII when it is exactly a GUID's length; false otherwise.
bool NarrowGuidText(LPCOLESTR text, std::string* narrow) {
  narrow->clear();
  for (size_t i = 0; text[i] != 0; ++i) {
    if (i >= kGuidTextLength || text[i] > 0x7F) return false;
    *narrow += static_cast<char>(text[i]);
  }
  return true;
}

}  // namespace

std::string GuidToString(REFGUID guid) {
  char text[kGuidTextLength + 1];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

bool GuidFromString(std::string_view text, GUID* guid) {
  if (!guid || text.size() != kGuidTextLength) return false;
  GUID parsed{};
  size_t pos = 0;
  uint64_t value = 0;
  if (!Expect(text, &pos, '{') || !ReadHex(text, &pos, 4, &value)) return false;
  parsed.Data1 = static_cast<uint32_t>(value);
  if (!Expect(text, &pos, '-') || !ReadHex(text, &pos, 2, &value)) return false;
  parsed.Data2 = static_cast<uint16_t>(value);
  if (!Expect(text, &pos, '-') || !ReadHex(text, &pos, 2, &value)) return false;
  parsed.Data3 = static_cast<uint16_t>(value);
  if (!Expect(text, &pos, '-')) return false;
  for (int i = 0; i < 8; ++i) {
    if (i == 2 && !Expect(text, &pos, '-')) return false;
    if (!ReadHex(text, &pos, 1, &value)) return false;
    parsed.Data4[i] = static_cast<uint8_t>(value);
  }
  if (!Expect(text, &pos, '}')) return false;
  *guid = parsed;
  return true;
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  if (!lpsz || cchMax < static_cast<int>(kGuidTextLength + 1)) return 0;
  const std::string text = GuidToString(rguid);
  for (size_t i = 0; i < kGuidTextLength; ++i) lpsz[i] = static_cast<OLECHAR>(text[i]);
  lpsz[kGuidTextLength] = 0;
  return static_cast<int>(kGuidTextLength + 1);
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (!lplpsz) return E_POINTER;
  const std::string text = GuidToString(rclsid);
  *lplpsz = qovcom::comreg::CoTaskMemUtf16(std::u16string(text.begin(), text.end()));
  return *lplpsz ? S_OK : E_OUTOFMEMORY;
}

HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) { return StringFromCLSID(rclsid, lplpsz); }

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpiid) return E_POINTER;
  *lpiid = GUID_NULL;
  if (!lpsz) return E_INVALIDARG;
  std::string narrow;
  if (!NarrowGuidText(lpsz, &narrow) || !GuidFromString(narrow, lpiid)) return CO_E_CLASSSTRING;
  return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_POINTER;
  *pclsid = GUID_NULL;
  if (!lpsz) return E_INVALIDARG;
  if (lpsz[0] != u'{') {
    const HRESULT hr = CLSIDFromProgID(lpsz, pclsid);
    return hr == REGDB_E_READREGDB ? hr : (FAILED(hr) ? CO_E_CLASSSTRING : hr);
  }
  std::string narrow;
  if (!NarrowGuidText(lpsz, &narrow) || !GuidFromString(narrow, pclsid)) return CO_E_CLASSSTRING;
  return S_OK;
}
