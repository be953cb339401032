// GUID text in UTF-8: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hex digits.
#pragma once

#include <string>
#include <string_view>

#include "guid.h"

// The 38-character braced text of a GUID.
std::string GuidToString(REFGUID guid);

// Parses exactly the braced 38-character form (hex digits of either case); false, with *guid
// left untouched, for anything else (missing braces or hyphens, other lengths, spaces) or a
// null guid.
bool GuidFromString(std::string_view text, GUID* guid);
