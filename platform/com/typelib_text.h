// Text helpers of the type-library code: ASCII names and the letter-case-blind name comparison
// that automation uses for member and type names.
#pragma once

#include <string>
#include <string_view>

#include "qovcom/wintypes.h"

namespace qovcom::typelib {

// ASCII text to UTF-16 (the caller has checked that every byte is below 0x80).
std::u16string AsciiToU16(std::string_view ascii);

// Equal when the two names differ at most in the case of ASCII letters.
bool NamesEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

// Whether a NUL-terminated client string equals stored in any ASCII letter case; reads at most
// stored.size() + 1 units of it.
bool ClientNameMatches(const OLECHAR* client, std::u16string_view stored);

}  // namespace qovcom::typelib
