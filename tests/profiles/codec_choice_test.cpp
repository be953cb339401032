// The decisions of building a profile: codecs found by their exact names, the codec a profile
// version uses with its fallbacks, the audio format scores and the tie rule, against stand-in
// codec lists; and a probe profile's numbers read back through the XML document object.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "codec_choice.h"
#include "profile_list_reader.h"
#include "profile_manager_fixture.h"

namespace {

using qovwmv::CodecChoice;
using qovwmv::ProbedAudioFormat;

// A stand-in for the runtime's codec names; a read at failAt (video list) fails.
struct StandInCodecs {
  std::vector<std::u16string> video;
  std::vector<std::u16string> audio;
  int failAt = -1;
  std::vector<std::pair<bool, uint32_t>> reads;

  CodecChoice Found() {
    CodecChoice codecs;
    codecs.videoCodecCount = static_cast<uint32_t>(video.size());
    codecs.audioCodecCount = static_cast<uint32_t>(audio.size());
    qovwmv::FindCodecIndexes(
        [this](bool isVideo, uint32_t index, std::u16string* name) {
          reads.emplace_back(isVideo, index);
          if (isVideo && static_cast<int>(index) == failAt) return E_FAIL;
          *name = isVideo ? video[index] : audio[index];
          return S_OK;
        },
        &codecs);
    return codecs;
  }
};

TEST(CodecChoiceTest, CodecsAreFoundByTheirWholeExactNames) {
  StandInCodecs installed{{u"Windows Media Video V7", u"Windows Media Video 9 Advanced Profile",
                           u"Windows Media Video V8", u"Windows Media Video V8", u"windows media video 9"},
                          {u"Windows Media Audio 9", u"Windows Media Audio 9 Voice", u"Windows Media Audio V7 "}, -1, {}};
  const CodecChoice codecs = installed.Found();
  EXPECT_EQ(codecs.wmvCodecIndex, (std::array<int32_t, 3>{0, 3, -1}));  // the later V8 wins
  EXPECT_EQ(codecs.wmaCodecIndex, (std::array<int32_t, 3>{-1, -1, 0}));

  // A failing read ends the whole lookup: nothing behind it, and no audio codec, is looked at.
  StandInCodecs failing{{u"Windows Media Video V7", u"x", u"Windows Media Video 9"}, {u"Windows Media Audio 9"}, 1, {}};
  const CodecChoice partial = failing.Found();
  EXPECT_EQ(partial.wmvCodecIndex, (std::array<int32_t, 3>{0, -1, -1}));
  EXPECT_EQ(partial.wmaCodecIndex, (std::array<int32_t, 3>{-1, -1, -1}));
  EXPECT_EQ(failing.reads.size(), 2u);
}

TEST(CodecChoiceTest, AProfileVersionUsesItsCodecOrFallsBackToTheFirstInstalled) {
  struct Case {
    std::array<int32_t, 3> installed;
    int32_t profileVersion;
    int32_t chosen;
    WMT_VERSION version;
  };
  const std::vector<Case> cases = {
      {{4, 5, 6}, 0, 4, WMT_VER_7_0},  {{4, 5, 6}, 1, 5, WMT_VER_8_0},   {{4, 5, 6}, 2, 6, WMT_VER_9_0},
      {{4, 5, 6}, 7, 6, WMT_VER_9_0},  {{4, 5, 6}, -1, 6, WMT_VER_9_0},  {{4, -1, 6}, 1, 4, WMT_VER_8_0},
      {{4, 5, -1}, 2, 4, WMT_VER_9_0}, {{-1, 5, -1}, 2, 5, WMT_VER_9_0}, {{-1, -1, -1}, 2, -1, WMT_VER_9_0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qovwmv::ChooseCodec(c.installed, c.profileVersion), c.chosen) << c.profileVersion;
    EXPECT_EQ(qovwmv::ProfileVersionFor(c.profileVersion), c.version) << c.profileVersion;
  }
}

TEST(CodecChoiceTest, AudioFormatsScoreByChannelsKilobitsAndRate) {
  struct Case {
    ProbedAudioFormat format;
    int32_t score;
  };
  // Pending R = 44100, C = 2, B = 64040.
  const std::vector<Case> cases = {
      {{64016, 2, 44100}, 0},     {{64000, 2, 48000}, 3900}, {{64000, 1, 44100}, 1000},
      {{64000, 2, 22050}, 22050}, {{64000, 2, 45101}, 1001}, {{128000, 2, 44100}, 64},
      {{INT_MAX, INT_MAX, INT_MAX}, INT_MAX},
  };
  std::vector<int32_t> scores;
  for (const Case& c : cases) {
    scores.push_back(qovwmv::AudioFormatScore(c.format, 44100, 2, 64040));
    EXPECT_EQ(scores.back(), c.score) << c.format.bitrate << " " << c.format.channels << " " << c.format.sampleRate;
  }
  // The wrong channel count at the right rate beats the right count 1001 Hz off.
  EXPECT_LT(scores[2], scores[4]);
  EXPECT_EQ(qovwmv::ClosestFormat(scores), 0);
  EXPECT_EQ(qovwmv::ClosestFormat({7, 3, 9, 3}), 1);  // equal scores: the lower index
  EXPECT_EQ(qovwmv::ClosestFormat({}), -1);
}

using ProbeTest = profile_test::ProfileManagerTest;

TEST_F(ProbeTest, AProbeProfileReadsBackItsFormat) {
  ComPtr<IXMLDOMDocument> document;
  ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                             reinterpret_cast<void**>(document.ReleaseAndGetAddressOf())),
            S_OK);
  struct Case {
    const char16_t* text;
    bool read;
    ProbedAudioFormat format;
  };
  const std::vector<Case> cases = {
      {u"<profile><streamconfig inputname=\"Audio\" bitrate=\"64016\"><wmmediatype subtype=\"x\">"
       u"<waveformatex nChannels=\"2\" nSamplesPerSec=\"44100\"/></wmmediatype></streamconfig>"
       u"<streamconfig bitrate=\"1\"/></profile>",
       true, {64016, 2, 44100}},
      {u"<profile><streamconfig bitrate=\"1\"><wmmediatype/></streamconfig></profile>", false, {}},
      {u"<profile/>", false, {}},
  };
  for (const Case& c : cases) {
    profile_test::OwnedBstr text{std::u16string_view(c.text)};
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ASSERT_EQ(document->loadXML(text.get(), &loaded), S_OK);
    ProbedAudioFormat format;
    EXPECT_EQ(qovwmv::ReadProbedAudioFormat(document.Get(), &format), c.read);
    EXPECT_EQ(format.bitrate, c.format.bitrate);
    EXPECT_EQ(format.channels, c.format.channels);
    EXPECT_EQ(format.sampleRate, c.format.sampleRate);
  }
}

}  // namespace
