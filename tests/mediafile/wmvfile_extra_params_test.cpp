// The extra parameters as clients reach them, through the vtable and by name through IDispatch:
// every key's value after creation and type; every settable key set from each VARIANT form a
// late-bound client sends and read back; values that cannot be converted, read-only keys and
// names that are no key changing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "qovcom/bstr_owner.h"
#include "qovcom/safe_array_owner.h"
#include "qovcom/variant_owner.h"
#include "wmvfile_fixture.h"

namespace wmvfile_test {
namespace {

using qovcom::BstrOwner;
using qovcom::VariantOwner;

// One way of calling the two methods.
class ParamCaller {
 public:
  virtual ~ParamCaller() = default;
  virtual HRESULT Set(BSTR name, const VARIANT& value) = 0;
  virtual HRESULT Get(BSTR name, VARIANT* value) = 0;
};

class VtableCaller : public ParamCaller {
 public:
  explicit VtableCaller(IWMVFile* file) : file_(file) {}
  HRESULT Set(BSTR name, const VARIANT& value) override { return file_->SetAdditionalParam(name, value); }
  HRESULT Get(BSTR name, VARIANT* value) override { return file_->GetAdditionalParam(name, value); }

 private:
  IWMVFile* file_;
};

class DispatchCaller : public ParamCaller {
 public:
  explicit DispatchCaller(IDispatch* file) : file_(file) {}
  HRESULT Set(BSTR name, const VARIANT& value) override {
    // Arguments go in reverse order: the value, then the name.
    VARIANT args[2];
    args[0] = value;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = name;
    return Invoke(u"SetAdditionalParam", args, 2, nullptr);
  }
  HRESULT Get(BSTR name, VARIANT* value) override {
    VARIANT arg;
    arg.vt = VT_BSTR;
    arg.bstrVal = name;
    return Invoke(u"GetAdditionalParam", &arg, 1, value);
  }

 private:
  HRESULT Invoke(const char16_t* method, VARIANT* args, UINT count, VARIANT* result) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(method)};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(file_->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS params = {args, nullptr, count, 0};
    UINT argError = 0;
    return file_->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, &argError);
  }

  IDispatch* file_;
};

enum class Kind { kInt, kBool, kDouble };

struct StoredKey {
  const char16_t* name;
  Kind kind;
  double initial;  // booleans: -1 or 0
  bool settable;
};

// Every stored key with its value after creation.
const std::vector<StoredKey>& StoredKeys() {
  static const std::vector<StoredKey> keys = {
      {u"ColorSpace", Kind::kInt, static_cast<int32_t>(0x80000040), false},
      {u"ArrayColorSpace", Kind::kInt, static_cast<int32_t>(0x80000040), true},
      {u"AspectRatioExist", Kind::kBool, 0, false},
      {u"AspectRatioX", Kind::kInt, 0, true},
      {u"AspectRatioY", Kind::kInt, 1, true},
      {u"ArrayAspectRatioX", Kind::kInt, 0, true},
      {u"ArrayAspectRatioY", Kind::kInt, 1, true},
      {u"BorderGrayScale", Kind::kInt, 0, true},
      {u"CropScale", Kind::kInt, 0, true},
      {u"DeinterlaceEnabled", Kind::kBool, 0, true},
      {u"DeinterlaceMethod", Kind::kInt, 0, true},
      {u"CurrentVideoCodec", Kind::kInt, -1, true},
      {u"CurrentAudioCodec", Kind::kInt, -1, true},
      {u"CurrentAudioFormat", Kind::kInt, -1, true},
      {u"HasVideo", Kind::kBool, -1, true},
      {u"HasAudio", Kind::kBool, -1, true},
      {u"VideoHasSMPTE", Kind::kBool, 0, true},
      {u"AudioHasSMPTE", Kind::kBool, 0, true},
      {u"VideoBufferWindow", Kind::kInt, 3000, true},
      {u"AudioBufferWindow", Kind::kInt, 3000, true},
      {u"VideoFormat", Kind::kInt, 0, true},
      {u"VideoBitrate", Kind::kInt, 100000, true},
      {u"VideoQuality", Kind::kInt, 100, true},
      {u"VideoIsVBR", Kind::kBool, 0, true},
      {u"VideoModeIndex", Kind::kInt, 0, true},
      {u"VideoVBRQuality", Kind::kInt, 0, true},
      {u"VideoMaxBitrate", Kind::kInt, 1000000, true},
      {u"VideoMaxBuffer", Kind::kInt, 10000, true},
      {u"videoWidth", Kind::kInt, 320, true},
      {u"videoHeight", Kind::kInt, 240, true},
      {u"videoFrameRate", Kind::kDouble, 30.0, true},
      {u"VideoKeyInterval", Kind::kInt, 8, true},
      {u"VideoLanguage", Kind::kInt, 1033, true},
      {u"AudioLanguage", Kind::kInt, 1033, true},
  };
  return keys;
}

