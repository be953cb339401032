// The module's own type library, loaded once from the module file (its type-library resource
// 1) and kept until the module is unloaded.
#pragma once

#include "qovcom/typeinfo.h"

namespace qovwmv {

// The module's library with a new reference for the caller. TYPE_E_CANTLOADLIBRARY (or the
// loader's own error) when the module holds no readable library; E_UNEXPECTED when the
// module's path is unknown; E_POINTER for a null out. *library is null on failure.
HRESULT GetModuleTypeLibrary(ITypeLib** library);

// The type info of the interface iid in the module's library, with a new reference. For a
// dual interface it is the dispatch view. TYPE_E_ELEMENTNOTFOUND for an identifier the library
// does not describe; otherwise the errors of GetModuleTypeLibrary.
HRESULT GetModuleTypeInfo(REFIID iid, ITypeInfo** info);

// Drops the cached library and type infos (at unload); later calls load it again.
void ReleaseModuleTypeLibrary();

}  // namespace qovwmv
