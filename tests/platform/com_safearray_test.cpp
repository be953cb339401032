// SAFEARRAY: creation limits, bounds, element addressing in several dimensions, index errors,
// redimensioning, locking, element ownership and copies.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "com_counting_object.h"
#include "qovcom/oleauto.h"

namespace {

// A frame array as the media components make it: bytes per pixel, width, height.
SAFEARRAY* MakeFrameArray(ULONG bytesPerPixel, ULONG width, ULONG height) {
  // Each bound is a count and a lower bound. The first dimension varies fastest in memory, so the
  // bytes of one pixel lie next to each other, then the pixels of a row, then the rows.
  const SAFEARRAYBOUND bounds[3] = {{bytesPerPixel, 0}, {width, 0}, {height, 0}};
  return SafeArrayCreate(VT_UI1, 3, bounds);
}

TEST(SafeArray, FrameArrayAddressesFirstDimensionFastest) {
  SAFEARRAY* frame = MakeFrameArray(4, 3, 2);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(SafeArrayGetDim(frame), 3u);
  EXPECT_EQ(SafeArrayGetElemsize(frame), 1u);
  // Bounds are stored last dimension first.
  EXPECT_EQ(frame->rgsabound[0].cElements, 2u);
  EXPECT_EQ(frame->rgsabound[2].cElements, 4u);
  // Upper bounds are inclusive, so the counts 4, 3 and 2 give 3, 2 and 1. Dimensions are numbered
  // from 1 in the calls.
  const LONG expectedUpper[] = {3, 2, 1};
  for (UINT dim = 1; dim <= 3; ++dim) {
    LONG lower = -1, upper = -1;
    ASSERT_EQ(SafeArrayGetLBound(frame, dim, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(frame, dim, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, expectedUpper[dim - 1]);
  }
  for (LONG y = 0; y < 2; ++y) {
    for (LONG x = 0; x < 3; ++x) {
      for (LONG c = 0; c < 4; ++c) {
        const LONG index[3] = {c, x, y};
        // Each value spells out its own index, so a misplaced element is recognisable. The largest
        // is 100 + 20 + 3 = 123, which fits a byte.
        BYTE value = static_cast<BYTE>(100 * y + 10 * x + c);
        ASSERT_EQ(SafeArrayPutElement(frame, index, &value), S_OK);
      }
    }
  }
  BYTE* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(frame, reinterpret_cast<void**>(&data)), S_OK);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // The expected offset is worked out by hand: {3, 2, 1} lies at 3 + 4 * (2 + 3 * 1) = 23, the
      // last of the 24 bytes.
      for (int c = 0; c < 4; ++c) EXPECT_EQ(data[c + 4 * (x + 3 * y)], 100 * y + 10 * x + c);
    }
  }
  // Accessing the data locked the array; without this call the destroy at the end would be
  // refused.
  ASSERT_EQ(SafeArrayUnaccessData(frame), S_OK);
  const LONG last[3] = {3, 2, 1};
  BYTE read = 0;
  ASSERT_EQ(SafeArrayGetElement(frame, last, &read), S_OK);
  EXPECT_EQ(read, 123);
  EXPECT_EQ(SafeArrayDestroy(frame), S_OK);
}

