// Late-bound calls: an object whose IDispatch members are one DispInvoke or DispGetIDsOfNames
// call each, described by data/dispatch_test.typelib, called with coercions, out and retval
// parameters, properties, variants, arrays and frame descriptors, and every failure result.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "qovcom/errorinfo.h"
#include "qovcom/typeinfo.h"

namespace {

// Drives a COM object through late binding and checks what arrives on each side of the call. The
// fixture loads the type library, takes the type description of the dual interface and builds a
// TestObject around it. Call turns an Arguments list into DISPPARAMS and enters
// TestObject::Invoke, which leaves coercion and the vtable call to DispInvoke. The members record
// what they received in public fields and count themselves in calls_, and the tests read those
// fields afterwards. Member order, signatures and dispids must therefore agree with the type
// library, and the tests name members by dispid number.
constexpr GUID kIidTestObject = {0x26938DA5, 0x1882, 0x4317, {0xBB, 0x4E, 0xFE, 0x23, 0x46, 0xA0, 0x2F, 0x1C}};
constexpr GUID kIidTestEvents = {0x1C7F6D4E, 0x3B2A, 0x4E5F, {0x8A, 0x9B, 0x0C, 0x1D, 0x2E, 0x3F, 0x4A, 0x5B}};
// The high bit makes this a failure code, and it differs from the DISP_E_ codes, so a test can
// tell a member's own result from a refusal by the dispatcher.
constexpr HRESULT kUnexpectedError = MakeHResult(0x80040300);

// The dual interface of the test library, in vtable order.
struct ITestObject : IDispatch {
  // IDispatch fills slots 0 to 6 (three from IUnknown, four of its own), so this is slot 7 and
  // Subtract is slot 9. Inserting or moving a member shifts every later slot away from the offsets
  // in the type library.
  virtual HRESULT SetNumber(LONG value) = 0;
  virtual HRESULT SetFlag(VARIANT_BOOL flag) = 0;
  virtual HRESULT Subtract(LONG a, SHORT b, LONG* difference) = 0;
  virtual HRESULT Concat(BSTR left, BSTR right, BSTR* joined) = 0;
  virtual HRESULT Scale(DOUBLE factor, BYTE offset, DOUBLE* scaled, VARIANT_BOOL* ok) = 0;
  // The getter and the setter are two vtable slots behind one dispid, 6; the access flags of the
  // call choose between them.
  virtual HRESULT get_Name(BSTR* pVal) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  virtual HRESULT Fail(VARIANT_BOOL publish) = 0;
  virtual HRESULT Store(BSTR key, VARIANT value) = 0;
  virtual HRESULT Fetch(VARIANT* value) = 0;
  virtual HRESULT SumArray(SAFEARRAY** values, LONG* sum) = 0;
  virtual HRESULT MakeArray(LONG count, SAFEARRAY** values) = 0;
  virtual HRESULT FrameBytes(BYTE* frame) = 0;
  // Counting the object pointer and total, eight arguments are integers or pointers and three are
  // floating point. On x86-64 some then travel in registers and some on the stack, so both paths
  // of the call are exercised.
  virtual HRESULT Many(signed char a, USHORT b, LONGLONG c, FLOAT d, DOUBLE e, LONG f, LONG g, LONG h,
                       DOUBLE i, DOUBLE* total) = 0;
  virtual HRESULT ReturnsFalse() = 0;
};

// Reference counts are kept but never end the object's life: the fixture creates it with new and
// deletes it in TearDown. The data fields are public so that tests can read what a member received
// without another call.
class TestObject final : public ITestObject {
 public:
  // Takes its own reference on the type description, given back in the destructor, so the object
  // must be deleted before the library's count is checked.
  explicit TestObject(ITypeInfo* info) : info_(info) { info_->AddRef(); }
  // name_ and storedKey_ may still be null here, which SysFreeString accepts. stored_ starts out
  // as an empty variant, so clearing it is valid even when Store never ran.
  ~TestObject() {
    info_->Release();
    SysFreeString(name_);
    SysFreeString(storedKey_);
    VariantClear(&stored_);
  }

  // The dual interface derives from IDispatch and IUnknown in a single line, so one pointer serves
  // all three identifiers.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kIidTestObject) {
      *ppv = static_cast<ITestObject*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }  // lives on the test's stack

