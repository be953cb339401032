// The IDispatch half of dual interfaces, answered from the module's type library.
#include "qovcom_server/dual_dispatch.h"

#include "qovcom/com_ptr.h"

namespace qovcom {

HRESULT DualGetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT DualGetTypeInfo(REFIID iid, UINT index, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return GetServerTypeInfo(iid, info);
}

HRESULT DualGetIDsOfNames(REFIID iid, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) {
  // The reserved argument must be IID_NULL; anything else names an interface we do not serve.
  if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
  ComPtr<ITypeInfo> info;
  const HRESULT hr = GetServerTypeInfo(iid, info.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  return DispGetIDsOfNames(info.Get(), names, count, ids);
}

HRESULT DualInvoke(REFIID iid, void* instance, DISPID dispid, REFIID riid, WORD flags,
                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError) {
  if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
  ComPtr<ITypeInfo> info;
  const HRESULT hr = GetServerTypeInfo(iid, info.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  return DispInvoke(instance, info.Get(), dispid, flags, params, result, exception, argError);
}

}  // namespace qovcom
