// The read-only views of the codec catalogue: at every codec and format index the catalogue
// holds, and just outside them, the views give what the catalogue holds; checked on the
// catalogue as the object builds it and on one with codecs of the test's own added.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "codec_catalog.h"
#include "qovcom/bstr_owner.h"
#include "qovcom/task_memory_owner.h"
#include "qovcom/variant_owner.h"
#include "wmvfile_fixture.h"

namespace wmvfile_test {
namespace {

using qovcom::BstrOwner;
using qovcom::VariantOwner;

constexpr const char16_t* kNullGuid = u"{00000000-0000-0000-0000-000000000000}";

std::u16string GuidText(const GUID& guid) {
  qovcom::TaskMemoryText text;
  EXPECT_EQ(StringFromCLSID(guid, text.Out()), S_OK);
  return text.Get() ? std::u16string(text.Get()) : std::u16string();
}

class CatalogViewsTest : public CreatedFileTest {
 protected:
  void SetInt(const char16_t* name, LONG number) {
    BstrOwner key = BstrOwner::FromText(name);
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = number;
    ASSERT_EQ(file()->SetAdditionalParam(key.Get(), value), S_OK);
  }
  void Get(const char16_t* name, VARIANT* value) {
    BstrOwner key = BstrOwner::FromText(name);
    ASSERT_EQ(file()->GetAdditionalParam(key.Get(), value), S_OK);
  }
  LONG Int(const char16_t* name) {
    VariantOwner value;
    Get(name, value.Out());
    EXPECT_EQ(value.Get().vt, VT_I4);
    return value.Get().lVal;
  }
  bool Bool(const char16_t* name) {
    VariantOwner value;
    Get(name, value.Out());
    EXPECT_EQ(value.Get().vt, VT_BOOL);
    return value.Get().boolVal == VARIANT_TRUE;
  }
  std::u16string Text(const char16_t* name) {
    VariantOwner value;
    Get(name, value.Out());
    EXPECT_EQ(value.Get().vt, VT_BSTR);
    return BstrToU16(value.Get().bstrVal);
  }
  // The format names as the client takes them: the block's strings up to its null entry, then
  // every string and the block freed.
  std::vector<std::u16string> FormatNames() {
    VARIANT value;
    VariantInit(&value);
    Get(u"AudioFormatNames", &value);
    EXPECT_EQ(value.vt, VT_BYREF | VT_BSTR);
    std::vector<std::u16string> names;
    if (value.vt != (VT_BYREF | VT_BSTR) || !value.pbstrVal) return names;
    for (BSTR* name = value.pbstrVal; *name; ++name) {
      names.push_back(BstrToU16(*name));
      SysFreeString(*name);
    }
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, value.pbstrVal));
    return names;
  }