TEST(SafeArray, IndexesOutsideTheBoundsAreRefused) {
  SAFEARRAY* frame = MakeFrameArray(4, 3, 2);
  // Each row breaks just one dimension, by one step or by an extreme of the LONG range. {4, 0, 0}
  // would still fall inside the data as an offset, so each index has to be checked against its own
  // bound.
  const LONG outside[][3] = {{-1, 0, 0}, {4, 0, 0}, {0, 3, 0}, {0, -1, 0},
                             {0, 0, 2}, {0, 0, INT32_MIN}, {INT32_MAX, 0, 0}};
  BYTE value = 0;
  for (const auto& index : outside) {
    SCOPED_TRACE(testing::Message() << index[0] << "," << index[1] << "," << index[2]);
    EXPECT_EQ(SafeArrayPutElement(frame, index, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetElement(frame, index, &value), DISP_E_BADINDEX);
    void* cell = nullptr;
    EXPECT_EQ(SafeArrayPtrOfIndex(frame, index, &cell), DISP_E_BADINDEX);
  }
  // A valid index, so in the calls below only the null argument can be the cause of the error.
  const LONG inside[3] = {0, 0, 0};
  EXPECT_EQ(SafeArrayGetElement(nullptr, inside, &value), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetElement(frame, nullptr, &value), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetElement(frame, inside, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayPutElement(frame, inside, nullptr), E_INVALIDARG);
  SafeArrayDestroy(frame);
}

// A one-dimensional array whose valid indexes run from lower to lower + count - 1.
struct VectorIndexCase {
  LONG lower;
  ULONG count;
  LONG index;
  HRESULT expected;
};

TEST(SafeArray, LowerBoundsShiftTheValidIndexes) {
  // With lower bound 5 and count 3 the indexes 5 to 7 are valid and 4 and 8 are not. A count of 0
  // has no valid index at all, not even the lower bound.
  const VectorIndexCase cases[] = {
      {5, 3, 4, DISP_E_BADINDEX}, {5, 3, 5, S_OK},           {5, 3, 7, S_OK},
      {5, 3, 8, DISP_E_BADINDEX}, {-2, 2, -2, S_OK},         {-2, 2, 0, DISP_E_BADINDEX},
      {INT32_MIN, 1, INT32_MIN, S_OK}, {INT32_MIN, 1, INT32_MIN + 1, DISP_E_BADINDEX},
      {INT32_MAX, 1, INT32_MAX, S_OK}, {0, 0, 0, DISP_E_BADINDEX},
  };
  for (const VectorIndexCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lower << "+" << c.count << " @" << c.index);
    SAFEARRAY* vector = SafeArrayCreateVector(VT_I4, c.lower, c.count);
    ASSERT_NE(vector, nullptr);
    LONG value = 9;
    EXPECT_EQ(SafeArrayPutElement(vector, &c.index, &value), c.expected);
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetUBound(vector, 1, &upper), S_OK);
    // Computed in 64 bits, because INT32_MAX + 1 would leave the LONG range before the 1 is taken
    // off again. The empty array gives 0 + 0 - 1 = -1.
    EXPECT_EQ(int64_t{upper}, int64_t{c.lower} + c.count - 1);
    SafeArrayDestroy(vector);
  }
}

TEST(SafeArray, BadDimensionsAndPointersAreRefused) {
  SAFEARRAY* vector = SafeArrayCreateVector(VT_I2, 0, 4);
  LONG bound = 0;
  // Dimensions count from 1, so for a vector both 0 and 2 are out of range.
  EXPECT_EQ(SafeArrayGetLBound(vector, 0, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(vector, 2, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(vector, 1, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetUBound(nullptr, 1, &bound), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
  EXPECT_EQ(SafeArrayGetElemsize(nullptr), 0u);
  EXPECT_EQ(SafeArrayAccessData(vector, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayAccessData(nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayRedim(vector, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayCopy(vector, nullptr), E_INVALIDARG);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(nullptr, &vt), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetVartype(vector, nullptr), E_INVALIDARG);
  // Destroying null succeeds, unlike the other calls here that return a status.
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
  SafeArrayDestroy(vector);
}

TEST(SafeArray, CreationRefusesWhatCannotBeStoredOrCounted) {
  // A valid bound, so that only the type can be the reason for the refusal.
  const SAFEARRAYBOUND one = {1, 0};
  const VARTYPE unstorable[] = {VT_EMPTY, VT_NULL, 15, VT_RECORD, VT_VOID, VT_ARRAY};
  for (VARTYPE vt : unstorable) {
    SCOPED_TRACE(vt);
    EXPECT_EQ(SafeArrayCreate(vt, 1, &one), nullptr);
  }
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
  // Element counts whose product wraps 64 bits, or whose data passes 32 bits of bytes, are
  // refused before any allocation.
  const SAFEARRAYBOUND wraps[4] = {{0x10000, 0}, {0x10000, 0}, {0x10000, 0}, {0x10000, 0}};
  // Four times 2^16 multiplies to 2^64, which would wrap to 0 and look like an empty array.
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 4, wraps), nullptr);
  const SAFEARRAYBOUND frame[3] = {{4, 0}, {0x8000, 0}, {0x8000, 0}};  // exactly 4 GiB
  // 4 * 2^15 * 2^15 is 2^32 bytes, one more than an unsigned 32-bit size can express.
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 3, frame), nullptr);
  const SAFEARRAYBOUND bytesWrap[2] = {{0x10000, 0}, {0x2000, 0}};  // 24 bytes each: 12 GiB
  // The count alone, 2^16 * 2^13 = 2^29, would pass; only with the element size does it exceed the
  // limit.
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, bytesWrap), nullptr);
  // Growing past the limit is refused the same way, and the array stays as it was.
  const SAFEARRAYBOUND rows[2] = {{0x10000, 0}, {4, 0}};
  SAFEARRAY* grid = SafeArrayCreate(VT_I8, 2, rows);
  ASSERT_NE(grid, nullptr);
  const SAFEARRAYBOUND tooMany = {0x10000, 0};
  // The grid starts at 2^18 elements of 8 bytes, 2 MiB. The new last dimension would make it 2^32
  // elements.
  EXPECT_EQ(SafeArrayRedim(grid, &tooMany), E_INVALIDARG);
  LONG upper = 0;
  SafeArrayGetUBound(grid, 2, &upper);
  // Still the upper bound of the old count of 4.
  EXPECT_EQ(upper, 3);
  SafeArrayDestroy(grid);
  // An upper bound beyond the LONG range is refused.
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, INT32_MAX, 2), nullptr);
  // The upper bound would be 1 + 4294967295 - 1, far above the largest LONG.
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, 1, 0xFFFFFFFF), nullptr);
  // An empty array has its upper bound one below the lower, and there is no LONG below INT32_MIN.
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, INT32_MIN, 0), nullptr);
}

