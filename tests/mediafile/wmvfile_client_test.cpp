// WMVFile as a client sees it: the module registered, the class created by its identifier, and
// members reached through IDispatch by name as a script reaches them, the system profile list
// among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dispatch_args.h"
#include "wmvfile_fixture.h"
#include "wmvfile_media.h"

namespace {

using wmvfile_test::IntegerArg;
using wmvfile_test::TextArg;

// The fixture adds no state of its own. A test first registers the modules it wants present, then
// calls Create, and from there reaches the object only through IdOf and Call, so member names,
// dispids and VARIANT types are checked along with the behaviour.
class WMVFileClientTest : public wmvfile_test::RegistryTest {
 protected:
  // The HRESULT goes back unchecked, because one test expects creation to fail.
  HRESULT Create(IDispatch** out) {
    return CoCreateInstance(CLSID_WMVFile, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(out));
  }

  // The dispid of a member by name; DISPID_UNKNOWN (and a failure) when not found.
  static DISPID IdOf(IDispatch* object, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a DISPID cannot do. After an unknown name the test is marked failed but goes on to
    // Invoke.
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    return id;
  }

  // Calls a member by name with the arguments given in order (they are reversed for DISPPARAMS).
  static HRESULT Call(IDispatch* object, const char16_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                      EXCEPINFO* exception = nullptr) {
    // DISPPARAMS wants the last argument first. These are bitwise copies, so a string in
    // `reversed` is the same BSTR as in `args`.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // IDispatch requires the new value of a property put to be a named argument with the id
    // DISPID_PROPERTYPUT. `putId` is declared outside this block because `params` still points to
    // it during Invoke.
    if (flags == DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &putId;
      params.cNamedArgs = 1;
    }
    UINT argError = 0;
    const HRESULT hr = object->Invoke(IdOf(object, name), GUID_NULL, 0, flags, &params, result, exception, &argError);
    // Call takes over the arguments, and Invoke leaves freeing them to its caller. Only `args` is
    // cleared; clearing `reversed` too would free each BSTR twice. The result stays with the
    // caller.
    for (VARIANT& arg : args) VariantClear(&arg);
    return hr;
  }
};

TEST_F(WMVFileClientTest, CreationFailsWhenTheAudioConverterIsNotRegistered) {
  RegisterWMVFileModule();
  // RegisterComponents, which the other tests use, is not called here: this module is registered
  // singly so that the converter stays absent.
  ASSERT_EQ(wmvfile_test::RegisterModule(QOV_MPEG2_DECODER_PATH), S_OK);
  ComPtr<IDispatch> file;
  EXPECT_EQ(Create(file.ReleaseAndGetAddressOf()), WMVFileResult::Unexpected);
  EXPECT_FALSE(file);
  EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Unexpected error.");
}

TEST_F(WMVFileClientTest, OpensAFileAndReadsItsPropertiesByName) {
  RegisterWMVFileModule();
  RegisterComponents();
  ComPtr<IDispatch> file;
  ASSERT_EQ(Create(file.ReleaseAndGetAddressOf()), S_OK);
  const std::string path = wmvfile_test::Media("wmv2_wma_25.wmv");
  ASSERT_FALSE(path.empty());
  // The expected values come from probing the same file, so they follow the media instead of being
  // fixed here.
  const wmvfile_test::ProbedFile probed = wmvfile_test::ProbeFile(path);

  VARIANT result;
  // `result` is reused by the calls below. They return numbers and booleans, which own no memory,
  // so overwriting it without VariantClear leaks nothing.
  VariantInit(&result);
  ASSERT_EQ(Call(file.Get(), u"IsWMVFile", DISPATCH_METHOD, {TextArg(path)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  // VARIANT_TRUE is -1, so a plain C++ true stored as 1 would fail here.
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  ASSERT_EQ(Call(file.Get(), u"OpenFile", DISPATCH_METHOD, {TextArg(path)}, nullptr), S_OK);

  struct Expected {
    const char16_t* name;
    LONG value;
  };
  const Expected integers[] = {
      {u"videoWidth", static_cast<LONG>(probed.video.Int("width"))},
      {u"videoHeight", static_cast<LONG>(probed.video.Int("height"))},
      {u"audioFrequency", static_cast<LONG>(probed.audio.Int("sample_rate"))},
      {u"audioChannels", static_cast<LONG>(probed.audio.Int("channels"))},
      {u"videoDuration", static_cast<LONG>(probed.durationMs)},
  };
  for (const Expected& e : integers) {
    ASSERT_EQ(Call(file.Get(), e.name, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, e.value) << std::string(e.name, e.name + std::char_traits<char16_t>::length(e.name));
    VariantClear(&result);
  }
  ASSERT_EQ(Call(file.Get(), u"videoFrameRate", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_EQ(result.dblVal, 25.0);
  ASSERT_EQ(Call(file.Get(), u"hasVideo", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);

  // A put by name, and the failure of a second opening with its record.
  ASSERT_EQ(Call(file.Get(), u"InterleavingRate", DISPATCH_PROPERTYPUT, {IntegerArg(33)}, nullptr), S_OK);
  ASSERT_EQ(Call(file.Get(), u"InterleavingRate", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 33);
  // Zeroed so that strings the callee does not set stay null, which SysFreeString accepts.
  EXCEPINFO exception = {};
  // With an exception record to fill, the failure comes back in it.
  EXPECT_EQ(Call(file.Get(), u"OpenFile", DISPATCH_METHOD, {TextArg(path)}, nullptr, &exception), DISP_E_EXCEPTION);
  // Invoke's own result says only that there was an exception; the member's error code is in
  // scode.
  EXPECT_EQ(exception.scode, WMVFileResult::InvalidOperation);
  EXPECT_EQ(BstrToU16(exception.bstrDescription), u"Invalid operation.");
  // The strings of a filled EXCEPINFO belong to the caller.
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);
  ASSERT_EQ(Call(file.Get(), u"CloseFile", DISPATCH_METHOD, {}, nullptr), S_OK);
  ASSERT_EQ(Call(file.Get(), u"videoWidth", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 0);
}

TEST_F(WMVFileClientTest, LoadsTheSystemProfileListByName) {
  RegisterWMVFileModule();
  RegisterComponents();
  ASSERT_EQ(wmvfile_test::RegisterModule(QOV_XML_DOM_PATH), S_OK);
  ComPtr<IDispatch> file;
  ASSERT_EQ(Create(file.ReleaseAndGetAddressOf()), S_OK);
  const std::string windows = std::filesystem::path(QOV_SYSTEM_PROFILES).parent_path();
  const char* savedWindir = std::getenv("WINDIR");
  // Copied before setenv, which may invalidate the pointer from getenv. An empty copy stands for
  // "not set".
  const std::string saved = savedWindir ? savedWindir : "";
  setenv("WINDIR", windows.c_str(), 1);

  // An empty name means the Windows directory's system list.
  const HRESULT loaded = Call(file.Get(), u"LoadWMVProfileFile", DISPATCH_METHOD, {TextArg("")}, nullptr);
  // WINDIR is process-wide, so it is restored before `loaded` is asserted: a failing ASSERT leaves
  // the test at once and later tests would see the changed directory.
  if (saved.empty()) {
    unsetenv("WINDIR");
  } else {
    setenv("WINDIR", saved.c_str(), 1);
  }
  ASSERT_EQ(loaded, S_OK);
  std::ifstream list(QOV_SYSTEM_PROFILES, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(list)), {});
  LONG profiles = 0;
  // The trailing space keeps closing tags and longer names such as "<profiles" out of the count.
  for (size_t at = text.find("<profile "); at != std::string::npos; at = text.find("<profile ", at + 1)) ++profiles;
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Call(file.Get(), u"GetWMVProfileCount", DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, profiles);
  // If the list could not be read, the text would be empty and 0 would equal 0 above; this check
  // makes that case fail.
  EXPECT_GT(profiles, 0);
}

}  // namespace