  // Every view at every index of the catalogue and at -1 and one past the end.
  void ExpectViewsMatchTheCatalogue() {
    const qovwmv::CodecCatalog& catalog = *in().codecCatalog;
    const int32_t audioCount = static_cast<int32_t>(catalog.audioCodecs.size());
    EXPECT_EQ(Int(u"AudioCodecCounts"), audioCount);
    for (int32_t codec = -1; codec <= audioCount; ++codec) {
      SCOPED_TRACE("audio codec " + std::to_string(codec));
      SetInt(u"CurrentAudioCodec", codec);
      const bool inRange = codec >= 0 && codec < audioCount;
      const qovwmv::CAudioCodecFormats* entry = inRange ? catalog.audioCodecs[static_cast<size_t>(codec)].get() : nullptr;
      EXPECT_EQ(Text(u"AudioCodecName"), entry ? BstrToU16(entry->name.Get()) : u"Unknown");
      EXPECT_EQ(Text(u"AudioCodec"), entry ? GuidText(entry->subtype) : kNullGuid);
      const int32_t formatCount = entry ? static_cast<int32_t>(entry->formats.size()) : 0;
      EXPECT_EQ(Int(u"AudioFormatCounts"), formatCount);
      std::vector<std::u16string> expectedNames;
      for (int32_t format = 0; format < formatCount; ++format)
        expectedNames.push_back(BstrToU16(entry->formats[static_cast<size_t>(format)].description.Get()));
      EXPECT_EQ(FormatNames(), expectedNames);
      for (int32_t format = -1; format <= formatCount; ++format) {
        SetInt(u"CurrentAudioFormat", format);
        GUID key{};
        if (format >= 0 && format < formatCount)
          std::memcpy(&key, entry->formats[static_cast<size_t>(format)].formatKey, sizeof(key));
        EXPECT_EQ(Text(u"AudioFormat"), GuidText(key)) << "format " << format;
      }
    }
    const int32_t videoCount = static_cast<int32_t>(catalog.videoCodecs.size());
    EXPECT_EQ(Int(u"VideoCodecCounts"), videoCount);
    for (int32_t codec = -1; codec <= videoCount; ++codec) {
      SCOPED_TRACE("video codec " + std::to_string(codec));
      SetInt(u"CurrentVideoCodec", codec);
      const bool inRange = codec >= 0 && codec < videoCount;
      const qovwmv::CVideoCodecInfo* entry = inRange ? catalog.videoCodecs[static_cast<size_t>(codec)].get() : nullptr;
      EXPECT_EQ(Text(u"VideoCodecName"), entry ? BstrToU16(entry->name.Get()) : u"Unknown");
      EXPECT_EQ(Text(u"VideoCodec"), entry ? GuidText(entry->subtype) : kNullGuid);
      EXPECT_EQ(Bool(u"VideoCodecSupportVBR"), entry && entry->supportsVbr);
      EXPECT_EQ(Bool(u"VideoCodecSupport2PASS"), entry && entry->supportsTwoPass);
    }
  }
};

TEST_F(CatalogViewsTest, ViewsGiveTheCatalogueAsTheObjectBuildsIt) { ExpectViewsMatchTheCatalogue(); }

// Codecs of the test's own behind the catalogue's: an audio codec with three formats (one
// described by an empty text) and one with none; video codecs with each pair of flags.
TEST_F(CatalogViewsTest, ViewsGiveEachCodecAndFormatAddedToTheCatalogue) {
  qovwmv::CodecCatalog& catalog = *in().codecCatalog;
  const int32_t firstAudio = static_cast<int32_t>(catalog.audioCodecs.size());
  auto audio = std::make_unique<qovwmv::CAudioCodecFormats>(nullptr, firstAudio);
  audio->subtype = GUID{0x00000161, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
  for (const char16_t* description : {u"48 kbps, 44 kHz, stereo", u"", u"8 kbps, 8 kHz, mono"}) {
    qovwmv::AudioFormatEntry format;
    format.description = BstrOwner::FromText(description);
    for (uint8_t i = 0; i < 16; ++i) format.formatKey[i] = static_cast<uint8_t>(catalog.audioCodecs.size() * 16 + i + 1);
    format.formatKey[0] = static_cast<uint8_t>(audio->formats.size() + 1);
    audio->formats.push_back(std::move(format));
  }
  catalog.audioCodecs.push_back(std::move(audio));
  catalog.audioCodecs.push_back(std::make_unique<qovwmv::CAudioCodecFormats>(nullptr, firstAudio + 1));
  for (int flags = 0; flags < 3; ++flags) {
    auto video = std::make_unique<qovwmv::CVideoCodecInfo>(nullptr, static_cast<int32_t>(catalog.videoCodecs.size()));
    video->subtype = GUID{0x33564D57u + static_cast<uint32_t>(flags), 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    video->supportsVbr = flags >= 1;
    video->supportsTwoPass = flags >= 2;
    catalog.videoCodecs.push_back(std::move(video));
  }
  ExpectViewsMatchTheCatalogue();

  // The format names block holds copies: the client frees them, the catalogue keeps its own.
  SetInt(u"CurrentAudioCodec", firstAudio);
  EXPECT_EQ(FormatNames().size(), 3u);
  EXPECT_EQ(BstrToU16(in().codecCatalog->audioCodecs[static_cast<size_t>(firstAudio)]->formats[0].description.Get()),
            u"48 kbps, 44 kHz, stereo");
}

}  // namespace
}  // namespace wmvfile_test
