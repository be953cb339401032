// The type library carried by a module built with the server kit, and the IDispatch half of
// its dual interfaces served from it: a class forwards its four IDispatch methods here with
// the identifier of its dual interface.
#pragma once

#include "qovcom/dispatch.h"
#include "qovcom/typeinfo.h"

namespace qovcom {

// The module's library (its type-library resource 1) with a new reference for the caller,
// loaded once and kept until unload. TYPE_E_CANTLOADLIBRARY (or the loader's own error) when
// the module holds no readable library; E_UNEXPECTED when the module's path is unknown;
// E_POINTER for a null out. *library is null on failure.
HRESULT GetServerTypeLibrary(ITypeLib** library);

// The type info of the interface iid in the module's library, with a new reference. For a dual
// interface it is the dispatch view. TYPE_E_ELEMENTNOTFOUND for an identifier the library does
// not describe; otherwise the errors of GetServerTypeLibrary.
HRESULT GetServerTypeInfo(REFIID iid, ITypeInfo** info);

// Drops the cached library and type infos (at unload); later calls load it again.
void ReleaseServerTypeLibrary();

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

}  // namespace qovcom

namespace qovcom {

// The IDispatch half of one dual interface, for a class that serves it from the module's type
// library: derive from DualObject<IInterface, &IID_IInterface> instead of IInterface.
template <class Interface, const IID* kIid>
class DualObject : public Interface {
 public:
  // IUnknown, IDispatch and the dual interface give the same pointer; null for any other.
  void* DualInterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == *kIid) return static_cast<Interface*>(this);
    return nullptr;
  }

  HRESULT GetTypeInfoCount(UINT* pctinfo) override { return DualGetTypeInfoCount(pctinfo); }
  HRESULT GetTypeInfo(UINT iTInfo, LCID /*lcid*/, ITypeInfo** ppTInfo) override {
    return DualGetTypeInfo(*kIid, iTInfo, ppTInfo);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID /*lcid*/, DISPID* rgDispId) override {
    return DualGetIDsOfNames(*kIid, riid, rgszNames, cNames, rgDispId);
  }
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID /*lcid*/, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    return DualInvoke(*kIid, static_cast<Interface*>(this), dispIdMember, riid, wFlags, pDispParams, pVarResult,
                      pExcepInfo, puArgErr);
  }
};

}  // namespace qovcom
