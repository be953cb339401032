// Writing and removing the module's registry entries: the application entries, each class's
// entries and the type library carried by the module.
#pragma once

#include "qovcom/hresult.h"

namespace qovwmv {

// Runs the application script, then each class's script, then registers the type library
// from the module file; the first failure ends it and is returned.
HRESULT RegisterModule();

// Runs each class's script backwards and unregisters the type library, then runs the
// application script backwards; the first failure ends it and is returned. The keys AppID and
// CLSID themselves stay.
HRESULT UnregisterModule();

}  // namespace qovwmv