  // IDispatch: one line each.
  HRESULT GetTypeInfoCount(UINT* count) override { return count ? (*count = 1, S_OK) : E_POINTER; }
  // The reference is added before the pointer is handed out; the caller has to release it.
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** out) override { return out ? (info_->AddRef(), *out = info_, S_OK) : E_POINTER; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return DispGetIDsOfNames(info_, names, count, ids);
  }
  // Passes the interface pointer, because the vtable offsets in the type description count from
  // it. DispInvoke's result goes back unchanged, including success codes other than S_OK.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override {
    return DispInvoke(static_cast<ITestObject*>(this), info_, id, flags, params, result, excep, argErr);
  }

  HRESULT SetNumber(LONG value) override { return ++calls_, number_ = value, S_OK; }
  HRESULT SetFlag(VARIANT_BOOL flag) override { return ++calls_, flag_ = flag, S_OK; }
  // The SHORT parameter gives the range tests something narrower than LONG: 70000 fits a but not
  // b.
  HRESULT Subtract(LONG a, SHORT b, LONG* difference) override {
    ++calls_;
    *difference = a - b;
    return S_OK;
  }
  // The joined string is a new allocation that belongs to the caller; neither input is freed or
  // kept.
  HRESULT Concat(BSTR left, BSTR right, BSTR* joined) override {
    ++calls_;
    *joined = SysAllocStringU16(BstrToU16(left) + BstrToU16(right));
    return S_OK;
  }
  HRESULT Scale(DOUBLE factor, BYTE offset, DOUBLE* scaled, VARIANT_BOOL* ok) override {
    ++calls_;
    *scaled = *scaled * factor + offset;  // reads and writes the caller's variable
    *ok = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT get_Name(BSTR* pVal) override {
    ++calls_;
    *pVal = SysAllocStringU16(BstrToU16(name_));
    return S_OK;
  }
  // Keeps a copy, since the incoming BSTR still belongs to the caller and may be freed once the
  // call returns.
  HRESULT put_Name(BSTR value) override {
    ++calls_;
    SysFreeString(name_);
    name_ = SysAllocStringU16(BstrToU16(value));
    return S_OK;
  }
  // Returns the same failure code either way; publish only decides whether an error record is left
  // in the thread's slot first. That lets a test compare a failure with a record to one without.
  HRESULT Fail(VARIANT_BOOL publish) override {
    ++calls_;
    if (publish) {
      ICreateErrorInfo* create = nullptr;
      CreateErrorInfo(&create);
      create->SetDescription(const_cast<LPOLESTR>(u"Unexpected error."));
      create->SetSource(const_cast<LPOLESTR>(u"QovTest.TestObject.1"));
      create->SetHelpContext(17);
      IErrorInfo* record = nullptr;
      create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&record));
      // The slot takes a reference of its own, so both local references can be dropped right after
      // and the record lives on in the slot.
      SetErrorInfo(0, record);
      record->Release();
      create->Release();
    }
    return kUnexpectedError;
  }
  HRESULT Store(BSTR key, VARIANT value) override {
    ++calls_;
    SysFreeString(storedKey_);
    storedKey_ = SysAllocStringU16(BstrToU16(key));
    // VariantCopy clears the old content of stored_ before copying, so repeated calls don't leak,
    // and it duplicates a string instead of sharing it with the caller.
    return VariantCopy(&stored_, &value);
  }
  // VariantCopy clears its destination first, so value must come in as an initialized variant. The
  // caller owns the copy.
  HRESULT Fetch(VARIANT* value) override {
    ++calls_;
    return VariantCopy(value, &stored_);
  }
  HRESULT SumArray(SAFEARRAY** values, LONG* sum) override {
    ++calls_;
    // Kept only so that a test can compare addresses; the array remains the caller's and the
    // pointer may dangle later.
    receivedArray_ = *values;
    SHORT* data = nullptr;
    if (FAILED(SafeArrayAccessData(*values, reinterpret_cast<void**>(&data)))) return E_INVALIDARG;
    *sum = 0;
    // Reads the elements as SHORT and covers the first dimension only, so it suits one-dimensional
    // VT_I2 arrays.
    for (ULONG i = 0; i < (*values)->rgsabound[0].cElements; ++i) *sum += data[i];
    SafeArrayUnaccessData(*values);
    return S_OK;
  }
  // Element i holds i * 10, so a count of 4 gives 0, 10, 20, 30. The new array passes to the
  // caller.
  HRESULT MakeArray(LONG count, SAFEARRAY** values) override {
    ++calls_;
    *values = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(count));
    for (LONG i = 0; i < count; ++i) {
      SHORT value = static_cast<SHORT>(i * 10);
      SafeArrayPutElement(*values, &i, &value);
    }
    return S_OK;
  }
  HRESULT FrameBytes(BYTE* frame) override {
    ++calls_;
    // Stores the pointer without reading through it, because the tests pass the address of an
    // array descriptor here and not of pixel bytes.
    receivedFrame_ = frame;
    return S_OK;
  }
  HRESULT Many(signed char a, USHORT b, LONGLONG c, FLOAT d, DOUBLE e, LONG f, LONG g, LONG h, DOUBLE i,
               DOUBLE* total) override {
    ++calls_;
    // Weighted by position, so that an argument in the wrong place shows.
    *total = a + 2.0 * b + 3.0 * static_cast<double>(c) + 4.0 * d + 5.0 * e + 6.0 * f + 7.0 * g + 8.0 * h + 9.0 * i;
    return S_OK;
  }
  HRESULT ReturnsFalse() override { return ++calls_, S_FALSE; }

  ITypeInfo* info_;
  ULONG refs_ = 1;
  // Raised on entry to every member of the test interface, so an unchanged count proves that a
  // call was refused before it reached one.
  int calls_ = 0;
  LONG number_ = 0;
  // Neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a SetFlag that never arrived can't pass
  // for one that did.
  VARIANT_BOOL flag_ = 7;
  BSTR name_ = nullptr;
  BSTR storedKey_ = nullptr;
  VARIANT stored_{};
  SAFEARRAY* receivedArray_ = nullptr;
  BYTE* receivedFrame_ = nullptr;
};