TEST(SafeArray, ReportsElementTypeAndSize) {
  struct TypeCase {
    VARTYPE vt;
    UINT size;
  };
  // Strings and interfaces are stored as pointers, so their 8 bytes hold for a 64-bit build.
  const TypeCase cases[] = {{VT_UI1, 1},     {VT_I1, 1},       {VT_I2, 2},      {VT_BOOL, 2},
                            {VT_I4, 4},      {VT_R4, 4},       {VT_ERROR, 4},   {VT_R8, 8},
                            {VT_I8, 8},      {VT_CY, 8},       {VT_DATE, 8},    {VT_BSTR, 8},
                            {VT_UNKNOWN, 8}, {VT_DISPATCH, 8}, {VT_VARIANT, 24}, {VT_DECIMAL, 16}};
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.vt);
    SAFEARRAY* vector = SafeArrayCreateVector(c.vt, 0, 2);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(SafeArrayGetElemsize(vector), c.size);
    VARTYPE vt = 0;
    ASSERT_EQ(SafeArrayGetVartype(vector, &vt), S_OK);
    EXPECT_EQ(vt, c.vt);
    EXPECT_TRUE(vector->fFeatures & FADF_HAVEVARTYPE);
    SAFEARRAY* copy = nullptr;
    // The copy has to report the element type as well, not just have elements of the same size.
    ASSERT_EQ(SafeArrayCopy(vector, &copy), S_OK);
    ASSERT_EQ(SafeArrayGetVartype(copy, &vt), S_OK);
    EXPECT_EQ(vt, c.vt);
    SafeArrayDestroy(copy);
    SafeArrayDestroy(vector);
  }
}

TEST(SafeArray, LockedArraysCannotBeDestroyedOrResized) {
  SAFEARRAY* vector = SafeArrayCreateVector(VT_I4, 0, 4);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(vector, &data), S_OK);
  EXPECT_EQ(data, vector->pvData);
  // Locks are counted: a second access adds one, and each needs its own SafeArrayUnaccessData.
  ASSERT_EQ(SafeArrayAccessData(vector, &data), S_OK);
  EXPECT_EQ(vector->cLocks, 2u);
  EXPECT_EQ(SafeArrayDestroy(vector), DISP_E_ARRAYISLOCKED);
  const SAFEARRAYBOUND bigger = {8, 0};
  EXPECT_EQ(SafeArrayRedim(vector, &bigger), DISP_E_ARRAYISLOCKED);
  // Elements may still change while the data is accessed.
  const LONG index = 1;
  LONG value = 5;
  EXPECT_EQ(SafeArrayPutElement(vector, &index, &value), S_OK);
  ASSERT_EQ(SafeArrayUnaccessData(vector), S_OK);
  // One lock is left, so the array is still held.
  EXPECT_EQ(SafeArrayDestroy(vector), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(vector), S_OK);
  // At zero both ways of unlocking are refused, so the count cannot drop below zero. The destroy
  // that follows shows the array is unlocked.
  EXPECT_EQ(SafeArrayUnaccessData(vector), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayUnlock(vector), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(vector), S_OK);
}

