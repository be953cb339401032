// The module's table of creatable classes with their cached class objects.
#pragma once

#include "qovcom/unknown.h"

namespace qovwmv {

// The class object of clsid, created on first request under the module lock and kept, handed
// out through its QueryInterface for iid. E_POINTER for a null out; CLASS_E_CLASSNOTAVAILABLE
// for a class the module does not serve; E_OUTOFMEMORY. *out is null on failure.
HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);

// Releases the cached class objects (at unload).
void ReleaseClassObjects();

}  // namespace qovwmv
