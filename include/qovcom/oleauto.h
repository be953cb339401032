// Automation data types: BSTR strings, VARIANT values and SAFEARRAY arrays, with the published
// layouts and value codes, and the functions that create, copy, convert and free them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "hresult.h"
#include "unknown.h"
#include "wintypes.h"

struct IDispatch;    // declared in dispatch.h
struct IRecordInfo;  // record types are not supported; only the pointer slot exists

using FLOAT = float;
using DOUBLE = double;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;

// ---------------------------------------------------------------------------------------------
// BSTR: UTF-16 characters preceded by a 4-byte byte count and followed by a NUL code unit.
// A null BSTR is a valid empty string everywhere a BSTR is read.
using BSTR = OLECHAR*;

// ---------------------------------------------------------------------------------------------
// Scalar automation types.
using VARIANT_BOOL = int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

using VARTYPE = uint16_t;

// Currency: a 64-bit integer scaled by 10000.
union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};

// Fixed-point decimal: 96-bit magnitude, power-of-ten scale and sign bit (0x80 = negative).
struct DECIMAL {
  USHORT wReserved;
  BYTE scale;
  BYTE sign;
  ULONG Hi32;
  ULONGLONG Lo64;
};

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_CARRAY = 28,
  VT_USERDEFINED = 29,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_RECORD = 36,
  VT_INT_PTR = 37,
  VT_UINT_PTR = 38,
  VT_VECTOR = 0x1000,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  VT_ILLEGAL = 0xFFFF,
  VT_ILLEGALMASKED = 0x0FFF,
  VT_TYPEMASK = 0x0FFF,
};

// ---------------------------------------------------------------------------------------------
// SAFEARRAY. rgsabound is stored in reverse order of the bounds given to SafeArrayCreate:
// rgsabound[0] describes the last (slowest-varying) dimension, rgsabound[cDims - 1] the first.
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};

enum : USHORT {
  FADF_AUTO = 0x0001,
  FADF_STATIC = 0x0002,
  FADF_EMBEDDED = 0x0004,
  FADF_FIXEDSIZE = 0x0010,
  FADF_RECORD = 0x0020,
  FADF_HAVEIID = 0x0040,
  FADF_HAVEVARTYPE = 0x0080,
  FADF_BSTR = 0x0100,
  FADF_UNKNOWN = 0x0200,
  FADF_DISPATCH = 0x0400,
  FADF_VARIANT = 0x0800,
  FADF_RESERVED = 0xF008,
};

// ---------------------------------------------------------------------------------------------
// VARIANT: the type tag, three reserved words and a 16-byte value union; DECIMAL overlays the
// whole structure, its reserved word sharing the place of the tag.
struct VARIANT {
  union {
    struct {
      VARTYPE vt;
      WORD wReserved1;
      WORD wReserved2;
      WORD wReserved3;
      union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        DECIMAL* pdecVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        struct {
          void* pvRecord;
          IRecordInfo* pRecInfo;
        };
      };
    };
    DECIMAL decVal;
  };
};

using VARIANTARG = VARIANT;

#if defined(__x86_64__)
static_assert(sizeof(VARIANT) == 24, "VARIANT must keep its published 24-byte layout");
static_assert(sizeof(SAFEARRAY) == 32, "SAFEARRAY must keep its published layout");
#endif

// Locale identifiers that callers pass for the locale-taking functions (which ignore them).
constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Results of VarBstrCmp.
constexpr HRESULT VARCMP_LT = 0;
constexpr HRESULT VARCMP_EQ = 1;
constexpr HRESULT VARCMP_GT = 2;
constexpr HRESULT VARCMP_NULL = 3;

// Comparison flag of VarBstrCmp.
constexpr ULONG NORM_IGNORECASE = 0x00000001;

// Flags of VariantChangeType.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

// ---------------------------------------------------------------------------------------------
// BSTR functions.

// Copies a NUL-terminated string; null source gives null; null when out of memory.
BSTR SysAllocString(const OLECHAR* psz);
// Copies len characters (embedded NULs kept); null source gives len zero characters; null when
// len overflows the 4-byte byte count or memory runs out.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT len);
// Copies len bytes (odd counts allowed; two NULs follow); null source gives len zero bytes.
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
// Replaces *pbstr with a copy of psz (null psz gives null); FALSE when pbstr is null or memory
// runs out, *pbstr then unchanged. psz may point into *pbstr.
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
// Replaces *pbstr with len characters of psz (null psz: zero characters); FALSE on a null pbstr,
// an overflowing len or no memory, *pbstr then unchanged. psz may point into *pbstr.
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
// Characters in the string, embedded NULs counted, odd byte counts rounded down; 0 for null.
UINT SysStringLen(BSTR bstr);
// Bytes in the string without the terminator; 0 for null.
UINT SysStringByteLen(BSTR bstr);
// Frees a string; null is ignored.
void SysFreeString(BSTR bstr);
// Ordinal comparison by UTF-16 code unit (NORM_IGNORECASE folds ASCII letters); a null string
// equals an empty one. Returns VARCMP_LT, VARCMP_EQ or VARCMP_GT.
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags);

// UTF-8 text to a new BSTR; null gives null; malformed sequences become U+FFFD.
BSTR SysAllocStringUtf8(const char* utf8);
// UTF-8 text (embedded NULs kept) to a new BSTR; malformed sequences become U+FFFD.
BSTR SysAllocStringUtf8(std::string_view utf8);
// A BSTR as UTF-8 (all its characters, embedded NULs kept); null gives ""; unpaired surrogates
// become U+FFFD.
std::string BstrToUtf8(BSTR bstr);
// UTF-16 characters to a new BSTR (embedded NULs kept); null when out of memory.
BSTR SysAllocStringU16(std::u16string_view text);
// A BSTR's characters as a UTF-16 string; null gives "".
std::u16string BstrToU16(BSTR bstr);

