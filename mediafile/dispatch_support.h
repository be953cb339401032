// The IDispatch half of a dual interface, served from the module's type library: a class
// forwards its four IDispatch methods here with the identifier of its dual interface.
#pragma once

#include "qovcom/dispatch.h"
#include "qovcom/typeinfo.h"

namespace qovwmv {

// One type info; E_POINTER for a null count.
HRESULT DualGetTypeInfoCount(UINT* count);

// The dispatch view of the interface iid for index 0; DISP_E_BADINDEX for another index,
// E_POINTER for a null out (*info null on failure).
HRESULT DualGetTypeInfo(REFIID iid, UINT index, ITypeInfo** info);

// Dispids of a member and its parameters by name (any letter case). DISP_E_UNKNOWNINTERFACE
// when riid is not IID_NULL; DISP_E_UNKNOWNNAME with DISPID_UNKNOWN for names not found.
HRESULT DualGetIDsOfNames(REFIID iid, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids);

// Calls member dispid of the dual interface whose vtable instance points to.
// DISP_E_UNKNOWNINTERFACE when riid is not IID_NULL; otherwise the results of DispInvoke.
HRESULT DualInvoke(REFIID iid, void* instance, DISPID dispid, REFIID riid, WORD flags,
                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError);

}  // namespace qovwmv
