// The codec catalogue: on the runtime's own codec information, and against a codec information
// of the test's own that lists duplicate, six-channel, nameless and WMVP codecs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "codec_catalog.h"
#include "qovcom_server/com_object.h"
#include "qovcom/win32.h"
#include "wmf_object_counts.h"
#include "wmf_profile_object.h"
#include "wmf_results.h"

namespace {

using qovwmv::CAudioCodecFormats;
using qovwmv::CodecCatalog;
using qovwmv::CVideoCodecInfo;

// The length comes from the BSTR's own prefix, not from a search for a terminator, so a string
// with embedded nulls is compared in full.
std::u16string Text(BSTR text) { return std::u16string(text, SysStringLen(text)); }
std::u16string Text(const qovcom::BstrOwner& text) { return Text(text.Get()); }

// The audio format key taken apart into numbers, so that tests can check single values instead of
// raw bytes.
struct KeyFields {
  DWORD rate;
  WORD channels, bits;
  DWORD bytesPerSecond;
  uint8_t pass;
};
// The offsets are the key's layout: rate at 0, channels at 4, bits at 6, bytes per second at 8,
// pass at 14. Bytes 12 and 13 are not read here. A change to the layout of formatKey must be
// repeated in these copies, or the tests compare the wrong bytes.
KeyFields KeyOf(const qovwmv::AudioFormatEntry& entry) {
  KeyFields fields{};
  std::memcpy(&fields.rate, entry.formatKey, 4);
  std::memcpy(&fields.channels, entry.formatKey + 4, 2);
  std::memcpy(&fields.bits, entry.formatKey + 6, 2);
  std::memcpy(&fields.bytesPerSecond, entry.formatKey + 8, 4);
  fields.pass = entry.formatKey[14];
  return fields;
}

TEST(CodecCatalog, ListsUncompressedThenTheRuntimesCodecs) {
  CodecCatalog catalog;
  ASSERT_TRUE(catalog.codecInfo);
  ASSERT_EQ(catalog.audioCodecs.size(), 2u);
  ASSERT_EQ(catalog.videoCodecs.size(), 3u);

  const CAudioCodecFormats& pcm = *catalog.audioCodecs[0];
  EXPECT_EQ(Text(pcm.name), u"Uncompressed");
  EXPECT_EQ(pcm.codecNumber, 0);
  EXPECT_EQ(pcm.subtype, GUID_NULL);
  ASSERT_EQ(pcm.formats.size(), 36u);
  // The order is channels fastest, then bits, then rate, which gives four forms per rate: entry 4
  // is the first one at 11025 Hz.
  const char16_t* expected[] = {u"8000 Hz, 8 Bits, Mono", u"8000 Hz, 8 Bits, Stereo", u"8000 Hz, 16 Bits, Mono",
                                u"8000 Hz, 16 Bits, Stereo", u"11025 Hz, 8 Bits, Mono"};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(Text(pcm.formats[i].description), expected[i]);
  EXPECT_EQ(Text(pcm.formats[35].description), u"48000 Hz, 16 Bits, Stereo");
  for (size_t i = 0; i < pcm.formats.size(); ++i) {
    EXPECT_EQ(pcm.formats[i].formatIndex, static_cast<int32_t>(i));
    const KeyFields key = KeyOf(pcm.formats[i]);
    // Uncompressed entries carry no byte rate in their key, while the codec's entries further down
    // must have one.
    EXPECT_EQ(key.bytesPerSecond, 0u);
    EXPECT_EQ(key.pass, 0);
  }
  // With four forms per rate, 30 is 4 * 7 + 2: the eighth rate, 16 bits, mono.
  EXPECT_EQ(KeyOf(pcm.formats[30]).rate, 44100u);

  const CAudioCodecFormats& wma = *catalog.audioCodecs[1];
  EXPECT_EQ(Text(wma.name), u"Windows Media Audio 9");
  EXPECT_EQ(wma.codecNumber, 1);
  EXPECT_EQ(wma.subtype, WMMEDIASUBTYPE_WMAudioV8);
  DWORD listed = 0;
  // The runtime numbers its codecs from 0 and the catalogue from 1, because number 0 is the
  // uncompressed entry. Codec 0 here is therefore the one with codecNumber 1.
  ASSERT_EQ(catalog.codecInfo->GetCodecFormatCount(WMMEDIATYPE_Audio, 0, &listed), S_OK);
  ASSERT_EQ(wma.formats.size(), listed) << "every constant-bitrate format, no VBR form";
  for (const auto& format : wma.formats) {
    EXPECT_FALSE(format.vbr);
    EXPECT_GT(KeyOf(format).bytesPerSecond, 0u);
    EXPECT_NE(Text(format.description).find(u" kbps, "), std::u16string::npos);
  }

  const char16_t* videoNames[] = {u"Uncompressed", u"Windows Media Video V7", u"Windows Media Video V8"};
  const GUID videoSubtypes[] = {GUID_NULL, WMMEDIASUBTYPE_WMV1, WMMEDIASUBTYPE_WMV2};
  for (size_t i = 0; i < 3; ++i) {
    const CVideoCodecInfo& video = *catalog.videoCodecs[i];
    EXPECT_EQ(Text(video.name), videoNames[i]);
    EXPECT_EQ(video.codecNumber, static_cast<int32_t>(i));
    EXPECT_EQ(video.subtype, videoSubtypes[i]);
    EXPECT_EQ(video.supportsVbr, i > 0);
    EXPECT_FALSE(video.supportsTwoPass);
  }
}

TEST(CodecCatalog, FormatNamesAreNewCopiesOnTheProcessHeap) {
  CodecCatalog catalog;
  ASSERT_FALSE(catalog.audioCodecs.empty());
  BSTR* names = catalog.audioCodecs[0]->GetFormatNames();
  ASSERT_NE(names, nullptr);
  // The block must hold exactly one pointer per format, with no terminating entry, so a caller has
  // to take the count from elsewhere.
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, names), 36 * sizeof(BSTR));
  EXPECT_EQ(Text(names[0]), u"8000 Hz, 8 Bits, Mono");
  // A different pointer for equal text shows that the caller owns its copy, and that freeing it
  // leaves the catalogue's description intact.
  EXPECT_NE(names[0], catalog.audioCodecs[0]->formats[0].description.Get());
  // The strings go first, because the array holds the only pointers to them.
  for (int i = 0; i < 36; ++i) SysFreeString(names[i]);
  HeapFree(GetProcessHeap(), 0, names);
}

