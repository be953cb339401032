// Helpers shared by the VARIANT and SAFEARRAY sources of the layer.
#pragma once

#include "qovcom/oleauto.h"

namespace qovcom_detail {

// True when vt is a type a VARIANT may hold (scalars, VT_ARRAY and VT_BYREF forms).
bool IsValidVariantType(VARTYPE vt);

// Duplicates a BSTR with its exact byte count; null stays null. False when memory runs out.
bool DuplicateBstr(BSTR source, BSTR* copy);

// Bytes of a plain scalar type (integers, reals, VT_BOOL, VT_ERROR, VT_CY, VT_DATE); 0 for any
// other type.
size_t ScalarSize(VARTYPE vt);

// Clears dest and moves value into it. When dest cannot be cleared, value is cleared instead and
// dest is left as it was.
HRESULT ReplaceVariant(VARIANTARG* dest, VARIANT* value);

// Interfaces stored as IDispatch* are released and referenced through their IUnknown part.
inline IUnknown* AsUnknown(IDispatch* dispatch) { return reinterpret_cast<IUnknown*>(dispatch); }

}  // namespace qovcom_detail
