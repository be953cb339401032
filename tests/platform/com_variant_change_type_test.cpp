// VariantChangeType: a table of conversions (source, target type, expected value or error),
// then by-reference sources, aliasing, arrays, interfaces and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "com_counting_object.h"
#include "qovcom/oleauto.h"

namespace {

// {00020400-0000-0000-C000-000000000046}
constexpr IID kIID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A source value, built fresh for each case (strings are allocated) and cleared afterwards.
struct Source {
  // Field order is part of the contract, because the helpers below fill this struct by position:
  // {VT_R8, 0, 0, x} reaches d only while vt, i and u come before it. Make reads just the field
  // that suits vt.
  VARTYPE vt = VT_EMPTY;
  int64_t i = 0;
  // Carries VT_UI4 and VT_UI8 values, so that numbers above INT64_MAX such as UINT64_MAX survive.
  // The smaller unsigned types go through i.
  uint64_t u = 0;
  double d = 0;
  const char* text = nullptr;

  // The caller owns the result. For VT_BSTR this allocates a new string on each call, so each Make
  // has to be paired with a VariantClear, or with a conversion in place that replaces the string.
  VARIANT Make() const {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    // A type without a case here gets its tag and no payload. VT_EMPTY and VT_NULL need nothing
    // more, and it also lets the table build a source with an invalid tag such as 0x50.
    switch (vt) {
      case VT_I1: v.cVal = static_cast<CHAR>(i); break;
      case VT_UI1: v.bVal = static_cast<BYTE>(i); break;
      case VT_I2: v.iVal = static_cast<SHORT>(i); break;
      case VT_UI2: v.uiVal = static_cast<USHORT>(i); break;
      case VT_I4: v.lVal = static_cast<LONG>(i); break;
      case VT_UI4: v.ulVal = static_cast<ULONG>(u); break;
      case VT_INT: v.intVal = static_cast<INT>(i); break;
      case VT_I8: v.llVal = i; break;
      case VT_UI8: v.ullVal = u; break;
      case VT_ERROR: v.scode = static_cast<SCODE>(i); break;
      case VT_BOOL: v.boolVal = static_cast<VARIANT_BOOL>(i); break;
      case VT_R4: v.fltVal = static_cast<float>(d); break;
      case VT_R8: v.dblVal = d; break;
      case VT_CY: v.cyVal.int64 = i; break;
      case VT_DATE: v.date = d; break;
      case VT_BSTR: v.bstrVal = SysAllocStringUtf8(text); break;
      default: break;
    }
    return v;
  }
};

Source I1(int64_t x) { return {VT_I1, x}; }
Source UI1(int64_t x) { return {VT_UI1, x}; }
Source I2(int64_t x) { return {VT_I2, x}; }
Source I4(int64_t x) { return {VT_I4, x}; }
// The 0 fills i, so that x lands in u, which is the field Make reads for VT_UI4.
Source UI4(uint64_t x) { return {VT_UI4, 0, x}; }
Source I8(int64_t x) { return {VT_I8, x}; }
Source UI8(uint64_t x) { return {VT_UI8, 0, x}; }
Source Err(int64_t x) { return {VT_ERROR, x}; }
// A true VARIANT_BOOL is -1, all sixteen bits set, not 1. The rows that turn true into 255 or
// 65535 depend on this.
Source Bool(bool b) { return {VT_BOOL, b ? -1 : 0}; }
Source R4(double x) { return {VT_R4, 0, 0, x}; }
Source R8(double x) { return {VT_R8, 0, 0, x}; }
Source Str(const char* s) { return {VT_BSTR, 0, 0, 0, s}; }
Source Empty() { return {VT_EMPTY}; }
Source Null() { return {VT_NULL}; }
// Sets only the tag, for rows where the type alone decides the result, so the value does not
// matter.
Source Typed(VARTYPE vt) { return {vt}; }

// The expected outcome: a result code and, on success, the value read by the target type.
struct Expect {
  // As in Source, the helpers below fill these fields by position. A default Expect, written {} in
  // the table, means success with no value to compare beyond the type tag.
  HRESULT hr = S_OK;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  const char* text = nullptr;
};

// Int fills i and Uns fills u, and the choice has to match the field CheckValue reads for the
// target type. VT_UI1 and VT_UI2 are compared with i, but VT_UI4, VT_UINT and VT_UI8 with u.
// Int(7) for a VT_UI4 target would therefore be compared as 0.
Expect Int(int64_t x) { return {S_OK, x}; }
Expect Uns(uint64_t x) { return {S_OK, 0, x}; }
Expect Real(double x) { return {S_OK, 0, 0, x}; }
Expect Text(const char* s) { return {S_OK, 0, 0, 0, s}; }
Expect Fails(HRESULT hr) { return {hr}; }
// These two constants are copied into kCases, so they have to stay above it: objects at namespace
// scope in one source file are initialized in the order of their definitions.
const Expect kOverflow = Fails(DISP_E_OVERFLOW);
const Expect kMismatch = Fails(DISP_E_TYPEMISMATCH);

// One row of the table. The label goes into the trace, so that a failure names its row.
struct Case {
  const char* label;
  Source source;
  VARTYPE target;
  Expect expect;
  // Last and defaulted, so that rows can leave it out. Only the two VARIANT_ALPHABOOL rows set it,
  // to get "True" instead of "-1".
  USHORT flags = 0;
};

// Compares the union member that belongs to the target type. The target has to be the type that
// was asked for, since it selects both the member of the variant and the field of the expectation.
void CheckValue(const VARIANT& v, VARTYPE target, const Expect& e) {
  // Reading a union member under the wrong tag would give a meaningless value, so a mismatch stops
  // here. A fatal assertion in a helper leaves only the helper; the calling test goes on to its
  // next row.
  ASSERT_EQ(v.vt, target);
  switch (target) {
    // The cast makes the comparison signed even where plain char is unsigned. Without it -128
    // could read as 128 on such a platform.
    case VT_I1: EXPECT_EQ(static_cast<int8_t>(v.cVal), e.i); break;
    case VT_UI1: EXPECT_EQ(v.bVal, e.i); break;
    case VT_I2: EXPECT_EQ(v.iVal, e.i); break;
    case VT_UI2: EXPECT_EQ(v.uiVal, e.i); break;
    case VT_I4: EXPECT_EQ(v.lVal, e.i); break;
    case VT_INT: EXPECT_EQ(v.intVal, e.i); break;
    case VT_ERROR: EXPECT_EQ(v.scode, e.i); break;
    case VT_BOOL: EXPECT_EQ(v.boolVal, e.i); break;
    case VT_I8: EXPECT_EQ(v.llVal, e.i); break;
    case VT_UI4: EXPECT_EQ(v.ulVal, e.u); break;
    case VT_UINT: EXPECT_EQ(v.uintVal, e.u); break;
    case VT_UI8: EXPECT_EQ(v.ullVal, e.u); break;
    // The expected double is narrowed first, because 0.1 as a float and 0.1 as a double are
    // different numbers and would never compare equal.
    case VT_R4: EXPECT_EQ(v.fltVal, static_cast<float>(e.d)); break;
    case VT_R8: EXPECT_EQ(v.dblVal, e.d); break;
    case VT_BSTR: EXPECT_EQ(BstrToUtf8(v.bstrVal), e.text); break;
    // VT_EMPTY and VT_NULL carry no value, so for them the tag check above is the whole test.
    default: break;
  }
}

// Defined ahead of the table for the same reason as kOverflow: the NaN row copies its value during
// initialization.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const Case kCases[] = {
    // Numbers to VARIANT_BOOL: any non-zero value is true (-1).
    {"I4 5 to BOOL", I4(5), VT_BOOL, Int(-1)},
    {"I4 1 to BOOL", I4(1), VT_BOOL, Int(-1)},
    {"I4 -7 to BOOL", I4(-7), VT_BOOL, Int(-1)},
    {"I4 0 to BOOL", I4(0), VT_BOOL, Int(0)},
    {"R8 0.5 to BOOL", R8(0.5), VT_BOOL, Int(-1)},
    {"R8 0 to BOOL", R8(0.0), VT_BOOL, Int(0)},
    {"UI8 big to BOOL", UI8(1ull << 63), VT_BOOL, Int(-1)},
    // VARIANT_BOOL to numbers: true is -1, or all bits set in unsigned types.
    {"BOOL true to I4", Bool(true), VT_I4, Int(-1)},
    {"BOOL true to UI1", Bool(true), VT_UI1, Int(255)},
    {"BOOL true to UI2", Bool(true), VT_UI2, Int(65535)},
    {"BOOL true to UI4", Bool(true), VT_UI4, Uns(0xFFFFFFFFu)},
    {"BOOL true to R8", Bool(true), VT_R8, Real(-1.0)},
    {"BOOL false to I2", Bool(false), VT_I2, Int(0)},
    // Text to numbers.
    {"digits to I4", Str("123"), VT_I4, Int(123)},
    {"spaces and sign", Str("  -42 "), VT_I4, Int(-42)},
    {"plus sign", Str("+7"), VT_I2, Int(7)},
    {"tab around", Str("\t9\t"), VT_UI1, Int(9)},
    {"fraction rounds to even down", Str("2.5"), VT_I4, Int(2)},
    {"fraction rounds to even up", Str("3.5"), VT_I4, Int(4)},
    {"negative fraction", Str("-2.5"), VT_I4, Int(-2)},
    {"fraction over half", Str("2.5000001"), VT_I4, Int(3)},
    {"exponent to integer", Str("1e3"), VT_I4, Int(1000)},
    {"I4 max", Str("2147483647"), VT_I4, Int(INT32_MAX)},
    {"I4 min", Str("-2147483648"), VT_I4, Int(INT32_MIN)},
    {"I4 overflow", Str("2147483648"), VT_I4, kOverflow},
    {"UI1 overflow", Str("256"), VT_UI1, kOverflow},
    {"negative to UI4", Str("-1"), VT_UI4, kOverflow},
    {"I8 exact", Str("-9223372036854775808"), VT_I8, Int(INT64_MIN)},
    {"UI8 exact", Str("18446744073709551615"), VT_UI8, Uns(UINT64_MAX)},
    {"beyond 64 bits to I8", Str("99999999999999999999"), VT_I8, kOverflow},
    {"beyond 64 bits to R8", Str("99999999999999999999"), VT_R8, Real(1e20)},
    {"decimal to R8", Str("1.25"), VT_R8, Real(1.25)},
    {"leading point", Str(" .5"), VT_R8, Real(0.5)},
    {"trailing point", Str("5."), VT_R8, Real(5.0)},
    {"negative exponent", Str("-2.5E-3"), VT_R8, Real(-0.0025)},
    {"to R4", Str("0.1"), VT_R4, Real(0.1)},
    {"R8 overflow", Str("1e400"), VT_R8, kOverflow},
    {"R8 underflow is zero", Str("1e-400"), VT_R8, Real(0.0)},
    {"R4 overflow", Str("1e39"), VT_R4, kOverflow},
    {"letters", Str("abc"), VT_I4, kMismatch},
    {"empty text", Str(""), VT_I4, kMismatch},
    {"only spaces", Str("   "), VT_R8, kMismatch},
    {"trailing garbage", Str("12abc"), VT_I4, kMismatch},
    {"inner space", Str("1 2"), VT_I4, kMismatch},
    {"grouping", Str("1,000"), VT_I4, kMismatch},
    {"bare sign", Str("-"), VT_I4, kMismatch},
    {"bare exponent", Str("1e"), VT_R8, kMismatch},
    {"infinity word", Str("inf"), VT_R8, kMismatch},
    {"hex", Str("0x10"), VT_I4, kMismatch},
    {"non-ASCII digit", Str("\xD9\xA3"), VT_I4, kMismatch},
    // Text to VARIANT_BOOL.
    {"True", Str("True"), VT_BOOL, Int(-1)},
    {"false any case", Str(" fALSE "), VT_BOOL, Int(0)},
    {"#TRUE#", Str("#TRUE#"), VT_BOOL, Int(-1)},
    {"#False#", Str("#False#"), VT_BOOL, Int(0)},
    {"number text true", Str("2"), VT_BOOL, Int(-1)},
    {"number text false", Str("0.0"), VT_BOOL, Int(0)},
    {"yes is no boolean", Str("yes"), VT_BOOL, kMismatch},
    {"True is no number", Str("True"), VT_I4, kMismatch},
    // Numbers to text.
    {"I4 to text", I4(-123), VT_BSTR, Text("-123")},
    {"I1 to text", I1(-5), VT_BSTR, Text("-5")},
    {"UI1 to text", UI1(200), VT_BSTR, Text("200")},
    {"UI4 to text", UI4(4000000000u), VT_BSTR, Text("4000000000")},
    {"I8 min to text", I8(INT64_MIN), VT_BSTR, Text("-9223372036854775808")},
    {"UI8 max to text", UI8(UINT64_MAX), VT_BSTR, Text("18446744073709551615")},
    {"R8 fraction", R8(1.5), VT_BSTR, Text("1.5")},
    {"R8 tenth", R8(0.1), VT_BSTR, Text("0.1")},
    {"R8 integral", R8(100000.0), VT_BSTR, Text("100000")},
    {"R8 large", R8(1e20), VT_BSTR, Text("1E+20")},
    {"R8 small", R8(1e-5), VT_BSTR, Text("1E-05")},
    {"R8 fifteen digits", R8(123456789012345678.0), VT_BSTR, Text("1.23456789012346E+17")},
    {"R8 negative zero", R8(-0.0), VT_BSTR, Text("0")},
    {"R4 tenth", R4(0.1), VT_BSTR, Text("0.1")},
    {"R4 seven digits", R4(1.0 / 3.0), VT_BSTR, Text("0.3333333")},
    {"BOOL true to text", Bool(true), VT_BSTR, Text("-1")},
    {"BOOL false to text", Bool(false), VT_BSTR, Text("0")},
    {"BOOL true alpha", Bool(true), VT_BSTR, Text("True"), VARIANT_ALPHABOOL},
    {"BOOL false alpha", Bool(false), VT_BSTR, Text("False"), VARIANT_ALPHABOOL},
    // Floating to integer rounds half to even; results out of range overflow.
    {"R8 2.5", R8(2.5), VT_I4, Int(2)},
    {"R8 3.5", R8(3.5), VT_I4, Int(4)},
    {"R8 -2.5", R8(-2.5), VT_I4, Int(-2)},
    {"R8 -3.5", R8(-3.5), VT_I4, Int(-4)},
    {"R8 2.4999", R8(2.4999), VT_I4, Int(2)},
    {"R8 0.5", R8(0.5), VT_UI1, Int(0)},
    {"R8 1.5", R8(1.5), VT_UI1, Int(2)},
    {"R8 -0.4 to unsigned", R8(-0.4), VT_UI4, Uns(0)},
    {"R8 -0.6 to unsigned", R8(-0.6), VT_UI4, kOverflow},
    {"R8 below I4 max", R8(2147483647.4), VT_I4, Int(INT32_MAX)},
    {"R8 rounds past I4 max", R8(2147483647.5), VT_I4, kOverflow},
    {"R8 I4 min half", R8(-2147483648.5), VT_I4, Int(INT32_MIN)},
    {"R8 NaN", R8(kNaN), VT_I4, kOverflow},
    {"R8 huge to I8", R8(1e19), VT_I8, kOverflow},
    {"R8 huge to UI8", R8(1e19), VT_UI8, Uns(10000000000000000000ull)},
    {"R4 2.5 to I2", R4(2.5), VT_I2, Int(2)},
    {"R8 to R4", R8(3.0), VT_R4, Real(3.0)},
    {"R8 too big for R4", R8(1e39), VT_R4, kOverflow},
    // Integer ranges.
    {"I4 255 to UI1", I4(255), VT_UI1, Int(255)},
    {"I4 256 to UI1", I4(256), VT_UI1, kOverflow},
    {"I4 -1 to UI1", I4(-1), VT_UI1, kOverflow},
    {"I4 32767 to I2", I4(32767), VT_I2, Int(32767)},
    {"I4 32768 to I2", I4(32768), VT_I2, kOverflow},
    {"I4 -32769 to I2", I4(-32769), VT_I2, kOverflow},
    {"I4 -128 to I1", I4(-128), VT_I1, Int(-128)},
    {"I4 128 to I1", I4(128), VT_I1, kOverflow},
    {"UI4 max to I4", UI4(0xFFFFFFFFu), VT_I4, kOverflow},
    {"UI4 max to I8", UI4(0xFFFFFFFFu), VT_I8, Int(0xFFFFFFFFll)},
    {"I4 -1 to UI4", I4(-1), VT_UI4, kOverflow},
    {"I4 to UINT", I4(7), VT_UINT, Uns(7)},
    {"I2 to INT", I2(-300), VT_INT, Int(-300)},
    {"UI8 max to I8", UI8(UINT64_MAX), VT_I8, kOverflow},
    {"I8 -1 to UI8", I8(-1), VT_UI8, kOverflow},
    {"I8 to I4", I8(1ll << 40), VT_I4, kOverflow},
    {"I4 to R8", I4(-9), VT_R8, Real(-9.0)},
    {"UI8 to R8", UI8(1ull << 63), VT_R8, Real(9223372036854775808.0)},
    // Empty and null.
    {"EMPTY to I4", Empty(), VT_I4, Int(0)},
    {"EMPTY to R8", Empty(), VT_R8, Real(0.0)},
    {"EMPTY to BOOL", Empty(), VT_BOOL, Int(0)},
    {"EMPTY to text", Empty(), VT_BSTR, Text("")},
    {"NULL to I4", Null(), VT_I4, kMismatch},
    {"NULL to text", Null(), VT_BSTR, kMismatch},
    {"I4 to NULL", I4(1), VT_NULL, kMismatch},
    // Error codes convert among themselves and the integer types only.
    {"I4 to ERROR", I4(5), VT_ERROR, Int(5)},
    {"ERROR to I4", Err(static_cast<int32_t>(0x80020005)), VT_I4,
     Int(static_cast<int32_t>(0x80020005))},
    {"ERROR to text", Err(1), VT_BSTR, kMismatch},
    {"text to ERROR", Str("1"), VT_ERROR, kMismatch},
    {"BOOL to ERROR", Bool(true), VT_ERROR, kMismatch},
    {"R8 to ERROR", R8(1.0), VT_ERROR, kMismatch},
    // Types outside the supported set.
    {"CY to I4", Typed(VT_CY), VT_I4, kMismatch},
    {"R8 to DATE", R8(1.0), VT_DATE, kMismatch},
    {"DATE to text", Typed(VT_DATE), VT_BSTR, kMismatch},
    {"I4 to DECIMAL", I4(1), VT_DECIMAL, kMismatch},
    {"I4 to reference", I4(1), VT_BYREF | VT_I4, kMismatch},
    {"I4 to array", I4(1), VT_ARRAY | VT_I4, kMismatch},
    {"bad target", I4(1), 15, Fails(DISP_E_BADVARTYPE)},
    {"bad target flags", I4(1), VT_VECTOR | VT_I4, Fails(DISP_E_BADVARTYPE)},
    {"bad source", Typed(0x50), VT_I4, Fails(DISP_E_BADVARTYPE)},
    // Same type, and any type to EMPTY.
    {"text to text", Str("same"), VT_BSTR, Text("same")},
    {"I4 to EMPTY", I4(3), VT_EMPTY, {}},
    {"text to EMPTY", Str("gone"), VT_EMPTY, {}},
    {"NULL to NULL", Null(), VT_NULL, {}},
};

