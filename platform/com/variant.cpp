// VARIANT lifetime: initialisation, clearing and deep copies.
#include <cstring>

#include "variant_internal.h"

namespace qovcom_detail {

bool IsValidVariantType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  const VARTYPE modifiers = vt & ~VT_TYPEMASK;
  if (modifiers & ~(VT_ARRAY | VT_BYREF)) return false;
  switch (base) {
    case VT_EMPTY:
    case VT_NULL:
      return modifiers == 0;
    case VT_VARIANT:
      return modifiers != 0;
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

bool DuplicateBstr(BSTR source, BSTR* copy) {
  if (!source) {
    *copy = nullptr;
    return true;
  }
  *copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
  return *copy != nullptr;
}

size_t ScalarSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
      return 8;
    default:
      return 0;
  }
}

HRESULT ReplaceVariant(VARIANTARG* dest, VARIANT* value) {
  const HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(value);
    return hr;
  }
  *dest = *value;
  return S_OK;
}

}  // namespace qovcom_detail

using namespace qovcom_detail;

namespace {

// Copies src (whose type is valid) into an uninitialised dest without touching src.
HRESULT CopyValue(VARIANT* dest, const VARIANT* src) {
  std::memcpy(dest, src, sizeof(VARIANT));
  if (src->vt & VT_BYREF) return S_OK;
  if (src->vt & VT_ARRAY) {
    dest->parray = nullptr;
    const HRESULT hr = SafeArrayCopy(src->parray, &dest->parray);
    if (FAILED(hr)) dest->vt = VT_EMPTY;
    return hr;
  }
  switch (src->vt) {
    case VT_BSTR:
      if (!DuplicateBstr(src->bstrVal, &dest->bstrVal)) {
        dest->vt = VT_EMPTY;
        return E_OUTOFMEMORY;
      }
      break;
    case VT_UNKNOWN:
      if (src->punkVal) src->punkVal->AddRef();
      break;
    case VT_DISPATCH:
      if (src->pdispVal) AsUnknown(src->pdispVal)->AddRef();
      break;
    default:
      break;
  }
  return S_OK;
}

// Builds in dest (uninitialised) a VARIANT holding the value a VT_BYREF src refers to.
HRESULT DereferenceCopy(VARIANT* dest, const VARIANT* src) {
  const VARTYPE target = src->vt & ~VT_BYREF;
  if (!src->byref) return E_INVALIDARG;
  VARIANT shallow;
  std::memset(&shallow, 0, sizeof shallow);
  if (target == VT_VARIANT) {
    const VARIANT* inner = src->pvarVal;
    // One level only: a reference to a reference is refused.
    if ((inner->vt & VT_BYREF) || !IsValidVariantType(inner->vt)) return E_INVALIDARG;
    return CopyValue(dest, inner);
  }
  if (target & VT_ARRAY) {
    shallow.vt = target;
    shallow.parray = *src->pparray;
  } else if (target == VT_DECIMAL) {
    shallow.decVal = *src->pdecVal;
    shallow.vt = VT_DECIMAL;
  } else if (target == VT_BSTR) {
    shallow.vt = VT_BSTR;
    shallow.bstrVal = *src->pbstrVal;
  } else if (target == VT_UNKNOWN) {
    shallow.vt = VT_UNKNOWN;
    shallow.punkVal = *src->ppunkVal;
  } else if (target == VT_DISPATCH) {
    shallow.vt = VT_DISPATCH;
    shallow.pdispVal = *src->ppdispVal;
  } else {
    const size_t size = ScalarSize(target);
    if (size == 0) return DISP_E_BADVARTYPE;
    shallow.vt = target;
    std::memcpy(&shallow.llVal, src->byref, size);
  }
  return CopyValue(dest, &shallow);
}

}  // namespace

void VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  if (!IsValidVariantType(pvarg->vt)) return DISP_E_BADVARTYPE;
  if (!(pvarg->vt & VT_BYREF)) {
    if (pvarg->vt & VT_ARRAY) {
      const HRESULT hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) return hr;
    } else if (pvarg->vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (pvarg->vt == VT_UNKNOWN) {
      if (pvarg->punkVal) pvarg->punkVal->Release();
    } else if (pvarg->vt == VT_DISPATCH) {
      if (pvarg->pdispVal) AsUnknown(pvarg->pdispVal)->Release();
    }
  }
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
  pvarg->llVal = 0;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (dest == src) return S_OK;
  if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  // Copy first: src may live inside what dest owns (an element of dest's array).
  VARIANT copy;
  const HRESULT hr = CopyValue(&copy, src);
  if (FAILED(hr)) {
    VariantClear(dest);
    return hr;
  }
  return ReplaceVariant(dest, &copy);
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  VARIANT copy;
  const HRESULT hr = DereferenceCopy(&copy, src);
  if (FAILED(hr)) {
    if (dest != src) VariantClear(dest);
    return hr;
  }
  return ReplaceVariant(dest, &copy);
}
