// Arguments of late-bound calls, as a script passes them: VARIANTs of a string, an integer, a
// double, or a reference to an array (the caller keeps the array).
#pragma once

#include <string>

#include "qovcom/oleauto.h"

namespace wmvfile_test {

inline VARIANT TextArg(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringUtf8(text);
  return v;
}
inline VARIANT IntegerArg(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}
inline VARIANT RealArg(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}
inline VARIANT ArrayRefArg(VARTYPE element, SAFEARRAY** array) {
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(VT_BYREF | VT_ARRAY | element);
  v.pparray = array;
  return v;
}

}  // namespace wmvfile_test