constexpr const char16_t* kNullGuid = u"{00000000-0000-0000-0000-000000000000}";

// The computed keys with the codec and format indexes at -1, as after creation.
struct ComputedKey {
  const char16_t* name;
  VARTYPE type;
  double number;            // for VT_I4 and VT_BOOL, unless `anyCount`
  const char16_t* text;     // for VT_BSTR
  bool anyCount = false;    // the catalogue's size: checked against the catalogue elsewhere
};

const std::vector<ComputedKey>& ComputedKeys() {
  static const std::vector<ComputedKey> keys = {
      {u"aTrackNumber", VT_I4, 0, nullptr},
      {u"aTrackCount", VT_I4, 1, nullptr},
      {u"AudioCodecCounts", VT_I4, 0, nullptr, true},
      {u"AudioCodec", VT_BSTR, 0, kNullGuid},
      {u"AudioCodecName", VT_BSTR, 0, u"Unknown"},
      {u"AudioFormatCounts", VT_I4, 0, nullptr},
      {u"AudioFormat", VT_BSTR, 0, kNullGuid},
      {u"AudioFormatNames", VT_BYREF | VT_BSTR, 0, nullptr},
      {u"VideoCodecCounts", VT_I4, 0, nullptr, true},
      {u"VideoCodec", VT_BSTR, 0, kNullGuid},
      {u"VideoCodecName", VT_BSTR, 0, u"Unknown"},
      {u"VideoCodecSupportVBR", VT_BOOL, 0, nullptr},
      {u"VideoCodecSupport2PASS", VT_BOOL, 0, nullptr},
  };
  return keys;
}

// The VARIANT forms a late-bound client sends.
enum class Form { kI4, kI2, kR8, kBool, kText, kByRefI4, kByRefVariant };
const Form kForms[] = {Form::kI4, Form::kI2, Form::kR8, Form::kBool, Form::kText, Form::kByRefI4, Form::kByRefVariant};

// A value of one form, with what it refers to kept alive as long as the value.
class SentValue {
 public:
  SentValue(Form form, double number) : form_(form) {
    switch (form) {
      case Form::kI4: Set(VT_I4, [&](VARIANT& v) { v.lVal = static_cast<LONG>(number); }); break;
      case Form::kI2: Set(VT_I2, [&](VARIANT& v) { v.iVal = static_cast<SHORT>(number); }); break;
      case Form::kR8: Set(VT_R8, [&](VARIANT& v) { v.dblVal = number; }); break;
      case Form::kBool: Set(VT_BOOL, [&](VARIANT& v) { v.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; }); break;
      case Form::kText: {
        std::string digits = std::to_string(number);
        text_.Reset(SysAllocStringUtf8(digits.c_str()));
        Set(VT_BSTR, [&](VARIANT& v) { v.bstrVal = text_.Get(); });
        break;
      }
      case Form::kByRefI4:
        referred_.lVal = static_cast<LONG>(number);
        Set(VT_BYREF | VT_I4, [&](VARIANT& v) { v.plVal = &referred_.lVal; });
        break;
      case Form::kByRefVariant:
        referred_.vt = VT_I4;
        referred_.lVal = static_cast<LONG>(number);
        Set(VT_BYREF | VT_VARIANT, [&](VARIANT& v) { v.pvarVal = &referred_; });
        break;
    }
  }
  const VARIANT& value() const { return value_; }

