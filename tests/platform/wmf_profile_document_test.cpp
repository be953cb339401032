// Profile documents: what SaveProfile writes, that LoadProfileByData reads it back to the same
// text, that the forms other writers emit load, and that hostile text gives a clear result.
#include "wmf_object_counts.h"
#include "wmf_profile_support.h"

namespace {

using profile_test::Load;
using profile_test::NewManager;
using profile_test::Save;

// The saved text is checked against literal values first, then loaded and saved again. Comparing
// the two texts covers everything SaveProfile writes, and the queries at the end catch a value
// that survives as text but does not reach the stream's interfaces.
TEST(ProfileDocument, SavedTextCarriesEveryValueAndRoundTrips) {
  ComPtr<IWMProfileManager> manager = NewManager();
  ComPtr<IWMProfile> built = profile_test::TwoStreamProfile(manager.Get());
  const std::string text = Save(manager.Get(), built.Get());

  // rfind with position 0 matches only at the very start, so nothing may come before the root
  // element. The ampersand, quotation marks and less-than sign of the name must be escaped; the
  // greater-than sign stays as it is, which XML allows in an attribute value.
  EXPECT_EQ(text.rfind("<profile version=\"589824\" storageformat=\"1\" name=\"Two &amp; &quot;streams&quot; &lt;test>\" "
                       "description=\"A profile for tests\">",
                       0),
            0u)
      << text;
  // The builder sets no connection name on the audio stream; the digits in Audio409 match the hex
  // language id of en-us, 0x0409. Each piece is searched for on its own, so the order in this list
  // is not checked.
  for (const char* expected :
       {"majortype=\"{73647561-0000-0010-8000-00AA00389B71}\" streamnumber=\"1\" streamname=\"Audio Stream\" "
        "inputname=\"Audio409\"",
        "rfc1766langid=\"en-us\"", "<waveformatex wFormatTag=\"353\" nChannels=\"2\" nSamplesPerSec=\"48000\"",
        "inputname=\"Video\" bitrate=\"1000000\" bufferwindow=\"3000\" reliabletransport=\"0\"",
        "rfc1766langid=\"de-de\" vbrenabled=\"1\" vbrquality=\"80\"",
        "<videomediaprops maxkeyframespacing=\"80000000\" quality=\"75\" />",
        "subtype=\"{32564D57-0000-0010-8000-00AA00389B71}\" bfixedsizesamples=\"0\" btemporalcompression=\"1\"",
        "<videoinfoheader dwbitrate=\"1000000\" dwbiterrorrate=\"0\" avgtimeperframe=\"333667\">",
        "<rctarget left=\"0\" top=\"0\" right=\"640\" bottom=\"480\" />",
        "<bitmapinfoheader biwidth=\"640\" biheight=\"480\" biplanes=\"1\" bibitcount=\"24\" bicompression=\"WMV2\""})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  const size_t codecData = text.find("codecdata=\"");
  ASSERT_NE(codecData, std::string::npos);
  // The searched key is 11 characters long, so the slice starts at the first hex digit. Ten bytes
  // make 20 digits, and the 21st character is the closing quotation mark, which shows that no
  // further bytes follow.
  EXPECT_EQ(text.substr(codecData + 11, 21), "00000000010000000000\"") << "the encoder's 10 bytes";

  ComPtr<IWMProfile> loaded;
  ASSERT_EQ(Load(manager.Get(), text, &loaded), S_OK);
  EXPECT_EQ(Save(manager.Get(), loaded.Get()), text);

  // The loaded streams answer what the builder set.
  ComPtr<IWMStreamConfig> video;
  ASSERT_EQ(loaded->GetStreamByNumber(2, video.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IWMVideoMediaProps> props;
  ASSERT_EQ(video.As(IID_IWMVideoMediaProps, &props), S_OK);
  LONGLONG spacing = 0;
  DWORD quality = 0;
  EXPECT_EQ(props->GetMaxKeyFrameSpacing(&spacing), S_OK);
  EXPECT_EQ(props->GetQuality(&quality), S_OK);
  EXPECT_EQ(spacing, 80000000);
  EXPECT_EQ(quality, 75u);
  ComPtr<IWMPropertyVault> vault;
  ASSERT_EQ(video.As(IID_IWMPropertyVault, &vault), S_OK);
  WMT_ATTR_DATATYPE type{};
  DWORD value = 0, size = sizeof value;
  // The VBR quality of 80 is kept apart from the 75 that GetQuality gives; the values differ, so a
  // mix-up between the two would show.
  EXPECT_EQ(vault->GetPropertyByName(u"_VBRQUALITY", &type, reinterpret_cast<BYTE*>(&value), &size), S_OK);
  EXPECT_EQ(value, 80u);
  EXPECT_EQ(type, WMT_TYPE_DWORD);
}

TEST(ProfileDocument, VersionsAndEmptyProfiles) {
  ComPtr<IWMProfileManager> manager = NewManager();
  // The version is written as the decimal value of the enumerator: 0x70000 is 458752, 0x80000 is
  // 524288 and 0x90000 is 589824.
  for (const auto& [version, text] : {std::pair{WMT_VER_7_0, "458752"}, {WMT_VER_8_0, "524288"}, {WMT_VER_9_0, "589824"}}) {
    ComPtr<IWMProfile> profile;
    ASSERT_EQ(manager->CreateEmptyProfile(version, profile.ReleaseAndGetAddressOf()), S_OK);
    const std::string saved = Save(manager.Get(), profile.Get());
    // A profile without streams is a single self-closing element that still carries its empty name
    // and description. The comparison is exact, down to the newline at the end.
    EXPECT_EQ(saved, std::string("<profile version=\"") + text + "\" storageformat=\"1\" name=\"\" description=\"\" />\n");
    ComPtr<IWMProfile> loaded;
    ASSERT_EQ(Load(manager.Get(), saved, &loaded), S_OK);
    WMT_VERSION read{};
    EXPECT_EQ(loaded->GetVersion(&read), S_OK);
    EXPECT_EQ(read, version);
  }
  ComPtr<IWMProfile> refused;
  EXPECT_EQ(manager->CreateEmptyProfile(static_cast<WMT_VERSION>(0x50000), refused.ReleaseAndGetAddressOf()), E_INVALIDARG);
}

// A document as another writer might emit it: declaration, comments, other attribute order and
// case, GUIDs without braces, hex numbers, white space, unknown elements, optional parts left
// out, and a stream without a connection name.
constexpr const char* kForeignDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written elsewhere -->
<profile description="other" name="Foreign" version="0x90000">
  <streamprioritization><stream number="1" mandatory="0"/></streamprioritization>
  <streamconfig streamnumber=" 1 " majortype="73647561-0000-0010-8000-00aa00389b71" bitrate="64000"
                rfc1766langid="fr-fr">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1">
      <WAVEFORMATEX nSamplesPerSec="44100" nChannels="2" wFormatTag="353" nAvgBytesPerSec="8000"
                    nBlockAlign="2972" wBitsPerSample="16"/>
    </wmmediatype>
  </streamconfig>
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="2" inputname="Video409">
    <wmmediatype subtype="{31564D57-0000-0010-8000-00AA00389B71}">
      <videoinfoheader avgtimeperframe="400000">
        <rctarget right="176" bottom="144"/>
        <bitmapinfoheader biheight="144" biwidth="176" bicompression="827739479"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>)";

TEST(ProfileDocument, LoadsTheFormsOtherWritersEmit) {
  ComPtr<IWMProfileManager> manager = NewManager();
  ComPtr<IWMProfile> profile;
  // The version 0x90000 must read as 589824, the value SaveProfile writes for version 9, and the
  // spaces around stream number 1 must not spoil the number.
  ASSERT_EQ(Load(manager.Get(), kForeignDocument, &profile), S_OK);
  DWORD count = 0;
  EXPECT_EQ(profile->GetStreamCount(&count), S_OK);
  ASSERT_EQ(count, 2u);
  const std::string saved = Save(manager.Get(), profile.Get());
  // Saving again shows how gaps are filled and forms evened out. Stream 1 has no inputname and the
  // language fr-fr, whose id is 0x040c, so it becomes Audio40c. The number 827739479 is
  // 0x31564D57, whose bytes from the lowest up spell WMV1. Missing rectangle sides come out as 0
  // and missing codec data as an empty attribute.
  for (const char* expected :
       {"name=\"Foreign\" description=\"other\"", "inputname=\"Audio40c\"", "rfc1766langid=\"fr-fr\"",
        "<waveformatex wFormatTag=\"353\" nChannels=\"2\" nSamplesPerSec=\"44100\" nAvgBytesPerSec=\"8000\" "
        "nBlockAlign=\"2972\" wBitsPerSample=\"16\" codecdata=\"\" />",
        "inputname=\"Video409\"", "bicompression=\"WMV1\"", "<rcsource left=\"0\" top=\"0\" right=\"0\" bottom=\"0\" />"})
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << "\n" << saved;
}

TEST(ProfileDocument, HostileOrDamagedTextGivesAClearResult) {
  ComPtr<IWMProfileManager> manager = NewManager();
  const std::string good = Save(manager.Get(), profile_test::TwoStreamProfile(manager.Get()).Get());
  // Works on a fresh copy of the good text and changes the first match alone. For the bitrate that
  // is the video stream's own attribute, which comes before the dwbitrate that ends in the same
  // characters.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    // A pattern that SaveProfile no longer writes is reported here by name, so no case can quietly
    // lose the damage its label promises.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  std::string deep = "<profile version=\"589824\">";
  // None of the 100,000 elements is closed. A parser that called itself once per level without a
  // limit could exhaust the stack here instead of returning an error.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  // Unparsable text, a missing or garbled value and a script stream give NS_E_INVALID_DATA; a
  // stream number that is 0 or already taken gives E_INVALIDARG; a readable format that the codecs
  // do not take gives NS_E_INVALID_INPUT_FORMAT. Some values sit just past an edge: 4294967296 is
  // one more than a DWORD holds, and the extra 0 in the codec data makes 21 hex digits, which
  // cannot pair up into bytes.
  const struct {
    const char* label;
    std::string text;
    HRESULT expected;
  } cases[] = {
      {"empty", "", NS_E_INVALID_DATA},
      {"not XML", "profile", NS_E_INVALID_DATA},
      {"other root", "<PRX><profile version=\"589824\"/></PRX>", NS_E_INVALID_DATA},
      {"truncated", good.substr(0, good.size() / 2), NS_E_INVALID_DATA},
      {"deep nesting", deep, NS_E_INVALID_DATA},
      {"entity bomb",
       "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]><profile name=\"&b;\"/>",
       NS_E_INVALID_DATA},
      {"unknown version", replaced("version=\"589824\"", "version=\"5\""), NS_E_INVALID_DATA},
      {"version not a number", replaced("version=\"589824\"", "version=\"nine\""), NS_E_INVALID_DATA},
      {"huge bitrate", replaced("bitrate=\"1000000\"", "bitrate=\"4294967296\""), NS_E_INVALID_DATA},
      {"negative bitrate", replaced("bitrate=\"1000000\"", "bitrate=\"-1\""), NS_E_INVALID_DATA},
      {"huge number", replaced("avgtimeperframe=\"333667\"", "avgtimeperframe=\"99999999999999999999999\""),
       NS_E_INVALID_DATA},
      {"wrong type", replaced("nChannels=\"2\"", "nChannels=\"two\""), NS_E_INVALID_DATA},
      {"stream number 0", replaced("streamnumber=\"2\"", "streamnumber=\"0\""), E_INVALIDARG},
      {"stream number twice", replaced("streamnumber=\"2\"", "streamnumber=\"1\""), E_INVALIDARG},
      {"no media type", replaced("<wmmediatype", "<othertype"), NS_E_INVALID_DATA},
      {"no wave format", replaced("<waveformatex", "<waveformat"), NS_E_INVALID_DATA},
      {"odd codec data", replaced("codecdata=\"", "codecdata=\"0"), NS_E_INVALID_DATA},
      {"script stream", replaced("{73647561-0000-0010-8000-00AA00389B71}", "{73636D64-0000-0010-8000-00AA00389B71}"),
       NS_E_INVALID_DATA},
      {"unknown codec", replaced("{32564D57-", "{33564D57-"), NS_E_INVALID_INPUT_FORMAT},
      {"six channels", replaced("nChannels=\"2\"", "nChannels=\"6\""), NS_E_INVALID_INPUT_FORMAT},
      {"96 kHz", replaced("nSamplesPerSec=\"48000\"", "nSamplesPerSec=\"96000\""), NS_E_INVALID_INPUT_FORMAT},
      {"audio bitrate too low", replaced("nAvgBytesPerSec=\"24000\"", "nAvgBytesPerSec=\"100\""), NS_E_INVALID_INPUT_FORMAT},
      {"audio bitrate beyond the encoder", replaced("nAvgBytesPerSec=\"24000\"", "nAvgBytesPerSec=\"10000000\""),
       NS_E_INVALID_INPUT_FORMAT},
      {"width 0", replaced("biwidth=\"640\"", "biwidth=\"0\""), NS_E_INVALID_INPUT_FORMAT},
      {"height 0", replaced("biheight=\"480\"", "biheight=\"0\""), NS_E_INVALID_INPUT_FORMAT},
      {"huge width", replaced("biwidth=\"640\"", "biwidth=\"2000000000\""), NS_E_INVALID_INPUT_FORMAT},
  };
  for (const auto& c : cases) {
    ComPtr<IWMProfile> profile;
    EXPECT_EQ(Load(manager.Get(), c.text, &profile), c.expected) << c.label;
    // Load passes its result on even after a failure, so this shows that LoadProfileByData hands
    // out no half-built profile.
    EXPECT_EQ(profile.Get(), nullptr) << c.label;
  }
  // Every cut of a good document fails cleanly or loads; none crashes (the sanitizer build
  // watches the reads).
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    ComPtr<IWMProfile> profile;
    const HRESULT hr = Load(manager.Get(), good.substr(0, cut), &profile);
    // S_OK is not among the accepted results, so each cut tried (0, 7, 14 and so on, below the
    // full length) must be refused.
    EXPECT_TRUE(hr == NS_E_INVALID_DATA || hr == E_INVALIDARG || hr == NS_E_INVALID_INPUT_FORMAT) << cut;
  }
}

TEST(ProfileDocument, SaveAndLoadRefuseWhatIsNotTheirs) {
  ComPtr<IWMProfileManager> manager = NewManager();
  ComPtr<IWMProfile> profile;
  DWORD length = 0;
  EXPECT_EQ(manager->LoadProfileByData(nullptr, profile.ReleaseAndGetAddressOf()), E_POINTER);
  EXPECT_EQ(manager->SaveProfile(nullptr, nullptr, &length), E_POINTER);
  ComPtr<IWMProfile> empty;
  ASSERT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, empty.ReleaseAndGetAddressOf()), S_OK);
  // A null buffer asks for the length alone, counted in UTF-16 units with the terminating zero
  // included.
  ASSERT_EQ(manager->SaveProfile(empty.Get(), nullptr, &length), S_OK);
  std::u16string small(length - 1, u'x');
  DWORD shortLength = length - 1;
  EXPECT_EQ(manager->SaveProfile(empty.Get(), small.data(), &shortLength), ASF_E_BUFFERTOOSMALL);
  EXPECT_EQ(shortLength, length);
  // The fill of x must be untouched: a buffer one unit too short gets the needed length through
  // the last argument and no partial text.
  EXPECT_EQ(small, std::u16string(length - 1, u'x'));
}

TEST(ProfileDocument, EveryObjectIsReleased) {
  // The count is later compared with this value and not with 0, so objects held elsewhere in the
  // process do not matter.
  const long before = wmf::ObjectCounts().Objects();
  {
    ComPtr<IWMProfileManager> manager = NewManager();
    ComPtr<IWMProfile> loaded;
    ASSERT_EQ(Load(manager.Get(), Save(manager.Get(), profile_test::TwoStreamProfile(manager.Get()).Get()), &loaded), S_OK);
  }
  // The inner scope has ended, so each ComPtr of the test has let go of its object; a reference
  // leaked by load or save would leave the count higher.
  EXPECT_EQ(wmf::ObjectCounts().Objects(), before);
}

}  // namespace
