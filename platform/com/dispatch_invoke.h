// Late-bound calls of an interface member described by a type: member matching, argument
// checks, the vtable call and the translation of its result.
#pragma once

#include "qovcom/dispatch.h"
#include "typelib_model.h"

namespace qovcom::typelib {

// ITypeInfo::Invoke for type (see typeinfo.h for the results).
HRESULT InvokeMember(const TypeModelEntry& type, void* instance, MEMBERID memid, WORD flags,
                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

}  // namespace qovcom::typelib