// ---------------------------------------------------------------------------------------------
// VARIANT functions.

// Sets the type to VT_EMPTY; null is ignored.
void VariantInit(VARIANTARG* pvarg);
// Frees what the variant owns (string, interface reference, array; never a by-reference target)
// and sets VT_EMPTY. E_INVALIDARG for null, DISP_E_BADVARTYPE for an unknown type (left as is),
// DISP_E_ARRAYISLOCKED when its array is locked (left as is).
HRESULT VariantClear(VARIANTARG* pvarg);
// Clears dest and deep-copies src into it (strings and arrays duplicated, interfaces AddRef'd,
// by-reference values copied as pointers); src may lie inside what dest owns. src == dest does
// nothing. E_INVALIDARG for null, DISP_E_BADVARTYPE for an unknown type (dest untouched),
// E_OUTOFMEMORY (dest then VT_EMPTY).
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// As VariantCopy, but a VT_BYREF source is copied as the value it points to (one level;
// a VT_BYREF|VT_VARIANT source copies the referenced variant, which must not be a reference
// itself). A null reference gives E_INVALIDARG. src may alias dest.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src);
// Converts src to type vt into dest (dest may be src); dest is unchanged on failure.
// Among EMPTY, I1, UI1, I2, UI2, I4, UI4, INT, UINT, I8, UI8, R4, R8, BOOL and BSTR; ERROR only
// to and from the integer types; UNKNOWN and DISPATCH into each other by QueryInterface; arrays
// and every other type only to their own type; anything to EMPTY; by-reference sources as the
// value they refer to. Floating to integer rounds half to even; numbers to BOOL give
// VARIANT_TRUE for non-zero; BOOL true to unsigned types sets every bit; BOOL to BSTR gives
// "-1"/"0", or "True"/"False" with VARIANT_ALPHABOOL or VARIANT_LOCALBOOL; BSTR to BOOL takes
// "True"/"False"/"#TRUE#"/"#FALSE#" in any case, or a number. Number text: blanks around,
// an optional sign, digits with an optional '.' fraction and exponent. Out-of-range values give
// DISP_E_OVERFLOW, unparsable text and unsupported pairs DISP_E_TYPEMISMATCH, unknown types
// DISP_E_BADVARTYPE, null pointers (also a null reference) E_INVALIDARG.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);
// As VariantChangeType; the locale is ignored (text is always read and written in the
// invariant form: '.' decimal point, no grouping).
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags,
                            VARTYPE vt);

// ---------------------------------------------------------------------------------------------
// SAFEARRAY functions. Indexes in rgIndices follow the order of the bounds given to
// SafeArrayCreate: rgIndices[0] is the first dimension, which varies fastest in memory.

// New zero-filled array of vt elements; bounds[0] is the first dimension. Null for cDims 0,
// a null bounds, an element type that cannot be stored, a data size beyond 4 GiB - 1 bytes
// (element counts are multiplied without wrapping), an upper bound beyond the LONG range, or
// no memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound);
// New one-dimensional array; same refusals as SafeArrayCreate.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees the elements (strings, variants, interface references) and the array; null is
// ignored (S_OK); a locked array gives DISP_E_ARRAYISLOCKED and stays as it is.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// Takes one lock; E_INVALIDARG for null, E_UNEXPECTED when the lock count would overflow.
HRESULT SafeArrayLock(SAFEARRAY* psa);
// Drops one lock; E_INVALIDARG for null, E_UNEXPECTED when the array is not locked.
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Locks the array and hands out its data; E_INVALIDARG for a null array or output.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
// Undoes one SafeArrayAccessData; E_UNEXPECTED when the array is not locked.
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// Number of dimensions; 0 for null.
UINT SafeArrayGetDim(SAFEARRAY* psa);
// Bytes per element; 0 for null.
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
// Lower bound of dimension nDim (1 = first); DISP_E_BADINDEX when nDim is out of 1..cDims,
// E_INVALIDARG for null pointers.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
// Upper bound (lower bound + count - 1, so lLbound - 1 for an empty dimension); errors as
// SafeArrayGetLBound.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// Changes the count and lower bound of the last dimension, keeping the elements that remain,
// zero-filling new ones and freeing dropped ones. DISP_E_ARRAYISLOCKED when locked,
// E_INVALIDARG for null pointers, a fixed-size array or an overflowing size, E_OUTOFMEMORY.
HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew);
// Address of one element; DISP_E_BADINDEX for an index out of its bounds, E_INVALIDARG for
// null pointers or an array without data.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData);
// Copies one element into *pv (strings duplicated, variants deep-copied, interfaces AddRef'd).
// DISP_E_BADINDEX for an index out of bounds, E_INVALIDARG for null pointers, E_OUTOFMEMORY.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
// Stores one element: pv is the BSTR itself for string arrays and the interface pointer itself
// for interface arrays (both may be null), else the address of the value. The old element is
// freed. Allowed while the data is accessed. DISP_E_BADINDEX for an index out of bounds,
// E_INVALIDARG for null pointers, E_OUTOFMEMORY (the old element then stays).
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
// New array with the same type and bounds and deep-copied elements; a null source gives a null
// copy and S_OK; E_INVALIDARG for a null output, E_OUTOFMEMORY (*ppsaOut then null).
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// Element type of the array; E_INVALIDARG for null pointers or an array that records none.
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
