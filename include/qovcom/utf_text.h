// Conversions between the UTF-16 text of COM interfaces and the UTF-8 of paths, the registry and
// type-library descriptions. Each direction comes strict (malformed text is refused) and lossy
// (malformed text becomes U+FFFD).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qovcom {

// A NUL-terminated UTF-16 string as UTF-8; nothing for a null pointer or an unpaired surrogate.
std::optional<std::string> Utf16ToUtf8(const char16_t* text);

// UTF-16 text (embedded NULs kept) as UTF-8; each unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8Lossy(std::u16string_view text);

// UTF-8 text as UTF-16; nothing for malformed input (overlong forms, surrogates, code points past
// U+10FFFF, stray or cut sequences).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// UTF-8 text (embedded NULs kept) as UTF-16; each malformed sequence becomes one U+FFFD and the
// decoding goes on at its next byte.
std::u16string Utf8ToUtf16Lossy(std::string_view utf8);

}  // namespace qovcom