// Converts into a separate, empty destination and goes on after a failing row, so that one run
// reports all rows that disagree.
TEST(VariantChangeType, ConvertsByTheTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    VARIANT source = c.source.Make();
    // Starting from VT_EMPTY gives the failure branch below a known state to look for.
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = VariantChangeType(&result, &source, c.flags, c.target);
    EXPECT_EQ(hr, c.expect.hr);
    // Both codes have to be successes before the values are compared. If a row expects an error
    // but the call succeeds, its Expect holds only default values, and comparing them would mean
    // nothing.
    if (SUCCEEDED(hr) && SUCCEEDED(c.expect.hr)) {
      CheckValue(result, c.target, c.expect);
    } else {
      EXPECT_EQ(result.vt, VT_EMPTY);  // a failed conversion leaves the destination alone
    }
    // Source and result own separate strings, so both are cleared. Clearing an empty result after
    // a failed conversion does no harm.
    VariantClear(&result);
    VariantClear(&source);
  }
}

// Runs the successful rows with one variant as both source and destination. Text and numbers share
// the same union storage, so converting "123" to VT_I4 writes lVal over the bstrVal pointer; the
// text has to be read before that happens.
TEST(VariantChangeType, ConvertsInPlace) {
  // The key-value path of the extra parameters: a local converted into itself.
  for (const Case& c : kCases) {
    // After a failure the variant still holds its source, which CheckValue cannot express.
    // FailureLeavesTheDestinationUnchanged covers that case.
    if (FAILED(c.expect.hr)) continue;
    SCOPED_TRACE(c.label);
    VARIANT v = c.source.Make();
    // Unlike in the table test, a wrong result code here ends the whole test, so later rows are
    // not tried.
    ASSERT_EQ(VariantChangeType(&v, &v, c.flags, c.target), S_OK);
    CheckValue(v, c.target, c.expect);
    VariantClear(&v);
  }
}