// Audio and video codecs of the test's choosing.
struct FakeFormat {
  // The field order matters: tests fill this positionally, so {1, 22050, 4000} means mono, 22050
  // Hz, 4000 bytes per second.
  WORD channels = 2;
  DWORD rate = 44100;
  DWORD bytesPerSecond = 8000;
  GUID subtype = WMMEDIASUBTYPE_WMAudioV8;
};
struct FakeCodec {
  std::u16string name;  // empty: the name cannot be read
  // Two separate enumerations of the same codec; the fake's VBR switch decides which one is
  // counted and read.
  std::vector<FakeFormat> constant, vbr;
  bool hasVbr = false, hasTwoPass = false;
};

// A codec information whose answers come from two lists given at construction. The VBR switch is
// one flag for the whole object, not one per codec, and it stays as last set. Codec numbers start
// at 0 and must lie within the list; only format numbers are checked.
class FakeCodecInfo : public IWMCodecInfo3 {
 public:
  FakeCodecInfo(std::vector<FakeCodec> audio, std::vector<FakeCodec> video) : audio_(std::move(audio)), video_(std::move(video)) {}
  void* InterfaceFor(REFIID iid) {
    // The cast fixes which base pointer travels through the void*, so the receiver can treat it as
    // the interface it asked for.
    return iid == IID_IUnknown || iid == IID_IWMCodecInfo3 ? static_cast<IWMCodecInfo3*>(this) : nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  HRESULT GetCodecInfoCount(REFGUID type, DWORD* count) override {
    *count = static_cast<DWORD>(List(type).size());
    return S_OK;
  }
  HRESULT GetCodecFormatCount(REFGUID type, DWORD codec, DWORD* count) override {
    *count = static_cast<DWORD>(Formats(type, codec).size());
    return S_OK;
  }
  HRESULT GetCodecFormat(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config) override {
    const std::vector<FakeFormat>& formats = Formats(type, codec);
    // The limit follows the VBR switch: a codec with three constant formats and one VBR format
    // accepts format 1 with the switch off and refuses it with the switch on.
    if (format >= formats.size()) return E_INVALIDARG;
    return wmf::CreateStreamConfigFrom(Settings(type, formats[format]), config);
  }
  HRESULT GetCodecName(REFGUID type, DWORD codec, WCHAR* name, DWORD* length) override {
    const std::u16string& text = List(type)[codec].name;
    return text.empty() ? E_FAIL : wmf::CopyNameOut(std::u16string_view(text), name, length);
  }
  HRESULT GetCodecFormatDesc(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config, WCHAR* text,
                             DWORD* length) override {
    // The configuration is optional, so a caller may ask for the text alone. Every format gets the
    // same text, so duplicates can be told apart only by their stream settings.
    if (config && FAILED(GetCodecFormat(type, codec, format, config))) return E_INVALIDARG;
    return wmf::CopyNameOut(std::u16string_view(u"fake format"), text, length);
  }
  HRESULT GetCodecFormatProp(REFGUID, DWORD, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*, BYTE*, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT GetCodecProp(REFGUID, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*, BYTE*, DWORD*) override { return E_NOTIMPL; }
  HRESULT SetCodecEnumerationSetting(REFGUID type, DWORD codec, const WCHAR* name, WMT_ATTR_DATATYPE, const BYTE* value,
                                     DWORD) override {
    const FakeCodec& entry = List(type)[codec];
    DWORD number = 0;
    std::memcpy(&number, value, 4);
    if (std::u16string_view(name) == u"_VBRENABLED") {
      // The refusal comes before the assignment, so a codec without VBR leaves the switch as it
      // was, even when asked to turn it off.
      if (!entry.hasVbr) return NS_E_UNSUPPORTED_PROPERTY;
      vbr_ = number != 0;
      return S_OK;
    }
    // Any other setting name is taken as a number of passes, which is checked but not stored: 2
    // succeeds only with hasTwoPass, 1 succeeds for every codec.
    return number <= (entry.hasTwoPass ? 2u : 1u) ? S_OK : E_INVALIDARG;
  }
  HRESULT GetCodecEnumerationSetting(REFGUID, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*, BYTE*, DWORD*) override {
    return E_NOTIMPL;
  }

 private:
  const std::vector<FakeCodec>& List(REFGUID type) const { return type == WMMEDIATYPE_Audio ? audio_ : video_; }
  const std::vector<FakeFormat>& Formats(REFGUID type, DWORD codec) const {
    return vbr_ ? List(type)[codec].vbr : List(type)[codec].constant;
  }
  static wmf::StreamSettings Settings(REFGUID type, const FakeFormat& format) {
    wmf::StreamSettings settings;
    settings.streamType = type;
    WM_MEDIA_TYPE header{};
    header.majortype = type;
    header.subtype = format.subtype;
    if (type == WMMEDIATYPE_Audio) {
      // Only channels, rate and byte rate vary between fake audio formats; block alignment 1 and
      // 16 bits are fixed, so two formats equal in those three values describe the same wave
      // format.
      WAVEFORMATEX wave{0x161, format.channels, format.rate, format.bytesPerSecond, 1, 16, 0};
      header.formattype = WMFORMAT_WaveFormatEx;
      settings.mediaType = wmf::MediaTypeBlock(header, &wave, sizeof wave);
    } else {
      // The video header stays zeroed, as the subtype is all that distinguishes these video
      // formats.
      VIDEOINFOHEADER video{};
      header.formattype = WMFORMAT_VideoInfo;
      settings.mediaType = wmf::MediaTypeBlock(header, &video, sizeof video);
    }
    return settings;
  }

  std::vector<FakeCodec> audio_, video_;
  bool vbr_ = false;
};

ComPtr<IWMCodecInfo3> MakeFake(std::vector<FakeCodec> audio, std::vector<FakeCodec> video) {
  ComPtr<IWMCodecInfo3> info;
  // EXPECT rather than ASSERT, since ASSERT's bare return does not compile in a function that
  // returns a value.
  EXPECT_EQ(qovcom::CreateComInstance<FakeCodecInfo>(wmf::ObjectCounts(), nullptr, IID_IWMCodecInfo3,
                                                     reinterpret_cast<void**>(info.ReleaseAndGetAddressOf()),
                                                     std::move(audio), std::move(video)),
            S_OK);
  return info;
}

TEST(CodecCatalogRules, DuplicatesSixChannelsAndNamelessCodecs) {
  const FakeFormat stereo{}, mono{1, 22050, 4000}, sixChannels{6, 48000, 24000};
  ComPtr<IWMCodecInfo3> info = MakeFake(
      {{u"Doubles", {stereo, mono, stereo}, {stereo}, true},
       {u"Surround", {sixChannels, sixChannels}, {}, false},
       {u"", {stereo}, {}, false}},
      {});
  CAudioCodecFormats doubles(info.Get(), 1);
  EXPECT_EQ(Text(doubles.name), u"Doubles");
  // Three constant entries shrink to two, stereo and mono. The VBR stereo entry survives as the
  // third because the pass byte is part of its key: 1 instead of 0.
  ASSERT_EQ(doubles.formats.size(), 3u) << "the repeat in pass 0 is dropped, pass 1 lists it again";
  EXPECT_EQ(doubles.formats[0].formatIndex, 0);
  EXPECT_EQ(doubles.formats[1].formatIndex, 1);
  EXPECT_FALSE(doubles.formats[1].vbr);
  EXPECT_TRUE(doubles.formats[2].vbr);
  EXPECT_EQ(doubles.formats[2].passes, 1);
  EXPECT_EQ(KeyOf(doubles.formats[2]).pass, 1);
  EXPECT_EQ(Text(doubles.formats[0].description), u"fake format");

  // Both entries have six channels, so none is listed, yet the object itself can still be
  // constructed.
  CAudioCodecFormats surround(info.Get(), 2);
  EXPECT_TRUE(surround.formats.empty()) << "the catalogue leaves it out";
  // When the name cannot be read, the object keeps the uncompressed name and the null subtype, and
  // the codec's one stereo format is not listed.
  CAudioCodecFormats nameless(info.Get(), 3);
  EXPECT_EQ(Text(nameless.name), u"Uncompressed");
  EXPECT_EQ(nameless.subtype, GUID_NULL);
  EXPECT_TRUE(nameless.formats.empty());
}

TEST(CodecCatalogRules, VideoFlagsAndTheWmvpSubtype) {
  FakeFormat wmv{}, wmvp{};
  wmv.subtype = WMMEDIASUBTYPE_WMV2;
  wmvp.subtype = WMMEDIASUBTYPE_WMVP;
  ComPtr<IWMCodecInfo3> info =
      MakeFake({}, {{u"Plain", {wmv}, {wmv}, false, false}, {u"One pass", {wmv}, {wmv}, true, false},
                    {u"Two pass", {wmv}, {wmv}, true, true}, {u"Pictures", {wmvp}, {}, false, false}});
  const struct {
    int32_t number;
    bool vbr, twoPass;
    GUID subtype;
  } cases[] = {{1, false, false, WMMEDIASUBTYPE_WMV2},
               {2, true, false, WMMEDIASUBTYPE_WMV2},
               {3, true, true, WMMEDIASUBTYPE_WMV2},
               {4, false, false, GUID_NULL}};
  for (const auto& c : cases) {
    CVideoCodecInfo video(info.Get(), c.number);
    EXPECT_EQ(video.supportsVbr, c.vbr) << c.number;
    EXPECT_EQ(video.supportsTwoPass, c.twoPass) << c.number;
    EXPECT_EQ(video.subtype, c.subtype) << c.number;
  }
}

}  // namespace
