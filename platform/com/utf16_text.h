// UTF-16 strings handed to clients in COM task memory.
#pragma once

#include <string_view>

#include "qovcom/wintypes.h"

namespace qovcom::comreg {

// A CoTaskMemAlloc'd NUL-terminated copy; null when memory runs out.
LPOLESTR CoTaskMemUtf16(std::u16string_view text);

}  // namespace qovcom::comreg
