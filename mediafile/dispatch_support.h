// The IDispatch half of the module's dual interfaces, served by the server kit from the
// module's type library: a class forwards its four IDispatch methods here with the identifier
// of its dual interface (edge behaviour: qovcom/dual_dispatch.h).
#pragma once

#include "qovcom/dual_dispatch.h"

namespace qovwmv {

using qovcom::DualGetIDsOfNames;
using qovcom::DualGetTypeInfo;
using qovcom::DualGetTypeInfoCount;
using qovcom::DualInvoke;

}  // namespace qovwmv
