// VariantChangeType: conversions among the empty, integer, floating, boolean, error and string
// types, by-reference sources and same-type arrays.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "variant_internal.h"
#include "variant_text.h"

using namespace qovcom_detail;

namespace {

// {00020400-0000-0000-C000-000000000046}
constexpr IID kIID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool IsIntegerType(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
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

bool IsNumericType(VARTYPE vt) {
  return IsIntegerType(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_BOOL;
}

// Rounds to the nearest integer, ties to even, whatever the floating-point environment says.
double RoundHalfEven(double v) {
  const double down = std::floor(v);
  const double fraction = v - down;
  if (fraction > 0.5) return down + 1;
  if (fraction < 0.5) return down;
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// Reads a numeric, boolean, error or empty source (already dereferenced) as a Scalar.
HRESULT ReadScalar(const VARIANT& v, Scalar* out) {
  using K = Scalar::Kind;
  switch (v.vt) {
    case VT_EMPTY: *out = {K::Signed, 0, 0, 0}; return S_OK;
    case VT_I1: *out = {K::Signed, static_cast<int8_t>(v.cVal), 0, 0}; return S_OK;
    case VT_UI1: *out = {K::Signed, v.bVal, 0, 0}; return S_OK;
    case VT_I2: *out = {K::Signed, v.iVal, 0, 0}; return S_OK;
    case VT_UI2: *out = {K::Signed, v.uiVal, 0, 0}; return S_OK;
    case VT_I4: *out = {K::Signed, v.lVal, 0, 0}; return S_OK;
    case VT_ERROR: *out = {K::Signed, v.scode, 0, 0}; return S_OK;
    case VT_INT: *out = {K::Signed, v.intVal, 0, 0}; return S_OK;
    case VT_UI4: *out = {K::Signed, v.ulVal, 0, 0}; return S_OK;
    case VT_UINT: *out = {K::Signed, v.uintVal, 0, 0}; return S_OK;
    case VT_I8: *out = {K::Signed, v.llVal, 0, 0}; return S_OK;
    case VT_UI8: *out = {K::Unsigned, 0, v.ullVal, 0}; return S_OK;
    case VT_R4: *out = {K::Real, 0, 0, v.fltVal}; return S_OK;
    case VT_R8: *out = {K::Real, 0, 0, v.dblVal}; return S_OK;
    case VT_BOOL: *out = {K::Bool, v.boolVal ? -1 : 0, 0, 0}; return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT ToSigned(const Scalar& s, int64_t lo, int64_t hi, int64_t* out) {
  switch (s.kind) {
    case Scalar::Kind::Signed:
    case Scalar::Kind::Bool:
      if (s.i < lo || s.i > hi) return DISP_E_OVERFLOW;
      *out = s.i;
      return S_OK;
    case Scalar::Kind::Unsigned:
      if (s.u > static_cast<uint64_t>(hi)) return DISP_E_OVERFLOW;
      *out = static_cast<int64_t>(s.u);
      return S_OK;
    case Scalar::Kind::Real: {
      const double r = RoundHalfEven(s.d);
      // 2^63 is exact in double; NaN fails both comparisons.
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return DISP_E_OVERFLOW;
      const auto value = static_cast<int64_t>(r);
      if (value < lo || value > hi) return DISP_E_OVERFLOW;
      *out = value;
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToUnsigned(const Scalar& s, uint64_t hi, uint64_t* out) {
  switch (s.kind) {
    case Scalar::Kind::Bool:
      // True has every bit set, in each unsigned width.
      *out = s.i ? hi : 0;
      return S_OK;
    case Scalar::Kind::Signed:
      if (s.i < 0 || static_cast<uint64_t>(s.i) > hi) return DISP_E_OVERFLOW;
      *out = static_cast<uint64_t>(s.i);
      return S_OK;
    case Scalar::Kind::Unsigned:
      if (s.u > hi) return DISP_E_OVERFLOW;
      *out = s.u;
      return S_OK;
    case Scalar::Kind::Real: {
      const double r = RoundHalfEven(s.d);
      if (!(r >= 0 && r < 18446744073709551616.0)) return DISP_E_OVERFLOW;
      const auto value = static_cast<uint64_t>(r);
      if (value > hi) return DISP_E_OVERFLOW;
      *out = value;
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

double ToDouble(const Scalar& s) {
  switch (s.kind) {
    case Scalar::Kind::Signed:
    case Scalar::Kind::Bool:
      return static_cast<double>(s.i);
    case Scalar::Kind::Unsigned:
      return static_cast<double>(s.u);
    case Scalar::Kind::Real:
      return s.d;
  }
  return 0;
}

bool IsNonZero(const Scalar& s) {
  switch (s.kind) {
    case Scalar::Kind::Signed:
    case Scalar::Kind::Bool:
      return s.i != 0;
    case Scalar::Kind::Unsigned:
      return s.u != 0;
    case Scalar::Kind::Real:
      return s.d != 0;
  }
  return false;
}

// Writes a Scalar into result as a numeric or boolean vt.
HRESULT WriteScalar(const Scalar& s, VARTYPE vt, VARIANT* result) {
  int64_t si = 0;
  uint64_t ui = 0;
  HRESULT hr = S_OK;
  result->vt = vt;
  switch (vt) {
    case VT_I1:
      hr = ToSigned(s, INT8_MIN, INT8_MAX, &si);
      result->cVal = static_cast<CHAR>(si);
      break;
    case VT_I2:
      hr = ToSigned(s, INT16_MIN, INT16_MAX, &si);
      result->iVal = static_cast<SHORT>(si);
      break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
      hr = ToSigned(s, INT32_MIN, INT32_MAX, &si);
      result->lVal = static_cast<LONG>(si);
      break;
    case VT_I8:
      hr = ToSigned(s, INT64_MIN, INT64_MAX, &si);
      result->llVal = si;
      break;
    case VT_UI1:
      hr = ToUnsigned(s, UINT8_MAX, &ui);
      result->bVal = static_cast<BYTE>(ui);
      break;
    case VT_UI2:
      hr = ToUnsigned(s, UINT16_MAX, &ui);
      result->uiVal = static_cast<USHORT>(ui);
      break;
    case VT_UI4:
    case VT_UINT:
      hr = ToUnsigned(s, UINT32_MAX, &ui);
      result->ulVal = static_cast<ULONG>(ui);
      break;
    case VT_UI8:
      hr = ToUnsigned(s, UINT64_MAX, &ui);
      result->ullVal = ui;
      break;
    case VT_R4: {
      const double d = ToDouble(s);
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
      result->fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8:
      result->dblVal = ToDouble(s);
      break;
    case VT_BOOL:
      result->boolVal = IsNonZero(s) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  return hr;
}

// Text of a numeric or boolean source.
HRESULT FormatScalar(const VARIANT& v, USHORT flags, BSTR* text) {
  std::string s;
  switch (v.vt) {
    case VT_EMPTY:
      break;
    case VT_R4:
      s = FormatReal(v.fltVal, 7);
      break;
    case VT_R8:
      s = FormatReal(v.dblVal, 15);
      break;
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) {
        s = v.boolVal ? "True" : "False";
      } else {
        s = v.boolVal ? "-1" : "0";
      }
      break;
    case VT_UI8:
      s = FormatUnsigned(v.ullVal);
      break;
    default: {
      if (!IsIntegerType(v.vt)) return DISP_E_TYPEMISMATCH;
      Scalar scalar;
      ReadScalar(v, &scalar);
      s = FormatSigned(scalar.i);
      break;
    }
  }
  *text = SysAllocStringByteLen(nullptr, 0);
  if (!*text) return E_OUTOFMEMORY;
  if (!s.empty()) {
    SysFreeString(*text);
    *text = SysAllocStringUtf8(std::string_view(s));
    if (!*text) return E_OUTOFMEMORY;
  }
  return S_OK;
}

// Converts a string source to a numeric or boolean vt.
HRESULT ParseInto(BSTR text, VARTYPE vt, VARIANT* result) {
  if (vt == VT_BOOL) {
    bool word = false;
    if (ParseBoolWord(text, &word)) {
      result->vt = VT_BOOL;
      result->boolVal = word ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  Scalar scalar;
  const HRESULT hr = ParseNumber(text, &scalar);
  if (FAILED(hr)) return hr;
  return WriteScalar(scalar, vt, result);
}

// Converts an interface source between VT_UNKNOWN and VT_DISPATCH.
HRESULT ConvertInterface(IUnknown* source, VARTYPE vt, VARIANT* result) {
  result->vt = vt;
  result->punkVal = nullptr;
  if (!source) return S_OK;
  void* converted = nullptr;
  const HRESULT hr =
      source->QueryInterface(vt == VT_DISPATCH ? kIID_IDispatch : IID_IUnknown, &converted);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  result->byref = converted;
  return S_OK;
}

// Converts a plain (non-reference) valid source into result, which the caller owns.
HRESULT Convert(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT* result) {
  VariantInit(result);
  if (vt == VT_EMPTY) return S_OK;
  if (src.vt == vt) return VariantCopy(result, &src);
  if ((src.vt | vt) & VT_ARRAY) return DISP_E_TYPEMISMATCH;  // arrays convert only to themselves
  if (src.vt == VT_NULL || vt == VT_NULL) return DISP_E_TYPEMISMATCH;

  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    if (src.vt == VT_UNKNOWN) return ConvertInterface(src.punkVal, vt, result);
    if (src.vt == VT_DISPATCH) return ConvertInterface(AsUnknown(src.pdispVal), vt, result);
    return DISP_E_TYPEMISMATCH;
  }
  // The error type converts only among itself and the integer types.
  if ((vt == VT_ERROR && !IsIntegerType(src.vt)) ||
      (src.vt == VT_ERROR && !IsIntegerType(vt))) {
    return DISP_E_TYPEMISMATCH;
  }
  if (vt == VT_BSTR) {
    BSTR text = nullptr;
    const HRESULT hr = FormatScalar(src, flags, &text);
    if (FAILED(hr)) return hr;
    result->vt = VT_BSTR;
    result->bstrVal = text;
    return S_OK;
  }
  if (!IsNumericType(vt) && vt != VT_ERROR) return DISP_E_TYPEMISMATCH;
  if (src.vt == VT_BSTR) return ParseInto(src.bstrVal, vt, result);
  Scalar scalar;
  const HRESULT hr = ReadScalar(src, &scalar);
  if (FAILED(hr)) return hr;
  return WriteScalar(scalar, vt, result);
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID /*lcid*/,
                            USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  if (vt != VT_EMPTY && vt != VT_NULL && !IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
  if (vt & VT_BYREF) return DISP_E_TYPEMISMATCH;

  // A reference source converts as the value it refers to.
  VARIANT value;
  VariantInit(&value);
  if (src->vt & VT_BYREF) {
    const HRESULT hr = VariantCopyInd(&value, src);
    if (FAILED(hr)) return hr;
  }
  const VARIANT& plain = (src->vt & VT_BYREF) ? value : *src;

  VARIANT result;
  HRESULT hr = Convert(plain, flags, vt, &result);
  VariantClear(&value);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // Only now is dest cleared: it may be the source.
  return ReplaceVariant(dest, &result);
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  return VariantChangeTypeEx(dest, src, LOCALE_USER_DEFAULT, flags, vt);
}