// A conversion has to succeed completely before the old destination is freed. Checked with a
// destination that already owns a string, and then with source and destination the same.
TEST(VariantChangeType, FailureLeavesTheDestinationUnchanged) {
  VARIANT dest;
  VariantInit(&dest);
  dest.vt = VT_BSTR;
  dest.bstrVal = SysAllocString(u"previous");
  VARIANT source = Str("not a number").Make();
  EXPECT_EQ(VariantChangeType(&dest, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
  // The tag is asserted before bstrVal is read, since under another tag the union would not hold a
  // string pointer.
  ASSERT_EQ(dest.vt, VT_BSTR);
  EXPECT_EQ(BstrToUtf8(dest.bstrVal), "previous");
  // In place as well: the source keeps its text.
  EXPECT_EQ(VariantChangeType(&source, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(source.vt, VT_BSTR);
  EXPECT_EQ(BstrToUtf8(source.bstrVal), "not a number");
  VariantClear(&source);
  VariantClear(&dest);
}

// References are followed before the conversion, and what they point to stays with its owner. The
// variant ref only borrows its targets, so it is reused with new tags and never cleared.
TEST(VariantChangeType, DereferencesReferenceSources) {
  LONG number = 42;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &number;
  VARIANT out;
  VariantInit(&out);
  // Two steps in one call: the reference yields the VT_I4 value 42, which is then formatted as
  // text.
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(BstrToUtf8(out.bstrVal), "42");

  BSTR text = SysAllocString(u" 17 ");
  ref.vt = VT_BYREF | VT_BSTR;
  ref.pbstrVal = &text;
  // At this point out still owns the string "42" from the call above, so this also covers
  // replacing an owned value.
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 17);
  EXPECT_EQ(BstrToUtf8(text), " 17 ");  // the referenced string stays the caller's

  // Same type through a reference gives the value, not the reference.
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
  ASSERT_EQ(out.vt, VT_BSTR);
  // A different pointer shows that the string was copied. If out shared it, VariantClear(&out) and
  // SysFreeString(text) at the end would free the same string twice.
  EXPECT_NE(out.bstrVal, text);

  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_R8;
  inner.dblVal = 2.5;
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &inner;
  // Follows the reference to a whole VARIANT and then converts its VT_R8 value. 2.5 becomes 2
  // because halves round to the even neighbour.
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I2), S_OK);
  EXPECT_EQ(out.iVal, 2);

  VariantClear(&out);
  SysFreeString(text);
}

// An array converts to its own type by copying and to nothing else. Conversion element by element
// is not offered, even from VT_I4 to VT_R8, which works for single values.
TEST(VariantChangeType, ArraysConvertOnlyToTheirOwnType) {
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_ARRAY | VT_I4;
  source.parray = SafeArrayCreateVector(VT_I4, 0, 3);
  // Writes to the last of three elements through the raw data pointer. Finding 77 in the copy
  // later shows that the data was copied through to the end.
  static_cast<LONG*>(source.parray->pvData)[2] = 77;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &source, 0, VT_ARRAY | VT_I4), S_OK);
  // Fatal, because both variants are cleared later and a shared array would then be destroyed
  // twice.
  ASSERT_NE(out.parray, source.parray);
  EXPECT_EQ(static_cast<LONG*>(out.parray->pvData)[2], 77);
  VariantClear(&out);
  EXPECT_EQ(VariantChangeType(&out, &source, 0, VT_ARRAY | VT_R8), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&out, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&out, &source, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  VariantClear(&source);
}

