// The reads as a script reaches them: the WMVFile module registered, the class created by its
// identifier, ReadVideo, ReadVideoFast, ReadAudio, SkipVideo and SkipAudio called by name
// through IDispatch on an ffmpeg-made file.
#include <gtest/gtest.h>

#include "wmvfile_fixture.h"
#include "wmvfile_media.h"

namespace {

class WMVFileReadDispatchTest : public wmvfile_test::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    RegisterWMVFileModule();
    RegisterComponents();
    ASSERT_EQ(CoCreateInstance(CLSID_WMVFile, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(file_.ReleaseAndGetAddressOf())),
              S_OK);
  }
  void TearDown() override {
    file_ = nullptr;
    RegistryTest::TearDown();
  }

  // Calls a method by name with the arguments in order; the result in *result when given.
  HRESULT Call(const char16_t* name, std::vector<VARIANT> args, VARIANT* result) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(file_->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    UINT argError = 0;
    return file_->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, &argError);
  }
  static VARIANT Integer(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }

  ComPtr<IDispatch> file_;
};

TEST_F(WMVFileReadDispatchTest, ReadsByName) {
  const std::string path = wmvfile_test::Media("wmv2_wma_25.wmv");
  ASSERT_FALSE(path.empty());
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocStringUtf8(path);
  ASSERT_EQ(Call(u"OpenFile", {name}, nullptr), S_OK);
  VariantClear(&name);

  // A picture: three dimensions, bytes per pixel (BGRA) first.
  VARIANT picture;
  VariantInit(&picture);
  ASSERT_EQ(Call(u"ReadVideo", {}, &picture), S_OK);
  ASSERT_EQ(picture.vt, VT_ARRAY | VT_UI1);
  ASSERT_EQ(SafeArrayGetDim(picture.parray), 3u);
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(picture.parray, 1, &upper), S_OK);
  EXPECT_EQ(upper, 3);

  // The same array filled again by the fast read, passed by value as a script passes it.
  VARIANT delivered;
  VariantInit(&delivered);
  ASSERT_EQ(Call(u"ReadVideoFast", {picture}, &delivered), S_OK);
  EXPECT_EQ(delivered.vt, VT_BOOL);
  EXPECT_EQ(delivered.boolVal, VARIANT_TRUE);
  VariantClear(&picture);

  ASSERT_EQ(Call(u"SkipVideo", {Integer(3)}, nullptr), S_OK);

  VARIANT audio;
  VariantInit(&audio);
  ASSERT_EQ(Call(u"ReadAudio", {Integer(1000)}, &audio), S_OK);
  ASSERT_EQ(audio.vt, VT_ARRAY | VT_I2);
  ASSERT_EQ(SafeArrayGetUBound(audio.parray, 1, &upper), S_OK);
  EXPECT_EQ(upper, 1999);  // 1000 stereo frames
  VariantClear(&audio);
  ASSERT_EQ(Call(u"SkipAudio", {Integer(-1)}, nullptr), S_OK);

  // A negative count is refused with its record.
  EXPECT_EQ(Call(u"ReadAudio", {Integer(-5)}, &audio), WMVFileResult::InvalidArgument);
  EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Invalid argument.");
  ASSERT_EQ(Call(u"CloseFile", {}, nullptr), S_OK);
}

}  // namespace
