// UndescribedDispatch<Interface>: the IDispatch half of the document object's interfaces. They
// are reached through their vtables only, so no type information is offered and late-bound
// calls are refused.
#pragma once

#include "qovcom/dispatch.h"

namespace qovxml {

template <class Interface>
class UndescribedDispatch : public Interface {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 protected:
  ~UndescribedDispatch() = default;
};

}  // namespace qovxml