// VT_UNKNOWN becomes VT_DISPATCH only if the object answers QueryInterface for IDispatch. The
// first object is constructed with that identifier, the second without it.
TEST(VariantChangeType, InterfacesConvertThroughQueryInterface) {
  CountingObject dispatchable({kIID_IDispatch});
  CountingObject plain;
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_UNKNOWN;
  // The pointer is stored without AddRef, so source owns no reference and is deliberately not
  // cleared. Clearing it would release a reference that was never taken.
  source.punkVal = &dispatchable;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &source, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(out.vt, VT_DISPATCH);
  // The count goes from 1 to 2, because the result holds a reference of its own. VariantClear
  // gives it back below.
  EXPECT_EQ(dispatchable.refs(), 2u);
  VariantClear(&out);
  EXPECT_EQ(dispatchable.refs(), 1u);

  source.punkVal = &plain;
  // An object that lacks the interface is reported as a type mismatch, the same code as for a
  // conversion that does not exist.
  EXPECT_EQ(VariantChangeType(&out, &source, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&out, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
  // The refused conversions must not leave a reference behind.
  EXPECT_EQ(plain.refs(), 1u);
}

TEST(VariantChangeType, RefusesNullPointers) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(VariantChangeType(nullptr, &v, 0, VT_I4), E_INVALIDARG);
  EXPECT_EQ(VariantChangeType(&v, nullptr, 0, VT_I4), E_INVALIDARG);
  EXPECT_EQ(VariantChangeTypeEx(&v, nullptr, LOCALE_USER_DEFAULT, 0, VT_I4), E_INVALIDARG);
  VARIANT nullRef;
  VariantInit(&nullRef);
  nullRef.vt = VT_BYREF | VT_I4;
  nullRef.plVal = nullptr;
  // A reference variant with a null target is a bad argument, not a type mismatch, although the
  // variant itself is present and its tag is valid.
  EXPECT_EQ(VariantChangeType(&v, &nullRef, 0, VT_I4), E_INVALIDARG);
  // None of the refused calls above may have written to v, which served as their destination.
  EXPECT_EQ(v.vt, VT_EMPTY);
}

}  // namespace