 private:
  void Set(VARTYPE type, const std::function<void(VARIANT&)>& fill) {
    VariantInit(&value_);
    value_.vt = type;
    fill(value_);
  }
  Form form_;
  VARIANT value_{};
  VARIANT referred_{};
  BstrOwner text_;
};

// What a set from `form` with `number` stores in a key of `kind`.
double Expected(Kind kind, Form form, double number) {
  if (kind == Kind::kBool || form == Form::kBool) return number != 0 ? -1 : 0;
  return kind == Kind::kInt ? std::nearbyint(number) : number;
}

class ExtraParamsTest : public RegistryTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    RegisterWMVFileModule();
    RegisterComponents();
    ASSERT_EQ(CoCreateInstance(CLSID_WMVFile, nullptr, CLSCTX_INPROC_SERVER, IID_IWMVFile,
                               reinterpret_cast<void**>(file_.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(file_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch_.ReleaseAndGetAddressOf())), S_OK);
    if (GetParam()) {
      caller_ = std::make_unique<DispatchCaller>(dispatch_.Get());
    } else {
      caller_ = std::make_unique<VtableCaller>(file_.Get());
    }
  }
  void TearDown() override {
    caller_.reset();
    dispatch_ = nullptr;
    file_ = nullptr;
    RegistryTest::TearDown();
  }

  // The value of a stored key as a number (booleans -1 or 0), checking its type.
  double Number(const char16_t* name, Kind kind) {
    BstrOwner key = BstrOwner::FromText(name);
    VariantOwner value;
    EXPECT_EQ(caller_->Get(key.Get(), value.Out()), S_OK);
    const VARIANT& v = value.Get();
    switch (kind) {
      case Kind::kInt: EXPECT_EQ(v.vt, VT_I4) << BstrToUtf8(key.Get()); return v.vt == VT_I4 ? static_cast<double>(v.lVal) : std::nan("");
      case Kind::kBool: EXPECT_EQ(v.vt, VT_BOOL) << BstrToUtf8(key.Get()); return v.vt == VT_BOOL ? static_cast<double>(v.boolVal) : std::nan("");
      case Kind::kDouble: EXPECT_EQ(v.vt, VT_R8) << BstrToUtf8(key.Get()); return v.vt == VT_R8 ? v.dblVal : std::nan("");
    }
    return std::nan("");
  }
  HRESULT Set(const char16_t* name, const VARIANT& value) {
    BstrOwner key = BstrOwner::FromText(name);
    return caller_->Set(key.Get(), value);
  }
  // Every stored key's value, in the order of StoredKeys().
  std::vector<double> AllStored() {
    std::vector<double> values;
    for (const StoredKey& key : StoredKeys()) values.push_back(Number(key.name, key.kind));
    return values;
  }

  ComPtr<IWMVFile> file_;
  ComPtr<IDispatch> dispatch_;
  std::unique_ptr<ParamCaller> caller_;
};

TEST_P(ExtraParamsTest, EveryKeyHasItsValueAndTypeAfterCreation) {
  for (const StoredKey& key : StoredKeys()) EXPECT_EQ(Number(key.name, key.kind), key.initial) << BstrToUtf8(BstrOwner::FromText(key.name).Get());
  for (const ComputedKey& key : ComputedKeys()) {
    BstrOwner name = BstrOwner::FromText(key.name);
    SCOPED_TRACE(BstrToUtf8(name.Get()));
    VariantOwner value;
    ASSERT_EQ(caller_->Get(name.Get(), value.Out()), S_OK);
    ASSERT_EQ(value.Get().vt, key.type);
    switch (key.type) {
      case VT_I4:
        if (key.anyCount) {
          EXPECT_GE(value.Get().lVal, 0);
        } else {
          EXPECT_EQ(value.Get().lVal, key.number);
        }
        break;
      case VT_BOOL: EXPECT_EQ(value.Get().boolVal, VARIANT_FALSE); break;
      case VT_BSTR: EXPECT_EQ(BstrToU16(value.Get().bstrVal), key.text); break;
      default: EXPECT_EQ(value.Get().pbstrVal, nullptr); break;
    }
  }
}

