// Profile lists made by QovProfileManager, used late bound as a macro uses it, work in the rest
// of the system: a WMVFile loads the saved list, selects each profile, writes a short clip with
// it, and the file reads in ffprobe, GStreamer's asfdemux and OpenFile with the profile's codec,
// size, rate and bitrates.
#include <string>
#include <vector>

#include "end_to_end_fixture.h"

namespace wmvfile_test {
namespace {

// Late-bound calls by name through the object's IDispatch.
class LateBound {
 public:
  explicit LateBound(IDispatch* object) : object_(object) {}

  HRESULT Put(const char16_t* name, VARIANT value) { return Invoke(name, DISPATCH_PROPERTYPUT, &value, nullptr); }
  HRESULT PutNumber(const char16_t* name, double number, VARTYPE type = VT_I4) {
    return Put(name, ScalarVariant(type, number));
  }
  HRESULT PutText(const char16_t* name, const std::string& text) {
    qovcom::BstrOwner owned(SysAllocStringUtf8(text));
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = owned.Get();
    return Put(name, value);
  }
  double GetNumber(const char16_t* name) {
    VARIANT result, number;
    VariantInit(&result);
    VariantInit(&number);
    EXPECT_EQ(Invoke(name, DISPATCH_PROPERTYGET, nullptr, &result), S_OK);
    EXPECT_EQ(VariantChangeType(&number, &result, 0, VT_R8), S_OK);
    VariantClear(&result);
    return number.dblVal;
  }
  HRESULT Call(const char16_t* name, const std::string* text = nullptr) {
    qovcom::BstrOwner owned(text ? SysAllocStringUtf8(*text) : nullptr);
    VARIANT argument, result;
    VariantInit(&argument);
    VariantInit(&result);
    argument.vt = VT_BSTR;
    argument.bstrVal = owned.Get();
    const HRESULT hr = Invoke(name, DISPATCH_METHOD, text ? &argument : nullptr, &result);
    VariantClear(&result);
    return hr;
  }

 private:
  HRESULT Invoke(const char16_t* name, WORD flags, VARIANT* argument, VARIANT* result) {
    qovcom::BstrOwner member = qovcom::BstrOwner::FromText(name);
    LPOLESTR names[] = {member.Get()};
    DISPID dispid = 0;
    HRESULT hr = object_->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid);
    if (FAILED(hr)) return hr;
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS parameters{argument, put ? &named : nullptr, argument ? 1u : 0u, put ? 1u : 0u};
    EXCEPINFO exception{};
    UINT argumentError = 0;
    return object_->Invoke(dispid, GUID_NULL, 0, flags, &parameters, result, &exception, &argumentError);
  }

  IDispatch* object_;
};

// One profile as the macro puts it.
struct MacroProfile {
  const char* name;
  LONG version;
  bool audio, video;
  LONG frequency, channels, audioBitrate;
  LONG width, height;
  double frameRate;
  LONG videoBitrate;
  const char* videoCodec;  // ffprobe's name of the codec the version's choice gives
};

using ProfileListEndToEndTest = EndToEndTest;

TEST_F(ProfileListEndToEndTest, ProfilesSavedByTheManagerWriteFilesThroughWMVFile) {
  // No version 9 video codec is installed here, so version 2 falls back to version 7's.
  const MacroProfile profiles[] = {
      {"Audio only v0", 0, true, false, 44100, 2, 64040, 0, 0, 0, 0, nullptr},
      {"Video only v1", 1, false, true, 0, 0, 0, 176, 144, 15.0, 250000, "wmv2"},
      {"Both v2", 2, true, true, 22050, 1, 20000, 160, 120, 25.0, 300000, "wmv1"},
      {"Both v0", 0, true, true, 44100, 2, 96000, 320, 250, 30.0, 500000, "wmv1"},
  };
  ComPtr<IDispatch> manager;
  ASSERT_EQ(CoCreateInstance(CLSID_QovProfileManager, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(manager.ReleaseAndGetAddressOf())),
            S_OK);
  LateBound macro(manager.Get());
  for (const MacroProfile& p : profiles) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(macro.PutText(u"profileName", p.name), S_OK);
    ASSERT_EQ(macro.PutNumber(u"profileVersion", p.version), S_OK);
    ASSERT_EQ(macro.PutNumber(u"hasAudio", p.audio, VT_BOOL), S_OK);
    ASSERT_EQ(macro.PutNumber(u"hasVideo", p.video, VT_BOOL), S_OK);
    if (p.audio) {
      ASSERT_EQ(macro.PutNumber(u"audioFrequency", p.frequency), S_OK);
      ASSERT_EQ(macro.PutNumber(u"audioChannels", p.channels), S_OK);
      ASSERT_EQ(macro.PutNumber(u"audioBitrate", p.audioBitrate), S_OK);
    }
    if (p.video) {
      ASSERT_EQ(macro.PutNumber(u"videoWidth", p.width), S_OK);
      ASSERT_EQ(macro.PutNumber(u"videoHeight", p.height), S_OK);
      ASSERT_EQ(macro.PutNumber(u"videoFrameRate", p.frameRate, VT_R8), S_OK);
      ASSERT_EQ(macro.PutNumber(u"videoBitrate", p.videoBitrate), S_OK);
    }
    ASSERT_EQ(macro.Call(u"AddProfile"), S_OK);
  }
  const std::string list = dir_.File("made.prx");
  ASSERT_EQ(macro.Call(u"SaveProfiles", &list), S_OK);

  // The audio format each profile was given: the closest the codec offers, as the list reports it.
  struct Stored {
    LONG frequency, channels, audioBitrate;
  };
  std::vector<Stored> stored;
  for (LONG slot = 0; slot < LONG{std::size(profiles)}; ++slot) {
    ASSERT_EQ(macro.PutNumber(u"profileNum", slot), S_OK);
    stored.push_back({static_cast<LONG>(macro.GetNumber(u"audioFrequency")),
                      static_cast<LONG>(macro.GetNumber(u"audioChannels")),
                      static_cast<LONG>(macro.GetNumber(u"audioBitrate"))});
  }

  ASSERT_EQ(file()->LoadWMVProfileFile(qovcom::BstrOwner(SysAllocStringUtf8(list)).Get()), S_OK);
  ASSERT_EQ(Property(&IWMVFile::GetWMVProfileCount), LONG{std::size(profiles)});
  for (LONG slot = 0; slot < LONG{std::size(profiles)}; ++slot) {
    const MacroProfile& p = profiles[slot];
    SCOPED_TRACE(p.name);
    // WMVFile numbers the profiles of a list from 1.
    ASSERT_EQ(file()->SetWMVProfileNum(slot + 1), S_OK);
    ExpectedFile want;
    if (p.video) {
      want.videoCodec = p.videoCodec;
      // The manager stores sizes as multiples of 16.
      want.width = p.width - p.width % 16;
      want.height = p.height - p.height % 16;
      want.frameRate = p.frameRate;
      want.videoBitrate = p.videoBitrate;
    }
    if (p.audio) {
      want.audioCodec = "wmav2";
      want.sampleRate = stored[static_cast<size_t>(slot)].frequency;
      want.channels = stored[static_cast<size_t>(slot)].channels;
      EXPECT_GT(stored[static_cast<size_t>(slot)].audioBitrate, 0);
    }
    const std::string path = dir_.File("profile" + std::to_string(slot) + ".wmv");
    const int pictures = WriteClip(path);
    ASSERT_GE(pictures, 0);
    CheckFile(path, want, pictures);
  }
}

}  // namespace
}  // namespace wmvfile_test