TEST(SafeArray, RedimChangesTheLastDimensionAndKeepsElements) {
  SAFEARRAY* vector = SafeArrayCreateVector(VT_I4, 0, 4);
  auto* values = static_cast<LONG*>(vector->pvData);
  for (LONG i = 0; i < 4; ++i) values[i] = 10 + i;
  // Changes the lower bound along with the size. Elements keep their position and not their index:
  // the 10 that was at index 0 is now at index 1.
  const SAFEARRAYBOUND grown = {6, 1};
  ASSERT_EQ(SafeArrayRedim(vector, &grown), S_OK);
  LONG lower = 0, upper = 0;
  SafeArrayGetLBound(vector, 1, &lower);
  SafeArrayGetUBound(vector, 1, &upper);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 6);
  // The pointer is read again because resizing may give the array other storage.
  values = static_cast<LONG*>(vector->pvData);
  const std::vector<LONG> expected = {10, 11, 12, 13, 0, 0};
  EXPECT_EQ(std::vector<LONG>(values, values + 6), expected);
  const SAFEARRAYBOUND empty = {0, 0};
  ASSERT_EQ(SafeArrayRedim(vector, &empty), S_OK);
  SafeArrayGetUBound(vector, 1, &upper);
  EXPECT_EQ(upper, -1);
  // The upper bound would be INT32_MAX + 2 - 1, which no LONG can hold.
  const SAFEARRAYBOUND tooFar = {2, INT32_MAX};
  EXPECT_EQ(SafeArrayRedim(vector, &tooFar), E_INVALIDARG);
  SafeArrayDestroy(vector);

  // Two dimensions {2, 3}: the second (last) one changes; cell {1, 2} keeps its value.
  const SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 0}};
  SAFEARRAY* grid = SafeArrayCreate(VT_I2, 2, bounds);
  // The cell lies at offset 1 + 2 * 2 = 5 both before and after. Growing the last dimension adds
  // elements at the end, so none of the old ones has to move within the data.
  const LONG cell[2] = {1, 2};
  SHORT value = 321;
  ASSERT_EQ(SafeArrayPutElement(grid, cell, &value), S_OK);
  const SAFEARRAYBOUND longer = {5, 0};
  ASSERT_EQ(SafeArrayRedim(grid, &longer), S_OK);
  SHORT read = 0;
  ASSERT_EQ(SafeArrayGetElement(grid, cell, &read), S_OK);
  EXPECT_EQ(read, 321);
  // Offset 1 + 2 * 4 = 9, the last of the 10 elements; new elements start as zero.
  const LONG newCell[2] = {1, 4};
  EXPECT_EQ(SafeArrayGetElement(grid, newCell, &read), S_OK);
  EXPECT_EQ(read, 0);
  // The first dimension still has 2 entries, so index 2 stays out of range.
  const LONG firstDimOut[2] = {2, 0};
  EXPECT_EQ(SafeArrayGetElement(grid, firstDimOut, &read), DISP_E_BADINDEX);
  SafeArrayDestroy(grid);
}

