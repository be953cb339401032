// Conversions between the UTF-16 strings of COM interfaces and the UTF-8 of the registry.
#pragma once

#include <string>
#include <string_view>

#include "qovcom/wintypes.h"

namespace qovcom::comreg {

// Converts a NUL-terminated UTF-16 string; false on an unpaired surrogate.
bool Utf16ToUtf8(const char16_t* text, std::string* utf8);

// Converts UTF-8; malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// A CoTaskMemAlloc'd NUL-terminated copy; null when memory runs out.
LPOLESTR CoTaskMemUtf16(std::u16string_view text);

}  // namespace qovcom::comreg