VARIANT I4(LONG value) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}
VARIANT R8(double value) {
  VARIANT v{};
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}
VARIANT R4(float value) {
  VARIANT v{};
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}
// Allocates a BSTR that whoever holds the variant must clear. Inside an Arguments list its
// destructor does so.
VARIANT Text(const char16_t* text) {
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}
// Borrows target: VariantClear on a VT_BYREF variant leaves the target alone, so the variable
// stays the test's and must outlive the call.
VARIANT ByRef(VARTYPE vt, void* target) {
  VARIANT v{};
  v.vt = static_cast<VARTYPE>(VT_BYREF | vt);
  v.byref = target;
  return v;
}

// Arguments in declared order, stored last first as DISPPARAMS wants them; owns the variants.
class Arguments {
 public:
  // The variants are copied bit by bit, so a string made by Text is now held by values_ and is
  // freed once, by the destructor.
  Arguments(std::initializer_list<VARIANT> declared) : values_(declared.begin(), declared.end()) {
    // Declared argument i of n ends up at index n - 1 - i. That index is also what argErr reports.
    std::reverse(values_.begin(), values_.end());
  }
  // Frees whatever the list still holds. A test that has put a borrowed array into rgvarg must set
  // that entry to VT_EMPTY first, or the array is destroyed here.
  ~Arguments() {
    for (VARIANT& v : values_) VariantClear(&v);
  }
  // The last argument is the named DISPID_PROPERTYPUT value of a put.
  Arguments& NamedPut(DISPID dispid = DISPID_PROPERTYPUT) {
    // Named arguments come first in rgvarg, and the reversal has put the last declared value at
    // index 0, so this one name belongs to the value being put.
    named_ = dispid;
    params_.cNamedArgs = 1;
    return *this;
  }
  // Fills the pointers in afresh each time, but they lead to the same vector storage. Entries a
  // test changes through rgvarg therefore survive the later params() in Call. The result is valid
  // only while this object lives.
  DISPPARAMS* params() {
    params_.rgvarg = values_.empty() ? nullptr : values_.data();
    params_.cArgs = static_cast<UINT>(values_.size());
    params_.rgdispidNamedArgs = params_.cNamedArgs ? &named_ : nullptr;
    return &params_;
  }

 private:
  std::vector<VARIANT> values_;
  DISPID named_ = DISPID_PROPERTYPUT;
  DISPPARAMS params_{};
};

// Holds one library, one type description and one object per test. The three pointers depend on
// each other, which fixes the order in which TearDown lets them go.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The empty u"" literal joins with the macro's text and makes the whole path UTF-16.
    const std::u16string path = u"" QOV_DISPATCH_FIXTURE;
    ASSERT_EQ(LoadTypeLib(path.c_str(), &library_), S_OK);
    ASSERT_EQ(library_->GetTypeInfoOfGuid(kIidTestObject, &info_), S_OK);
    object_ = new TestObject(info_);
  }
  void TearDown() override {
    // Goes first because the object holds a reference on info_. The library's count can then reach
    // zero only if the test has returned the references it took.
    delete object_;
    info_->Release();
    EXPECT_EQ(library_->Release(), 0u);
  }

  // argErr comes before excep here, the reverse of Invoke, so that tests can leave out the rarer
  // EXCEPINFO.
  HRESULT Call(DISPID dispid, WORD flags, Arguments& args, VARIANT* result = nullptr, UINT* argErr = nullptr,
               EXCEPINFO* excep = nullptr) {
    return object_->Invoke(dispid, GUID_NULL, 0, flags, args.params(), result, excep, argErr);
  }

  ITypeLib* library_ = nullptr;
  ITypeInfo* info_ = nullptr;
  TestObject* object_ = nullptr;
};

