// Loading a library from a path or from description text (for LoadTypeLib, LoadRegTypeLib).
#pragma once

#include <string>
#include <string_view>

#include "qovcom/typeinfo.h"

namespace qovcom::typelib {

// Loads the file at a UTF-8 path (a description, or an ELF file carrying one as its
// resource 1); TYPE_E_CANTLOADLIBRARY when it cannot be read or holds no valid description.
HRESULT LoadTypeLibFromPath(const std::string& path, ITypeLib** library);

// Builds a library from description text; TYPE_E_CANTLOADLIBRARY for malformed text, with an
// error record saying where the text went wrong.
HRESULT LoadTypeLibFromText(std::string_view text, ITypeLib** library);

}  // namespace qovcom::typelib
