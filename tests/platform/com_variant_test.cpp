// VARIANT layout, clearing, deep copies and dereferencing copies, and ComPtr reference balance.
#include <gtest/gtest.h>

#include <cstddef>

#include "com_counting_object.h"
#include "qovcom/com_ptr.h"
#include "qovcom/oleauto.h"

namespace {

// Returns a variant that owns a newly allocated string, so the caller has to pass it to
// VariantClear.
VARIANT MakeBstr(const char* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringUtf8(text);
  return v;
}

// These numbers hold for 64-bit pointers. A VARIANT is an 8-byte header followed by a 16-byte
// union, whose record case holds two pointers; this puts pRecInfo at 8 + 8 = 16. decVal sits at 0
// because a DECIMAL overlays the header too, leaving room for vt in its first two bytes. In
// SAFEARRAY the fields before pvData take 12 bytes, padded to 16 for pointer alignment.
TEST(Variant, KeepsThePublishedLayout) {
  EXPECT_EQ(sizeof(VARIANT), 24u);
  EXPECT_EQ(offsetof(VARIANT, vt), 0u);
  EXPECT_EQ(offsetof(VARIANT, lVal), 8u);
  EXPECT_EQ(offsetof(VARIANT, bstrVal), 8u);
  EXPECT_EQ(offsetof(VARIANT, pRecInfo), 16u);
  EXPECT_EQ(offsetof(VARIANT, decVal), 0u);
  EXPECT_EQ(sizeof(SAFEARRAY), 32u);
  EXPECT_EQ(offsetof(SAFEARRAY, pvData), 16u);
  EXPECT_EQ(offsetof(SAFEARRAY, rgsabound), 24u);
}

TEST(Variant, ClearFreesWhatTheVariantOwns) {
  CountingObject object;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = &object;
  // Gives the variant a reference of its own, for a count of 2. VariantClear releases exactly that
  // one and leaves the object's initial reference.
  object.AddRef();
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(object.refs(), 1u);

  v = MakeBstr("freed by VariantClear");
  EXPECT_EQ(VariantClear(&v), S_OK);

  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  LONG index = 1;
  BSTR text = SysAllocString(u"element");
  // The array stores its own copy of the string, so the local one is freed right after. Element 0
  // stays null, which means that the clear below also meets an unset string.
  ASSERT_EQ(SafeArrayPutElement(v.parray, &index, text), S_OK);
  SysFreeString(text);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

// A VT_BYREF variant does not own what it points to, so clearing it resets the variant only. The
// caller still has to free the string.
TEST(Variant, ClearLeavesByReferenceTargetsAlone) {
  BSTR target = SysAllocString(u"owned by the caller");
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_BSTR;
  v.pbstrVal = &target;
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(BstrToUtf8(target), "owned by the caller");
  SysFreeString(target);
}

// VT_VARIANT is valid only together with VT_BYREF or VT_ARRAY, and VT_EMPTY cannot be a reference.
// A refused clear keeps the old tag, so the caller can still see what the variant held.
TEST(Variant, ClearRefusesBadTypesAndLockedArrays) {
  const VARTYPE badTypes[] = {15, VT_VARIANT, VT_EMPTY | VT_BYREF, VT_VECTOR | VT_I4, 0x7F,
                              VT_RECORD};
  for (VARTYPE vt : badTypes) {
    SCOPED_TRACE(vt);
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    EXPECT_EQ(v.vt, vt);
  }
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);

  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_I4;
  v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
  void* data = nullptr;
  // Accessing the data takes a lock on the array, which has to block its destruction while the raw
  // pointer is in use. The refused clear must leave the array whole, because the second clear,
  // after the unlock, has to free it.
  ASSERT_EQ(SafeArrayAccessData(v.parray, &data), S_OK);
  EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
  ASSERT_EQ(SafeArrayUnaccessData(v.parray), S_OK);
  EXPECT_EQ(VariantClear(&v), S_OK);
}

TEST(Variant, CopyIsDeep) {
  VARIANT source = MakeBstr("text");
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  ASSERT_EQ(copy.vt, VT_BSTR);
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  EXPECT_EQ(BstrToUtf8(copy.bstrVal), "text");

  // Copying over a BSTR frees it; copying an interface takes a reference.
  CountingObject object;
  VARIANT unknown;
  VariantInit(&unknown);
  unknown.vt = VT_UNKNOWN;
  unknown.punkVal = &object;
  // The destination frees "text" and takes a second reference to the object. unknown itself only
  // borrows the pointer, so it is never cleared.
  ASSERT_EQ(VariantCopy(&copy, &unknown), S_OK);
  EXPECT_EQ(object.refs(), 2u);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(object.refs(), 1u);

  // Self-copy changes nothing.
  EXPECT_EQ(VariantCopy(&source, &source), S_OK);
  // A copy that cleared its destination first would have freed the very text it was about to read.
  EXPECT_EQ(BstrToUtf8(source.bstrVal), "text");
  VariantClear(&source);
}

TEST(Variant, CopyDuplicatesArraysAndKeepsOddByteStrings) {
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_ARRAY | VT_UI1;
  source.parray = SafeArrayCreateVector(VT_UI1, 0, 4);
  static_cast<BYTE*>(source.parray->pvData)[3] = 0x5A;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  ASSERT_NE(copy.parray, source.parray);
  EXPECT_EQ(static_cast<BYTE*>(copy.parray->pvData)[3], 0x5A);
  VariantClear(&copy);
  VariantClear(&source);

  // Both variants are VT_EMPTY again after the clears above, so they can be refilled without
  // losing anything.
  source.vt = VT_BSTR;
  // A BSTR records its length in bytes. Three bytes are one and a half UTF-16 units, so a copy
  // that counted whole characters would keep only two of them.
  source.bstrVal = SysAllocStringByteLen("xyz", 3);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(SysStringByteLen(copy.bstrVal), 3u);
  VariantClear(&copy);
  VariantClear(&source);
}

TEST(Variant, CopyMayTakeItsSourceFromInsideTheDestination) {
  // The destination owns a VARIANT array; the source is one of its elements.
  VARIANT dest;
  VariantInit(&dest);
  dest.vt = VT_ARRAY | VT_VARIANT;
  dest.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT element = MakeBstr("inner");
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(dest.parray, &index, &element), S_OK);
  // The array holds its own copy of the element by now, so this string can go.
  VariantClear(&element);
  const VARIANT* inner = static_cast<VARIANT*>(dest.parray->pvData);
  // Clearing dest destroys the array that inner points into, so the copy has to be complete before
  // the old contents are released. After this call inner no longer points to a live variant.
  ASSERT_EQ(VariantCopy(&dest, inner), S_OK);
  ASSERT_EQ(dest.vt, VT_BSTR);
  EXPECT_EQ(BstrToUtf8(dest.bstrVal), "inner");
  VariantClear(&dest);
}

