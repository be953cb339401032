// RFC 1766 language names of Windows locale identifiers, over ICU's table of locale
// identifiers: 1033 is "en-us", 1031 "de-de", 2052 "zh-cn" (lower case, language and region
// joined by a hyphen, any script left out).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qovcom/wintypes.h"

namespace mlang {

// The name of `lcid`; nothing for an identifier ICU does not know.
std::optional<std::u16string> Rfc1766FromLcid(LCID lcid);
// The locale identifier of an RFC 1766 name (either case, hyphen or underscore); nothing for a
// name ICU maps to no identifier.
std::optional<LCID> LcidFromRfc1766(std::u16string_view name);

}  // namespace mlang
