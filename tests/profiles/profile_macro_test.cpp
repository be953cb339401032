// QovProfileManager used late bound, as a macro uses it: pending values put, several profiles
// added (audio only, video only, both; each profile version), the list saved, loaded by a new
// object made through the registered module, and every property of every slot read back. The
// saved bytes are the frame around the runtime's own rewrite of each profile. The system
// profile list loads here too, and hostile list files give clear results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "built_profile_view.h"
#include "profile_manager_fixture.h"

#ifndef QOV_SYSTEM_PROFILES
#error "the path of the system profile list must be given"
#endif

namespace {

using profile_test::OwnedBstr;
using profile_test::ProfileManagerTest;
namespace DispId = QovProfileManagerDispId;

// Late-bound calls by name, as a macro makes them: through the object's own IDispatch, or for
// an object of the linked class through the module's type library.
class MacroClient {
 public:
  explicit MacroClient(IUnknown* object, ITypeInfo* description = nullptr) : description_(description) {
    EXPECT_EQ(ComPtr<IUnknown>(object).As(description ? IID_IQovProfileManager : IID_IDispatch, &dispatch_), S_OK);
  }

  HRESULT Put(const char16_t* name, VARIANT value) { return Invoke(name, DISPATCH_PROPERTYPUT, {value}, nullptr); }
  HRESULT PutNumber(const char16_t* name, LONG value) { return Put(name, Variant(VT_I4, value)); }
  VARIANT Get(const char16_t* name) {
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(Invoke(name, DISPATCH_PROPERTYGET, {}, &result), S_OK) << Narrow(name);
    return result;
  }
  double GetNumber(const char16_t* name) {
    VARIANT value = Get(name);
    VARIANT number;
    VariantInit(&number);
    EXPECT_EQ(VariantChangeType(&number, &value, 0, VT_R8), S_OK);
    VariantClear(&value);
    return number.dblVal;
  }
  std::u16string GetText(const char16_t* name) {
    VARIANT value = Get(name);
    std::u16string text = value.vt == VT_BSTR && value.bstrVal ? value.bstrVal : u"<none>";
    VariantClear(&value);
    return text;
  }
  HRESULT Call(const char16_t* name, std::vector<VARIANT> arguments = {}) {
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = Invoke(name, DISPATCH_METHOD, std::move(arguments), &result);
    VariantClear(&result);
    return hr;
  }
  HRESULT CallWithText(const char16_t* name, const std::string& text) {
    OwnedBstr argument(text);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = argument.get();
    return Call(name, {value});
  }

  static VARIANT Variant(VARTYPE type, double value) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = type;
    if (type == VT_R8) variant.dblVal = value;
    if (type == VT_I4) variant.lVal = static_cast<LONG>(value);
    if (type == VT_BOOL) variant.boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return variant;
  }

 private:
  static std::string Narrow(const char16_t* name) { return std::string(name, name + std::char_traits<char16_t>::length(name)); }

  HRESULT Invoke(const char16_t* name, WORD flags, std::vector<VARIANT> arguments, VARIANT* result) {
    OwnedBstr member{std::u16string_view(name)};
    LPOLESTR names[] = {member.get()};
    DISPID dispid = 0;
    HRESULT hr = description_ ? description_->GetIDsOfNames(names, 1, &dispid)
                              : dispatch_->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid);
    if (FAILED(hr)) return hr;
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS parameters{arguments.data(), put ? &named : nullptr, static_cast<UINT>(arguments.size()), put ? 1u : 0u};
    EXCEPINFO exception{};
    UINT argumentError = 0;
    if (description_)
      return DispInvoke(dispatch_.Get(), description_.Get(), dispid, flags, &parameters, result, &exception,
                        &argumentError);
    return dispatch_->Invoke(dispid, GUID_NULL, 0, flags, &parameters, result, &exception, &argumentError);
  }

  ComPtr<ITypeInfo> description_;
  ComPtr<IDispatch> dispatch_;
};

// One profile as the macro puts it, and what the list reads back after a save and a load.
struct MacroProfile {
  std::u16string name;
  LONG version;
  bool audio, video;
  LONG frequency, channels, audioBitrate;
  LONG width, height;  // as put; stored rounded to multiples of 16
  double frameRate;
  LONG videoBitrate, secPerKey;
};