TEST(Variant, CopyRefusesBadInput) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(VariantCopy(nullptr, &v), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(&v, nullptr), E_INVALIDARG);
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = 0x55;
  VARIANT dest = MakeBstr("kept");
  // The source type has to be checked before the destination is cleared, or "kept" would be lost
  // to a copy that never happens.
  EXPECT_EQ(VariantCopy(&dest, &bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(BstrToUtf8(dest.bstrVal), "kept");
  VariantClear(&dest);
}

// VariantCopyInd follows the reference and gives out a value of its own. The same out is reused
// for each step, so each call also has to release the previous result.
TEST(Variant, CopyIndDereferences) {
  LONG number = 42;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &number;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 42);

  BSTR text = SysAllocString(u"by reference");
  ref.vt = VT_BYREF | VT_BSTR;
  ref.pbstrVal = &text;
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  ASSERT_EQ(out.vt, VT_BSTR);
  EXPECT_NE(out.bstrVal, text);
  EXPECT_EQ(BstrToUtf8(out.bstrVal), "by reference");

  VARIANT referenced = MakeBstr("inside a variant");
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &referenced;
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  EXPECT_EQ(BstrToUtf8(out.bstrVal), "inside a variant");

  // Aliased: the reference is replaced by the value in place.
  ASSERT_EQ(VariantCopyInd(&ref, &ref), S_OK);
  ASSERT_EQ(ref.vt, VT_BSTR);
  EXPECT_NE(ref.bstrVal, referenced.bstrVal);

  // A null reference is refused.
  VARIANT nullRef;
  VariantInit(&nullRef);
  nullRef.vt = VT_BYREF | VT_I4;
  nullRef.plVal = nullptr;
  EXPECT_EQ(VariantCopyInd(&out, &nullRef), E_INVALIDARG);

  VariantClear(&ref);
  VariantClear(&referenced);
  VariantClear(&out);
  SysFreeString(text);
}

// Follows one object's count through each way of passing a ComPtr on. The object starts at 1 and
// has to be back at 1 once the inner block has destroyed all the pointers.
TEST(ComPtr, BalancesReferences) {
  CountingObject object;
  {
    ComPtr<IUnknown> first(&object);
    EXPECT_EQ(object.refs(), 2u);
    ComPtr<IUnknown> copy = first;
    EXPECT_EQ(object.refs(), 3u);
    // Moving hands over the reference instead of adding one, so the count stays at 3 and copy is
    // left empty.
    ComPtr<IUnknown> moved = std::move(copy);
    EXPECT_EQ(object.refs(), 3u);
    EXPECT_FALSE(copy);
    ComPtr<IUnknown> queried;
    ASSERT_EQ(first.As(IID_IUnknown, &queried), S_OK);
    EXPECT_EQ(object.refs(), 4u);
    IUnknown* raw = nullptr;
    ASSERT_EQ(queried.CopyTo(&raw), S_OK);
    EXPECT_EQ(object.refs(), 5u);
    queried.Attach(raw);  // releases the reference it held, adopts raw's
    EXPECT_EQ(object.refs(), 4u);
    // Detach gives up the pointer without releasing it, so the count stays at 4 and the reference
    // now belongs to the caller. The explicit Release below takes it to 3, and resetting first
    // takes it to 2; queried holds the one beyond the object's own.
    IUnknown* detached = moved.Detach();
    EXPECT_EQ(object.refs(), 4u);
    detached->Release();
    first = nullptr;
    EXPECT_EQ(object.refs(), 2u);
    ComPtr<IUnknown> none;
    EXPECT_EQ(none.As(IID_IUnknown, &queried), E_POINTER);
    EXPECT_EQ(first.CopyTo(nullptr), E_POINTER);
  }
  EXPECT_EQ(object.refs(), 1u);
}

}  // namespace
