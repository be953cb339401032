// How the module makes QovProfileManager objects: the one entry of this layer that the module's
// server definition needs, so that the class's own header stays inside the layer.
#pragma once

#include "qovcom/unknown.h"

namespace qovwmv {

// A new QovProfileManager, plain (outer null) or aggregated into outer, counted among the
// module's objects; the interface iid of it in *out.
HRESULT CreateQovProfileManagerObject(IUnknown* outer, REFIID iid, void** out);

}  // namespace qovwmv
