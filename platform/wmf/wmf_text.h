// UTF-16 text from the reader's interface turned into the UTF-8 paths of the file system.
#pragma once

#include <optional>
#include <string>

namespace wmf {

// The UTF-8 form of a NUL-terminated UTF-16 string; nullopt for a null pointer or a lone
// surrogate.
std::optional<std::string> Utf16ToUtf8(const char16_t* text);

}  // namespace wmf