// Each form is converted to the key's type: numbers are rounded half to even into integers,
// any non-zero number is true, and a text of digits is its number.
TEST_P(ExtraParamsTest, EverySettableKeyTakesEachFormAClientSends) {
  for (const StoredKey& key : StoredKeys()) {
    if (!key.settable) continue;
    SCOPED_TRACE(BstrToUtf8(BstrOwner::FromText(key.name).Get()));
    int step = 0;
    for (Form form : kForms) {
      SCOPED_TRACE(static_cast<int>(form));
      // Booleans alternate, starting away from the value after creation; numbers differ at each step
      // and stay within every key's range (a grey level, a percentage).
      double number = 40 + step;
      if (form == Form::kR8) number += 0.5;  // half to even: 42.5 stores 42
      if (key.kind == Kind::kBool) number = ((step % 2 == 0) == (key.initial == 0)) ? 2 : 0;
      if (form == Form::kBool && key.kind != Kind::kBool) number = 0;
      SentValue sent(form, number);
      ASSERT_EQ(Set(key.name, sent.value()), S_OK);
      const double stored = Expected(key.kind, form, number);
      EXPECT_EQ(Number(key.name, key.kind), stored);
      ++step;
    }
  }
}

// Values that cannot be converted to the key's type, read-only keys and names that are no key
// (a capital first letter, other case, a trailing blank or NUL, empty, null) all return S_OK
// and change nothing.
TEST_P(ExtraParamsTest, RefusedValuesReadOnlyKeysAndUnknownNamesChangeNothing) {
  const std::vector<double> before = AllStored();

  std::vector<std::function<void(VARIANT&)>> refused = {
      [](VARIANT& v) { v.vt = VT_NULL; },
      [](VARIANT& v) {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(u"twelve");
      },
      [](VARIANT& v) {
        v.vt = VT_ARRAY | VT_I4;
        SAFEARRAYBOUND bound{2, 0};
        v.parray = SafeArrayCreate(VT_I4, 1, &bound);
      },
  };
  if (!GetParam()) refused.push_back([](VARIANT& v) { v.vt = VT_BYREF | VT_I4; v.plVal = nullptr; });
  for (const StoredKey& key : StoredKeys()) {
    for (const auto& make : refused) {
      VariantOwner owner;
      make(*owner.Out());
      EXPECT_EQ(Set(key.name, owner.Get()), S_OK);
    }
    if (key.kind == Kind::kInt) {
      SentValue tooLarge(Form::kR8, 1e12);
      EXPECT_EQ(Set(key.name, tooLarge.value()), S_OK);
    }
  }
  // Read-only keys refuse even a value of their own type.
  SentValue five(Form::kI4, 5);
  for (const StoredKey& key : StoredKeys()) {
    if (!key.settable) {
      EXPECT_EQ(Set(key.name, five.value()), S_OK);
    }
  }
  for (const ComputedKey& key : ComputedKeys()) EXPECT_EQ(Set(key.name, five.value()), S_OK);

  const std::u16string almost[] = {u"VideoWidth", u"VIDEOWIDTH", u"videoWidth ", std::u16string(u"videoWidth\0", 11), u""};
  for (const std::u16string& name : almost) {
    BstrOwner key(SysAllocStringU16(name));
    EXPECT_EQ(caller_->Set(key.Get(), five.value()), S_OK);
    VariantOwner value;
    EXPECT_EQ(caller_->Get(key.Get(), value.Out()), S_OK);
    EXPECT_EQ(value.Get().vt, VT_EMPTY);
  }
  EXPECT_EQ(caller_->Set(nullptr, five.value()), S_OK);
  EXPECT_EQ(AllStored(), before);
}