// The first name is the member and the rest are its parameters, numbered from 0 in declared order:
// b of Subtract is 1 and a is 0. One unknown name fails the call, yet the names that were found
// keep their ids. The last two rows show that a shorter or longer spelling doesn't match.
TEST_F(DispatchTest, NamesResolveInAnyLetterCase) {
  const struct {
    const char16_t* names[3];
    UINT count;
    HRESULT result;
    DISPID ids[3];
  } cases[] = {
      {{u"setnumber"}, 1, S_OK, {1}},
      {{u"SUBTRACT", u"b", u"A"}, 3, S_OK, {3, 1, 0}},
      {{u"name"}, 1, S_OK, {6}},
      {{u"Subtract", u"c"}, 2, DISP_E_UNKNOWNNAME, {3, DISPID_UNKNOWN}},
      {{u"Nothing", u"a"}, 2, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN, DISPID_UNKNOWN}},
      {{u"SetNumbe"}, 1, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {{u"SetNumberX"}, 1, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
  };
  for (const auto& entry : cases) {
    std::vector<std::u16string> texts(entry.names, entry.names + entry.count);
    // LPOLESTR is not const, so the names point into the copies in texts, which must not change
    // size while they are in use.
    std::vector<LPOLESTR> names;
    for (auto& text : texts) names.push_back(text.data());
    // 99 is not an expected id in the table, so an entry left unwritten fails the comparison.
    DISPID ids[3] = {99, 99, 99};
    EXPECT_EQ(object_->GetIDsOfNames(GUID_NULL, names.data(), entry.count, 0, ids), entry.result);
    for (UINT i = 0; i < entry.count; ++i) EXPECT_EQ(ids[i], entry.ids[i]) << i;
  }
}

TEST_F(DispatchTest, ArgumentsAreCoercedToTheDeclaredTypes) {
  {
    Arguments args{Text(u"42")};
    ASSERT_EQ(Call(1, DISPATCH_METHOD, args), S_OK);
    EXPECT_EQ(object_->number_, 42);
  }
  {
    Arguments args{R8(2.5)};  // rounds half to even
    ASSERT_EQ(Call(1, DISPATCH_METHOD, args), S_OK);
    EXPECT_EQ(object_->number_, 2);
  }
  {
    LONG variable = 1234;
    Arguments args{ByRef(VT_I4, &variable)};  // a script's variable passed by reference
    ASSERT_EQ(Call(1, DISPATCH_METHOD, args), S_OK);
    EXPECT_EQ(object_->number_, 1234);
  }
  {
    Arguments args{I4(5)};
    ASSERT_EQ(Call(2, DISPATCH_METHOD, args), S_OK);
    // Any nonzero number has to become -1; passing the 5 through unchanged would fail here.
    EXPECT_EQ(object_->flag_, VARIANT_TRUE);
  }
  {
    Arguments args{I4(0)};
    ASSERT_EQ(Call(2, DISPATCH_METHOD, args), S_OK);
    EXPECT_EQ(object_->flag_, VARIANT_FALSE);
  }
}

TEST_F(DispatchTest, ArgumentsArriveInOrderAndTheRetvalIsTheResult) {
  {
    // The double 3.0 is converted to the SHORT parameter, and 10 - 3 gives 7. Swapped arguments
    // would give -7.
    Arguments args{I4(10), R8(3.0)};
    VARIANT result{};
    ASSERT_EQ(Call(3, DISPATCH_METHOD, args, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 7);
  }
  {
    Arguments args{Text(u"ab"), Text(u"cd")};
    VARIANT result{};
    ASSERT_EQ(Call(4, DISPATCH_METHOD, args, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(BstrToU16(result.bstrVal), u"abcd");
    VariantClear(&result);
  }
  {
    Arguments args{I4(-5), I4(60000), ByRef(VT_I8, nullptr), R4(1.5f), R8(2.25), I4(7), I4(-8), I4(9), R8(0.125)};
    LONGLONG big = LONGLONG{1} << 40;
    // With nine arguments, the declared index 2 is stored at 9 - 1 - 2 = 6. The null reference in
    // the list above only holds the place.
    args.params()->rgvarg[6] = ByRef(VT_I8, &big);  // the third argument, by reference
    VARIANT result{};
    ASSERT_EQ(Call(13, DISPATCH_METHOD, args, &result), S_OK);
    ASSERT_EQ(result.vt, VT_R8);
    // Each term is a multiple of 1/8 and the sum, 3298535003399.375, fits a double exactly, so
    // plain equality is sound. The factor 2^40 would be lost if the third argument were cut to 32
    // bits.
    EXPECT_EQ(result.dblVal, -5 + 2.0 * 60000 + 3.0 * static_cast<double>(big) + 4 * 1.5 + 5 * 2.25 + 6 * 7 - 7 * 8 +
                                 8 * 9 + 9 * 0.125);
    args.params()->rgvarg[6].vt = VT_EMPTY;  // not ours to clear
  }
  {
    // Without a place for the result the retval is freed (the sanitizer build checks).
    Arguments concat{Text(u"x"), Text(u"y")};
    EXPECT_EQ(Call(4, DISPATCH_METHOD, concat), S_OK);
    Arguments make{I4(3)};
    EXPECT_EQ(Call(11, DISPATCH_METHOD, make), S_OK);
  }
  {
    Arguments none{};
    // Starts with a value in it, to show that a member without a retval leaves the result empty
    // and not stale.
    VARIANT result = I4(5);
    EXPECT_EQ(Call(14, DISPATCH_METHOD, none, &result), S_FALSE);  // success codes pass through
    EXPECT_EQ(result.vt, VT_EMPTY);
  }
}

TEST_F(DispatchTest, OutParametersWriteTheCallersVariable) {
  double scaled = 1.5;
  // The variable serves as input and output: 1.5 * 2 + 3 = 6.0. Only three arguments are given,
  // because the fourth parameter is the retval and comes back in result.
  Arguments args{I4(2), I4(3), ByRef(VT_R8, &scaled)};
  VARIANT result{};
  ASSERT_EQ(Call(5, DISPATCH_METHOD, args, &result), S_OK);
  EXPECT_EQ(scaled, 6.0);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);

  // A reference must match the declared type exactly. Converting would leave the member writing a
  // DOUBLE into a LONG. The reference is the last declared argument, hence argErr 0.
  LONG wrong = 0;
  Arguments mismatched{I4(2), I4(3), ByRef(VT_I4, &wrong)};
  UINT argErr = 99;
  EXPECT_EQ(Call(5, DISPATCH_METHOD, mismatched, &result, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  Arguments byValue{I4(2), I4(3), R8(1.0)};
  EXPECT_EQ(Call(5, DISPATCH_METHOD, byValue, &result, &argErr), DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchTest, PropertyGetAndPutShareADispid) {
  {
    Arguments put{Text(u"clip")};
    // Marks the single value as the DISPID_PROPERTYPUT argument, the usual form of a put.
    put.NamedPut();
    ASSERT_EQ(Call(6, DISPATCH_PROPERTYPUT, put), S_OK);
    Arguments get{};
    VARIANT result{};
    ASSERT_EQ(Call(6, DISPATCH_PROPERTYGET, get, &result), S_OK);
    EXPECT_EQ(BstrToU16(result.bstrVal), u"clip");
    VariantClear(&result);
  }
  {
    Arguments put{I4(12)};  // coerced to BSTR; the named argument may be left out
    ASSERT_EQ(Call(6, DISPATCH_PROPERTYPUT, put), S_OK);
    Arguments get{};
    VARIANT result{};
    // With both flags set the call may be a method or a property read; here it has to find the
    // getter.
    ASSERT_EQ(Call(6, DISPATCH_METHOD | DISPATCH_PROPERTYGET, get, &result), S_OK);
    EXPECT_EQ(BstrToU16(result.bstrVal), u"12");
    VariantClear(&result);
  }
}

TEST_F(DispatchTest, VariantsPassAsTheyAre) {
  Arguments store{Text(u"Gain"), R8(2.5)};
  ASSERT_EQ(Call(8, DISPATCH_METHOD, store), S_OK);
  EXPECT_EQ(BstrToU16(object_->storedKey_), u"Gain");
  EXPECT_EQ(object_->stored_.vt, VT_R8);
  EXPECT_EQ(object_->stored_.dblVal, 2.5);

  VARIANT variable = Text(u"by reference");
  // The reference is followed before the call, so the member gets the string variant itself and
  // stores VT_BSTR without the VT_BYREF bit.
  Arguments storeRef{Text(u"Name"), ByRef(VT_VARIANT, &variable)};
  ASSERT_EQ(Call(8, DISPATCH_METHOD, storeRef), S_OK);
  EXPECT_EQ(object_->stored_.vt, VT_BSTR);
  EXPECT_EQ(BstrToU16(object_->stored_.bstrVal), u"by reference");
  // stored_ has its own copy of the string, which is why Fetch can still return it below.
  VariantClear(&variable);

  Arguments fetch{};
  VARIANT result{};
  ASSERT_EQ(Call(9, DISPATCH_METHOD, fetch, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(BstrToU16(result.bstrVal), u"by reference");
  VariantClear(&result);
}

TEST_F(DispatchTest, ArraysPassByValueOrByReference) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I2, 0, 3);
  for (LONG i = 0; i < 3; ++i) {
    SHORT value = static_cast<SHORT>(i + 1);
    SafeArrayPutElement(array, &i, &value);
  }
  VARIANT byValue{};
  byValue.vt = VT_ARRAY | VT_I2;
  byValue.parray = array;
  // Both forms lead to the same array, and the member takes a SAFEARRAY**, so it should see the
  // same descriptor each time, without a copy in between. The elements 1, 2 and 3 sum to 6.
  for (VARIANT arg : {byValue, ByRef(VT_ARRAY | VT_I2, &array)}) {
    // The number only reserves one slot, which the borrowed array then takes over.
    Arguments args{I4(0)};
    args.params()->rgvarg[0] = arg;
    VARIANT result{};
    ASSERT_EQ(Call(10, DISPATCH_METHOD, args, &result), S_OK);
    EXPECT_EQ(result.lVal, 6);
    EXPECT_EQ(object_->receivedArray_, array);
    args.params()->rgvarg[0].vt = VT_EMPTY;  // the array stays ours
  }
  {
    Arguments args{I4(0)};
    // Only the tag changes; the array still holds SHORT elements. The mismatch with the declared
    // element type is enough for a refusal.
    args.params()->rgvarg[0].vt = VT_ARRAY | VT_I4;
    args.params()->rgvarg[0].parray = array;
    UINT argErr = 99;
    EXPECT_EQ(Call(10, DISPATCH_METHOD, args, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);
    args.params()->rgvarg[0].vt = VT_EMPTY;
  }
  SafeArrayDestroy(array);

  Arguments make{I4(4)};
  VARIANT result{};
  ASSERT_EQ(Call(11, DISPATCH_METHOD, make, &result), S_OK);
  ASSERT_EQ(result.vt, VT_ARRAY | VT_I2);
  ASSERT_EQ(result.parray->rgsabound[0].cElements, 4u);
  EXPECT_EQ(static_cast<SHORT*>(result.parray->pvData)[3], 30);
  // Destroys the array that MakeArray created, since the result owns it.
  VariantClear(&result);
}

TEST_F(DispatchTest, FrameArrayPassesItsDescriptorInPlaceOfTheBytePointer) {
  // Each bound is an element count and a lower bound, so this array has 4 * 2 * 2 = 16 bytes in
  // three dimensions.
  SAFEARRAYBOUND bounds[3] = {{4, 0}, {2, 0}, {2, 0}};
  SAFEARRAY* frame = SafeArrayCreate(VT_UI1, 3, bounds);
  BYTE byte = 9;
  const struct {
    VARIANT arg;
    // The address of the SAFEARRAY itself, not its pvData. For the by-reference form it is
    // likewise the array that the variable points to, not the address of the variable.
    BYTE* expected;
  } cases[] = {
      {[&] { VARIANT v{}; v.vt = VT_ARRAY | VT_UI1; v.parray = frame; return v; }(), reinterpret_cast<BYTE*>(frame)},
      {ByRef(VT_ARRAY | VT_UI1, &frame), reinterpret_cast<BYTE*>(frame)},
  };
  for (const auto& entry : cases) {
    Arguments args{I4(0)};
    args.params()->rgvarg[0] = entry.arg;
    ASSERT_EQ(Call(12, DISPATCH_METHOD, args), S_OK);
    EXPECT_EQ(object_->receivedFrame_, entry.expected);
    args.params()->rgvarg[0].vt = VT_EMPTY;
  }
  // A number, or a reference to one byte, is refused: the member would read an array
  // descriptor behind the pointer.
  for (VARIANT refused : {I4(3), ByRef(VT_UI1, &byte)}) {
    Arguments args{I4(0)};
    args.params()->rgvarg[0] = refused;
    UINT argErr = 99;
    EXPECT_EQ(Call(12, DISPATCH_METHOD, args, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);
    args.params()->rgvarg[0].vt = VT_EMPTY;
  }
  SafeArrayDestroy(frame);
}

// Each failure is found before the member is called, and reported with its own code.
TEST_F(DispatchTest, RefusedCallsReportTheirCodes) {
  // Every row but "empty for a string" expects a failure. argErr is an index into the reversed
  // list: of two arguments the first declared is 1 and the last is 0. In the overflow row 70000
  // exceeds the SHORT limit of 32767.
  const struct {
    const char* label;
    DISPID dispid;
    WORD flags;
    std::vector<VARIANT> args;  // declared order
    // When absent, the call carries no named arguments at all, which differs from naming the value
    // with dispid 0.
    std::optional<DISPID> named;
    HRESULT result;
    UINT argErr;                // checked when not 99
  } cases[] = {
      {"unknown dispid", 99, DISPATCH_METHOD, {}, std::nullopt, DISP_E_MEMBERNOTFOUND, 99},
      {"put on a method", 1, DISPATCH_PROPERTYPUT, {I4(1)}, std::nullopt, DISP_E_MEMBERNOTFOUND, 99},
      {"get on a method", 1, DISPATCH_PROPERTYGET, {I4(1)}, std::nullopt, DISP_E_MEMBERNOTFOUND, 99},
      {"putref of a put-only property", 6, DISPATCH_PROPERTYPUTREF, {I4(1)}, std::nullopt, DISP_E_MEMBERNOTFOUND, 99},
      {"named argument of a method", 1, DISPATCH_METHOD, {I4(1)}, DISPID_PROPERTYPUT, DISP_E_NONAMEDARGS, 99},
      {"put value named otherwise", 6, DISPATCH_PROPERTYPUT, {I4(1)}, 0, DISP_E_NONAMEDARGS, 99},
      {"too few arguments", 1, DISPATCH_METHOD, {}, std::nullopt, DISP_E_BADPARAMCOUNT, 99},
      {"too many arguments", 1, DISPATCH_METHOD, {I4(1), I4(2)}, std::nullopt, DISP_E_BADPARAMCOUNT, 99},
      {"retval given as an argument", 3, DISPATCH_METHOD, {I4(1), I4(2), I4(3)}, std::nullopt, DISP_E_BADPARAMCOUNT, 99},
      {"first argument not a number", 3, DISPATCH_METHOD, {Text(u"abc"), I4(1)}, std::nullopt, DISP_E_TYPEMISMATCH, 1},
      {"last argument not a number", 3, DISPATCH_METHOD, {I4(1), Text(u"x")}, std::nullopt, DISP_E_TYPEMISMATCH, 0},
      {"argument out of range", 3, DISPATCH_METHOD, {I4(1), I4(70000)}, std::nullopt, DISP_E_OVERFLOW, 0},
      {"empty for a string", 4, DISPATCH_METHOD, {Text(u"a"), VARIANT{}}, std::nullopt, S_OK, 99},
      {"null reference for a number", 1, DISPATCH_METHOD, {ByRef(VT_I4, nullptr)}, std::nullopt, DISP_E_TYPEMISMATCH, 0},
      {"null variant reference for a number", 1, DISPATCH_METHOD, {ByRef(VT_VARIANT, nullptr)}, std::nullopt, DISP_E_TYPEMISMATCH, 0},
      {"null array reference", 10, DISPATCH_METHOD, {ByRef(VT_ARRAY | VT_I2, nullptr)}, std::nullopt, DISP_E_TYPEMISMATCH, 0},
      {"array for a number", 1, DISPATCH_METHOD, {[] { VARIANT v{}; v.vt = VT_ARRAY | VT_I4; return v; }()}, std::nullopt, DISP_E_TYPEMISMATCH, 0},
      {"no kind of access", 1, 0, {I4(1)}, std::nullopt, E_INVALIDARG, 99},
      {"unknown access flag", 1, DISPATCH_METHOD | 0x10, {I4(1)}, std::nullopt, E_INVALIDARG, 99},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.label);
    // Turns the declared order around by hand, since the rows are plain vectors and don't go
    // through Arguments.
    std::vector<VARIANT> values(entry.args.rbegin(), entry.args.rend());
    DISPID named = entry.named.value_or(0);
    DISPPARAMS params{values.empty() ? nullptr : values.data(), entry.named ? &named : nullptr,
                      static_cast<UINT>(values.size()), entry.named ? 1u : 0u};
    const int callsBefore = object_->calls_;
    UINT argErr = 99;
    VARIANT result{};
    // argErr and the result start with known values, and the object's own Invoke is used, so the
    // whole path up to the member is covered.
    EXPECT_EQ(object_->Invoke(entry.dispid, GUID_NULL, 0, entry.flags, &params, &result, nullptr, &argErr), entry.result);
    if (entry.argErr != 99) {
      EXPECT_EQ(argErr, entry.argErr);
    }
    if (FAILED(entry.result)) {
      EXPECT_EQ(object_->calls_, callsBefore);
    }
    // The one successful row returns a new string here.
    VariantClear(&result);
    // The copies share their strings with entry.args, so they are cleared once, here, and the row
    // isn't used again.
    for (VARIANT& v : values) VariantClear(&v);
  }
}

TEST_F(DispatchTest, MalformedDispParamsAreRefused) {
  VARIANT arg = I4(1);
  DISPID named = DISPID_PROPERTYPUT;
  const struct {
    const char* label;
    DISPPARAMS params;
  } cases[] = {
      {"arguments without an array", {nullptr, nullptr, 1, 0}},
      {"named arguments without an array", {&arg, nullptr, 1, 1}},
      {"more named than arguments", {&arg, &named, 1, 2}},
  };
  // Copied, not referenced, because Invoke takes a pointer to non-const DISPPARAMS.
  for (auto entry : cases) {
    SCOPED_TRACE(entry.label);
    // Calls the type description directly, so its own checks are tested apart from those of
    // DispInvoke below.
    EXPECT_EQ(info_->Invoke(static_cast<ITestObject*>(object_), 1, DISPATCH_METHOD, &entry.params, nullptr, nullptr, nullptr),
              E_INVALIDARG);
  }
  DISPPARAMS empty{};
  EXPECT_EQ(info_->Invoke(nullptr, 3, DISPATCH_METHOD, &empty, nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(info_->Invoke(static_cast<ITestObject*>(object_), 3, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(DispInvoke(nullptr, info_, 1, DISPATCH_METHOD, &empty, nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(DispInvoke(object_, nullptr, 1, DISPATCH_METHOD, &empty, nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(DispInvoke(object_, info_, 1, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
  // Covers all the calls above at once: none may have reached a member.
  EXPECT_EQ(object_->calls_, 0);
}

TEST_F(DispatchTest, FailingMemberWithARecordGivesAnException) {
  Arguments publish{I4(1)};
  EXCEPINFO excep{};
  // With an EXCEPINFO and a fresh record, the member's failure code moves into scode and the call
  // itself returns DISP_E_EXCEPTION.
  ASSERT_EQ(Call(7, DISPATCH_METHOD, publish, nullptr, nullptr, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, kUnexpectedError);
  EXPECT_EQ(excep.wCode, 0);
  EXPECT_EQ(BstrToU16(excep.bstrDescription), u"Unexpected error.");
  EXPECT_EQ(BstrToU16(excep.bstrSource), u"QovTest.TestObject.1");
  EXPECT_EQ(excep.dwHelpContext, 17u);
  // The strings in EXCEPINFO belong to the caller. No help file was set, and freeing a null BSTR
  // does nothing.
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrHelpFile);
  IErrorInfo* left = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);  // the record went into EXCEPINFO

  // Without a record the member's own result comes back, and a record left from before the
  // call is not taken for this member's.
  ICreateErrorInfo* stale = nullptr;
  ASSERT_EQ(CreateErrorInfo(&stale), S_OK);
  IErrorInfo* staleRecord = nullptr;
  stale->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&staleRecord));
  // Leaves an unrelated record in the slot on purpose; the reference taken by the slot is now the
  // only one.
  SetErrorInfo(0, staleRecord);
  staleRecord->Release();
  stale->Release();
  Arguments silent{I4(0)};
  excep = EXCEPINFO{};
  EXPECT_EQ(Call(7, DISPATCH_METHOD, silent, nullptr, nullptr, &excep), kUnexpectedError);
  EXPECT_EQ(excep.scode, 0);
  EXPECT_EQ(excep.bstrDescription, nullptr);

  // Without an EXCEPINFO the record stays with the thread for the caller.
  Arguments again{I4(1)};
  // Returns the member's code and not DISP_E_EXCEPTION, as there is nowhere to put the details.
  EXPECT_EQ(Call(7, DISPATCH_METHOD, again), kUnexpectedError);
  IErrorInfo* record = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &record), S_OK);
  BSTR description = nullptr;
  record->GetDescription(&description);
  EXPECT_EQ(BstrToU16(description), u"Unexpected error.");
  SysFreeString(description);
  record->Release();
}

TEST_F(DispatchTest, InterfaceViewCallsTooAndDispatchInterfacesDoNot) {
  HREFTYPE reference = 0;
  // Index -1 asks the dispatch view of a dual interface for its vtable partner.
  ASSERT_EQ(info_->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
  ITypeInfo* interfaceView = nullptr;
  ASSERT_EQ(info_->GetRefTypeInfo(reference, &interfaceView), S_OK);
  FUNCDESC* desc = nullptr;
  // Function indexes start at 0, so 2 is Subtract, whose slot is 7 + 2 = 9.
  ASSERT_EQ(interfaceView->GetFuncDesc(2, &desc), S_OK);
  EXPECT_EQ(desc->oVft, static_cast<SHORT>(9 * sizeof(void*)));  // Subtract: the third slot after IDispatch
  interfaceView->ReleaseFuncDesc(desc);
  Arguments args{I4(1), I4(5)};
  VARIANT result{};
  ASSERT_EQ(DispInvoke(static_cast<ITestObject*>(object_), interfaceView, 3, DISPATCH_METHOD, args.params(), &result,
                       nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.lVal, -4);
  interfaceView->Release();

  ITypeInfo* events = nullptr;
  // A pure dispatch interface describes no vtable, so DispInvoke has no slot to call through and
  // must refuse without touching the object.
  ASSERT_EQ(library_->GetTypeInfoOfGuid(kIidTestEvents, &events), S_OK);
  Arguments none{};
  EXPECT_EQ(DispInvoke(object_, events, 1, DISPATCH_METHOD, none.params(), nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  events->Release();
}

}  // namespace