// The runtime's rewrite of a profile text in a list file: LF as CR LF, characters outside
// ASCII (here all in the basic plane) as character references.
std::string FileFormOf(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    if (unit == u'\n') bytes += '\r';
    if (unit < 0x80) bytes += static_cast<char>(unit);
    else bytes += "&#" + std::to_string(static_cast<unsigned>(unit)) + ";";
  }
  return bytes;
}

std::u16string RuntimeRewrite(const std::u16string& text) {
  ComPtr<IWMProfileManager> manager;
  ComPtr<IWMProfile> profile;
  EXPECT_EQ(WMCreateProfileManager(manager.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(manager->LoadProfileByData(text.c_str(), profile.ReleaseAndGetAddressOf()), S_OK);
  return profile_test::TextOf<DWORD>([&](WCHAR* b, DWORD* n) { return manager->SaveProfile(profile.Get(), b, n); });
}

TEST_F(ProfileManagerTest, AMacroBuildsSavesAndReadsBackAList) {
  const std::vector<MacroProfile> profiles = {
      {u"Audio only", 0, true, false, 22050, 1, 24000, 320, 240, 25.0, 300000, 6},
      {u"Video only", 1, false, true, 44100, 2, 64040, 650, 490, 29.97, 500000, 8},
      {u"Both", 2, true, true, 44100, 2, 64040, 320, 240, 25.0, 300000, 6},
      {u"Caf\u00e9 \u2615", 7, true, true, 44100, 1, 48000, 176, 144, 15.0, 100000, 3},
  };
  ComPtr<IQovProfileManager> builder = Direct();
  ComPtr<ITypeInfo> description = DispatchDescription();
  MacroClient macro(builder.Get(), description.Get());
  for (const MacroProfile& p : profiles) {
    OwnedBstr name(p.name);
    VARIANT nameValue;
    VariantInit(&nameValue);
    nameValue.vt = VT_BSTR;
    nameValue.bstrVal = name.get();
    ASSERT_EQ(macro.Put(u"profileName", nameValue), S_OK);
    ASSERT_EQ(macro.PutNumber(u"profileVersion", p.version), S_OK);
    ASSERT_EQ(macro.Put(u"hasAudio", MacroClient::Variant(VT_BOOL, p.audio)), S_OK);
    ASSERT_EQ(macro.Put(u"hasVideo", MacroClient::Variant(VT_BOOL, p.video)), S_OK);
    ASSERT_EQ(macro.PutNumber(u"audioFrequency", p.frequency), S_OK);
    ASSERT_EQ(macro.PutNumber(u"audioChannels", p.channels), S_OK);
    ASSERT_EQ(macro.PutNumber(u"audioBitrate", p.audioBitrate), S_OK);
    ASSERT_EQ(macro.PutNumber(u"videoWidth", p.width), S_OK);
    ASSERT_EQ(macro.PutNumber(u"videoHeight", p.height), S_OK);
    ASSERT_EQ(macro.Put(u"videoFrameRate", MacroClient::Variant(VT_R8, p.frameRate)), S_OK);
    ASSERT_EQ(macro.PutNumber(u"videoBitrate", p.videoBitrate), S_OK);
    ASSERT_EQ(macro.PutNumber(u"videoSecPerKey", p.secPerKey), S_OK);
    ASSERT_EQ(macro.Call(u"AddProfile"), S_OK);
  }
  ASSERT_EQ(macro.GetNumber(u"profileCount"), 4);
  const std::string path = FilePath("macro.prx");
  ASSERT_EQ(macro.CallWithText(u"SaveProfiles", path), S_OK);

  // The frame around the runtime's own rewrite of each stored text, and nothing else.
  std::string expected = "<PRX>\r\n";
  for (int slot = 0; slot < 4; ++slot)
    expected += FileFormOf(RuntimeRewrite(*Object(builder.Get()).list().slots[static_cast<std::size_t>(slot)].profileText));
  expected += "\r\n</PRX>";
  const std::string saved = profile_test::ReadFile(path);
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(saved.find('\0'), std::string::npos);
  EXPECT_EQ(saved.find("<?xml"), std::string::npos);
  EXPECT_NE(saved.find("Caf&#233; &#9749;"), std::string::npos);

  // A new object, made as a client makes one, reads the file.
  ComPtr<IQovProfileManager> reader = Created();
  MacroClient readBack(reader.Get());
  ASSERT_EQ(readBack.PutNumber(u"profileNum", 2), S_OK);
  ASSERT_EQ(readBack.CallWithText(u"LoadProfiles", path), S_OK);
  EXPECT_EQ(readBack.GetNumber(u"profileNum"), 2);  // loading does not move it
  ASSERT_EQ(readBack.GetNumber(u"profileCount"), 4);
  const auto formats = profile_test::AudioFormatsOf(0);
  for (LONG slot = 0; slot < 4; ++slot) {
    const MacroProfile& p = profiles[static_cast<std::size_t>(slot)];
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    ASSERT_EQ(readBack.PutNumber(u"profileNum", slot), S_OK);
    EXPECT_EQ(readBack.GetText(u"profileName"), p.name);
    EXPECT_EQ(readBack.GetNumber(u"profileVersion"), p.version == 0 || p.version == 1 ? p.version : 2);
    EXPECT_EQ(readBack.GetNumber(u"hasAudio"), p.audio ? VARIANT_TRUE : VARIANT_FALSE);
    EXPECT_EQ(readBack.GetNumber(u"hasVideo"), p.video ? VARIANT_TRUE : VARIANT_FALSE);
    // Audio numbers are those of the format chosen, not the pending ones.
    const auto& format = formats[static_cast<std::size_t>(
        profile_test::ExpectedFormat(formats, p.frequency, p.channels, p.audioBitrate))];
    EXPECT_EQ(readBack.GetNumber(u"audioFrequency"), p.audio ? format.wave.nSamplesPerSec : 0);
    EXPECT_EQ(readBack.GetNumber(u"audioChannels"), p.audio ? format.wave.nChannels : 0);
    EXPECT_EQ(readBack.GetNumber(u"audioBitrate"), p.audio ? format.bitrate : 0);
    // Video numbers as the runtime stored them: the frame rate from the whole frame duration.
    const double frameRate = 10000000.0 / std::trunc(10000000.0 / p.frameRate);
    EXPECT_DOUBLE_EQ(readBack.GetNumber(u"videoFrameRate"), p.video ? frameRate : 0.0);
    EXPECT_EQ(readBack.GetNumber(u"videoWidth"), p.video ? p.width - p.width % 16 : 0);
    EXPECT_EQ(readBack.GetNumber(u"videoHeight"), p.video ? p.height - p.height % 16 : 0);
    EXPECT_EQ(readBack.GetNumber(u"videoBitrate"), p.video ? p.videoBitrate : 0);
    EXPECT_EQ(readBack.GetNumber(u"videoSecPerKey"), p.video ? p.secPerKey : 0);
  }
  // Saved again by the reader, the list is the same bytes.
  ASSERT_EQ(readBack.CallWithText(u"SaveProfiles", FilePath("again.prx")), S_OK);
  EXPECT_EQ(profile_test::ReadFile(FilePath("again.prx")), saved);
}

TEST_F(ProfileManagerTest, TheSystemProfileListLoadsAndSavesBack) {
  ComPtr<IQovProfileManager> system = Created();
  MacroClient macro(system.Get());
  ASSERT_EQ(macro.CallWithText(u"LoadProfiles", QOV_SYSTEM_PROFILES), S_OK);
  const auto count = static_cast<LONG>(macro.GetNumber(u"profileCount"));
  ASSERT_GT(count, 0);
  ASSERT_EQ(macro.CallWithText(u"SaveProfiles", FilePath("system.prx")), S_OK);
  ComPtr<IQovProfileManager> again = Created();
  MacroClient copy(again.Get());
  ASSERT_EQ(copy.CallWithText(u"LoadProfiles", FilePath("system.prx")), S_OK);
  ASSERT_EQ(copy.GetNumber(u"profileCount"), count);
  const char16_t* numbers[] = {u"profileVersion", u"hasAudio",    u"hasVideo",     u"audioFrequency",
                               u"audioChannels",  u"audioBitrate", u"videoWidth",  u"videoHeight",
                               u"videoFrameRate", u"videoBitrate", u"videoSecPerKey"};
  for (LONG slot = 0; slot < count; ++slot) {
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    macro.PutNumber(u"profileNum", slot);
    copy.PutNumber(u"profileNum", slot);
    EXPECT_NE(macro.GetText(u"profileName"), u"");
    EXPECT_EQ(copy.GetText(u"profileName"), macro.GetText(u"profileName"));
    for (const char16_t* number : numbers) EXPECT_EQ(copy.GetNumber(number), macro.GetNumber(number));
  }
}

}  // namespace