TEST(SafeArray, ShrinkingAndDestroyingReleaseOwnedElements) {
  // The object starts with one reference of its own, so the count is always 1 plus what the arrays
  // and the test hold.
  CountingObject object;
  SAFEARRAY* interfaces = SafeArrayCreateVector(VT_UNKNOWN, 0, 3);
  // For interfaces the pointer itself is passed, not its address as with numbers. Each put adds a
  // reference.
  for (LONG i = 0; i < 3; ++i) ASSERT_EQ(SafeArrayPutElement(interfaces, &i, &object), S_OK);
  EXPECT_EQ(object.refs(), 4u);
  const LONG first = 0;
  ASSERT_EQ(SafeArrayPutElement(interfaces, &first, nullptr), S_OK);  // replaces and releases
  EXPECT_EQ(object.refs(), 3u);
  IUnknown* got = nullptr;
  const LONG second = 1;
  // The getter adds a reference for the caller, which is why got has to be released below.
  ASSERT_EQ(SafeArrayGetElement(interfaces, &second, &got), S_OK);
  EXPECT_EQ(got, &object);
  EXPECT_EQ(object.refs(), 4u);
  got->Release();
  const SAFEARRAYBOUND two = {2, 0};
  ASSERT_EQ(SafeArrayRedim(interfaces, &two), S_OK);
  // The shrink drops the element at index 2. What remains is the object's own reference and index
  // 1, as index 0 was set to null.
  EXPECT_EQ(object.refs(), 2u);
  ASSERT_EQ(SafeArrayDestroy(interfaces), S_OK);
  EXPECT_EQ(object.refs(), 1u);

  // Strings: put copies, get copies, shrink and destroy free (the sanitizer checks leaks).
  SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 0, 3);
  BSTR text = SysAllocString(u"element");
  for (LONG i = 0; i < 3; ++i) ASSERT_EQ(SafeArrayPutElement(strings, &i, text), S_OK);
  BSTR copy = nullptr;
  ASSERT_EQ(SafeArrayGetElement(strings, &second, &copy), S_OK);
  // A different pointer with the same text: the caller receives its own string and must free it.
  EXPECT_NE(copy, text);
  EXPECT_EQ(BstrToUtf8(copy), "element");
  SysFreeString(copy);
  SysFreeString(text);
  const SAFEARRAYBOUND one = {1, 0};
  ASSERT_EQ(SafeArrayRedim(strings, &one), S_OK);
  EXPECT_EQ(SafeArrayDestroy(strings), S_OK);

  // Variants holding interfaces are cleared with the array.
  SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT holder;
  VariantInit(&holder);
  holder.vt = VT_UNKNOWN;
  // Borrowed without adding a reference, so holder must not be cleared: that would release a
  // reference nobody took.
  holder.punkVal = &object;
  ASSERT_EQ(SafeArrayPutElement(variants, &second, &holder), S_OK);
  EXPECT_EQ(object.refs(), 2u);
  EXPECT_EQ(SafeArrayDestroy(variants), S_OK);
  EXPECT_EQ(object.refs(), 1u);
}

TEST(SafeArray, CopyIsDeep) {
  CountingObject object;
  // Lower bound 2 and two elements, so the valid indexes are 2 and 3.
  SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 2, 2);
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(u"deep");
  const LONG at2 = 2, at3 = 3;
  ASSERT_EQ(SafeArrayPutElement(variants, &at2, &value), S_OK);
  // The array keeps its own copy of the string, so the test's copy can be freed before value is
  // used again.
  VariantClear(&value);
  value.vt = VT_UNKNOWN;
  value.punkVal = &object;
  ASSERT_EQ(SafeArrayPutElement(variants, &at3, &value), S_OK);

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(variants, &copy), S_OK);
  // One reference each for the object itself, the original array and the copy.
  EXPECT_EQ(object.refs(), 3u);
  LONG lower = 0;
  SafeArrayGetLBound(copy, 1, &lower);
  EXPECT_EQ(lower, 2);
  // The raw data starts at position 0 whatever the lower bound, so copied[0] is the element at
  // index 2.
  const auto* original = static_cast<VARIANT*>(variants->pvData);
  const auto* copied = static_cast<VARIANT*>(copy->pvData);
  ASSERT_EQ(copied[0].vt, VT_BSTR);
  EXPECT_NE(copied[0].bstrVal, original[0].bstrVal);
  EXPECT_EQ(BstrToUtf8(copied[0].bstrVal), "deep");
  // Both arrays own their elements, so each is destroyed, and only then is the count back at 1.
  SafeArrayDestroy(copy);
  SafeArrayDestroy(variants);
  EXPECT_EQ(object.refs(), 1u);

  // Starts non-null, so that the null afterwards shows the copy of a null array wrote its result.
  SAFEARRAY* none = variants;
  ASSERT_EQ(SafeArrayCopy(nullptr, &none), S_OK);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
