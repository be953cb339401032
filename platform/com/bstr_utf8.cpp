// Conversions between BSTRs and UTF-8 / UTF-16 standard strings.
#include <cstring>

#include "qovcom/oleauto.h"
#include "qovcom/utf_text.h"

BSTR SysAllocStringUtf8(const char* utf8) {
  if (!utf8) return nullptr;
  return SysAllocStringUtf8(std::string_view(utf8, std::strlen(utf8)));
}

BSTR SysAllocStringUtf8(std::string_view utf8) { return SysAllocStringU16(qovcom::Utf8ToUtf16Lossy(utf8)); }

std::string BstrToUtf8(BSTR bstr) {
  return qovcom::Utf16ToUtf8Lossy(std::u16string_view(bstr, SysStringLen(bstr)));
}

BSTR SysAllocStringU16(std::u16string_view text) {
  if (text.size() > 0x7FFFFFF0u) return nullptr;
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::u16string BstrToU16(BSTR bstr) {
  if (!bstr) return {};
  return std::u16string(bstr, SysStringLen(bstr));
}