INSTANTIATE_TEST_SUITE_P(Callers, ExtraParamsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dispatch" : "Vtable"; });

using ExtraParamsDirectTest = CreatedFileTest;

// Through the vtable, a name that is no key leaves the caller's VARIANT as it was, and a null
// out pointer is refused.
TEST_F(ExtraParamsDirectTest, UnknownNameLeavesTheCallersValueAndNullOutIsRefused) {
  VARIANT held;
  held.vt = VT_I4;
  held.lVal = 12345;
  BstrOwner nothing = BstrOwner::FromText(u"Nothing");
  for (BSTR name : {static_cast<BSTR>(nullptr), nothing.Get()}) {
    EXPECT_EQ(file()->GetAdditionalParam(name, &held), S_OK);
    EXPECT_EQ(held.vt, VT_I4);
    EXPECT_EQ(held.lVal, 12345);
  }
  BstrOwner key = BstrOwner::FromText(u"videoWidth");
  EXPECT_EQ(file()->GetAdditionalParam(key.Get(), nullptr), E_POINTER);
}

}  // namespace
}  // namespace wmvfile_test

namespace wmvfile_test {
namespace {

void SetKey(IWMVFile* file, const char16_t* name, const VARIANT& value) {
  BstrOwner key = BstrOwner::FromText(name);
  ASSERT_EQ(file->SetAdditionalParam(key.Get(), value), S_OK);
}

VARIANT Integer(LONG number) {
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = number;
  return value;
}

// While writing, the file side is the converter's target and the array side its source: each
// picture key lands on its side (the writer's own tests see its pictures once writing exists).
TEST_F(ExtraParamsDirectTest, WhileWritingTheArraySideIsTheConvertersSource) {
  frameconv::CFrameConverter& converter = *in().frameConverter;
  converter.sourceFormat.width = converter.targetFormat.width = 64;
  converter.sourceFormat.height = converter.targetFormat.height = 48;
  in().state = qovwmv::kFileWriting;
  SetKey(file(), u"ArrayColorSpace", Integer(0x200));
  SetKey(file(), u"AspectRatioX", Integer(16));
  SetKey(file(), u"AspectRatioY", Integer(9));
  SetKey(file(), u"ArrayAspectRatioX", Integer(4));
  SetKey(file(), u"ArrayAspectRatioY", Integer(3));
  SetKey(file(), u"CropScale", Integer(40));
  EXPECT_EQ(converter.sourceFormat.colorSpace, 0x200);
  EXPECT_EQ(converter.sourceFormat.stride[0], 64 * 3);
  EXPECT_EQ(converter.targetFormat.colorSpace, static_cast<int32_t>(0x80000040));
  EXPECT_EQ(converter.targetFormat.aspectX, 16);
  EXPECT_EQ(converter.targetFormat.aspectY, 9);
  EXPECT_EQ(converter.sourceFormat.aspectX, 4);
  EXPECT_EQ(converter.sourceFormat.aspectY, 3);
  EXPECT_EQ(converter.cropScale, 40);
  // Applied: the 4:3 source fitted on the 16:9 target, 40 % of the way from border to crop.
  // Pillarboxed, 48 of 64 columns; 40 % towards filling them: 54.4.
  EXPECT_NEAR(converter.targetFormat.xFactor, 54.4 / 64, 1e-9);
  EXPECT_FALSE(in().frames.lastFrame) << "no frame arrays while writing";
  in().state = qovwmv::kFileClosed;
}

// A boolean sent with a value other than -1 is stored as true and acts as true; a value of a
// type that cannot even be copied is no value, rather than its failure code stored as a number.
TEST_F(ExtraParamsDirectTest, OddBooleansAreTrueAndUncopyableValuesChangeNothing) {
  VARIANT odd;
  odd.vt = VT_BOOL;
  odd.boolVal = 1;
  SetKey(file(), u"DeinterlaceEnabled", odd);
  EXPECT_EQ(in().picture.file.deinterlaceEnabled, VARIANT_TRUE);
  EXPECT_TRUE(in().frameConverter->deinterlace);

  VARIANT unknownType;
  unknownType.vt = 0x7FF;
  unknownType.lVal = 5;
  SetKey(file(), u"VideoBitrate", unknownType);
  EXPECT_EQ(in().encoding.videoBitrate, 100000);
}

}  // namespace
}  // namespace wmvfile_test
