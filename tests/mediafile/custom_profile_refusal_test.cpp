// The custom profile's refusals: settings that make no profile, with the code each gives; the
// document read back without the XML document object or with pieces missing; and the object's
// member filling its profile and its table's custom row, or leaving nothing after a failure.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "custom_profile_fixture.h"

namespace {

using custom_profile_test::NoStreams;
using custom_profile_test::Pcm;
using custom_profile_test::UncompressedVideo;
using qovwmv::CustomProfile;
using qovwmv::EncodingSettings;
using qovwmv::ErrorCode;

using CustomProfileRefusalTest = custom_profile_test::CatalogTest;

TEST_F(CustomProfileRefusalTest, SettingsThatMakeNoProfileAreRefused) {
  const int32_t videoCodecs = static_cast<int32_t>(catalog_->videoCodecs.size());
  const int32_t audioCodecs = static_cast<int32_t>(catalog_->audioCodecs.size());
  const int32_t audioFormats = static_cast<int32_t>(catalog_->audioCodecs.back()->formats.size());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const auto raw = [](int32_t format, int32_t width, int32_t height, double rate) {
    return [=](EncodingSettings& s) { UncompressedVideo(s, format, width, height, rate); };
  };
  const auto coded = [](int32_t width, int32_t height, double rate) {
    return [=](EncodingSettings& s) { custom_profile_test::CodecVideo(s, 1, width, height, rate); };
  };
  const struct {
    const char* name;
    std::function<void(EncodingSettings&)> change;
    ErrorCode code;
  } cases[] = {
      {"the defaults", [](EncodingSettings& s) { s = EncodingSettings{}; }, qovwmv::kCustomProfileRefused},
      {"video codec -1", [](EncodingSettings& s) { s.hasVideo = VARIANT_TRUE; }, qovwmv::kCustomProfileRefused},
      {"video codec past the list", [&](EncodingSettings& s) { coded(320, 240, 30)(s); s.currentVideoCodec = videoCodecs; },
       qovwmv::kCustomProfileRefused},
      {"uncompressed format 9", raw(9, 320, 240, 30), qovwmv::kCustomProfileRefused},
      {"uncompressed format -1", raw(-1, 320, 240, 30), qovwmv::kCustomProfileRefused},
      {"VBR mode 3", [&](EncodingSettings& s) { coded(320, 240, 30)(s); s.videoIsVBR = VARIANT_TRUE; s.videoModeIndex = 3; },
       qovwmv::kCustomProfileRefused},
      {"VBR mode -1", [&](EncodingSettings& s) { coded(320, 240, 30)(s); s.videoIsVBR = VARIANT_TRUE; s.videoModeIndex = -1; },
       qovwmv::kCustomProfileRefused},
      {"audio format left at -1", [](EncodingSettings& s) { s.hasAudio = VARIANT_TRUE; s.currentAudioCodec = 1; },
       qovwmv::kCustomProfileRefused},
      {"audio format past the list",
       [&](EncodingSettings& s) { s.hasAudio = VARIANT_TRUE; s.currentAudioCodec = audioCodecs - 1; s.currentAudioFormat = audioFormats; },
       qovwmv::kCustomProfileRefused},
      {"audio codec past the list",
       [&](EncodingSettings& s) { s.hasAudio = VARIANT_TRUE; s.currentAudioCodec = audioCodecs; s.currentAudioFormat = 0; },
       qovwmv::kCustomProfileRefused},
      {"good video, bad audio", [&](EncodingSettings& s) { raw(1, 320, 240, 30)(s); s.hasAudio = VARIANT_TRUE; },
       qovwmv::kCustomProfileRefused},
      {"an odd I420 width the layout cannot store", raw(3, 321, 240, 30), qovwmv::kCustomProfileRefused},
      // Sizes and rates no stream can carry are refused before any stream is built.
      {"uncompressed width 0", raw(1, 0, 240, 30), ErrorCode::kInvalidArgument},
      {"uncompressed height 0", raw(1, 320, 0, 30), ErrorCode::kInvalidArgument},
      {"uncompressed negative width", raw(1, -320, 240, 30), ErrorCode::kInvalidArgument},
      {"uncompressed side past 65536", raw(1, 65537, 2, 1), ErrorCode::kInvalidArgument},
      {"uncompressed data past 32-bit bitrates", raw(2, 4000, 4000, 30), ErrorCode::kInvalidArgument},
      {"codec width 0", coded(0, 240, 30), ErrorCode::kInvalidArgument},
      {"codec height 0", coded(320, 0, 30), ErrorCode::kInvalidArgument},
      {"codec width past 4096", coded(4100, 240, 30), ErrorCode::kInvalidArgument},
      {"codec height below 16", coded(320, 8, 30), ErrorCode::kInvalidArgument},
      {"frame rate 0", raw(1, 320, 240, 0.0), ErrorCode::kInvalidArgument},
      {"frame rate negative", coded(320, 240, -30.0), ErrorCode::kInvalidArgument},
      {"frame rate NaN", coded(320, 240, nan), ErrorCode::kInvalidArgument},
      {"frame rate infinite", raw(1, 320, 240, infinity), ErrorCode::kInvalidArgument},
      {"frame duration under 100 ns", raw(1, 16, 16, 2e7), ErrorCode::kInvalidArgument},
      {"frame duration past 32 bits", coded(320, 240, 0.004), ErrorCode::kInvalidArgument},
  };
  for (const auto& c : cases) {
    EncodingSettings settings = NoStreams();
    c.change(settings);
    CustomProfile built;
    EXPECT_EQ(qovwmv::BuildCustomProfileFrom(settings, *catalog_, &built), c.code) << c.name;
    EXPECT_FALSE(built.profile) << c.name;
    EXPECT_FALSE(built.row.profileText) << c.name;
  }
}

TEST_F(CustomProfileRefusalTest, WithoutTheXmlDocumentObjectTheTextIsNotReadBack) {
  // A registry without the XML module: the profile is built but cannot be read back.
  setenv("QOVCOM_REGISTRY", (directory_ + "/empty-registry").c_str(), 1);
  ASSERT_EQ(wmvfile_test::RegisterModule(QOV_MLANG_PATH), S_OK);
  EncodingSettings settings = NoStreams();
  Pcm(settings, 35);
  CustomProfile built;
  EXPECT_EQ(qovwmv::BuildCustomProfileFrom(settings, *catalog_, &built), ErrorCode::kUnexpected);
  EXPECT_FALSE(built.profile);
}

TEST_F(CustomProfileRefusalTest, ReadBackNeedsEveryElementAndTakesNumbersAsDecimalConversion) {
  const std::u16string audio =
      u"<streamconfig streamname=\"WMV Audio\" bitrate=\" 64000kbps\"><wmmediatype><waveformatex nChannels=\"+2\" "
      u"nSamplesPerSec=\"44100\"/></wmmediatype></streamconfig>";
  const std::u16string video =
      u"<streamconfig streamname=\"WMV Vxx\" bitrate=\"99999999999\"><wmmediatype><videoinfoheader "
      u"avgtimeperframe=\"x\"><rctarget right=\"-5\" bottom=\"240\"/></videoinfoheader></wmmediatype></streamconfig>";
  const std::u16string other = u"<streamconfig streamname=\"wmv audio\" bitrate=\"1\"/><streamconfig streamname=\"WMV\"/>";
  qovwmv::ProfileRow row;
  ASSERT_EQ(qovwmv::ReadCustomProfileText((u"<profile>" + audio + video + other + u"</profile>").c_str(), &row),
            ErrorCode::kNone);
  EXPECT_EQ(row.values.audioBitrate, 64000);
  EXPECT_EQ(row.values.audioChannels, 2);
  EXPECT_EQ(row.values.audioFrequency, 44100);
  EXPECT_EQ(row.values.videoBitrate, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(row.values.videoFrameRate, 0.0);
  EXPECT_EQ(row.values.videoWidth, -5);
  EXPECT_EQ(row.values.videoHeight, 240);
  ASSERT_TRUE(row.profileText);
  EXPECT_EQ(std::u16string(row.profileText.Get()).rfind(u"<profile>", 0), 0u);

  const char16_t* broken[] = {
      u"<profile><streamconfig streamname=\"WMV Audio\" bitrate=\"1\"><wmmediatype/></streamconfig></profile>",
      u"<profile><streamconfig streamname=\"WMV Video\"><wmmediatype><videoinfoheader avgtimeperframe=\"1\">"
      u"<rctarget right=\"1\" bottom=\"1\"/></videoinfoheader></wmmediatype></streamconfig></profile>",
      u"<profile><streamconfig bitrate=\"1\"/></profile>",
      u"<PRX/>",
      u"<profile>",
  };
  for (size_t i = 0; i < std::size(broken); ++i) {
    qovwmv::ProfileRow ignored;
    EXPECT_EQ(qovwmv::ReadCustomProfileText(broken[i], &ignored), ErrorCode::kUnexpected) << "text " << i;
  }
}

// The object's member: the profile to hand over, the custom row and an emptied table; a failure
// leaves no profile and the table as it was.
class CustomProfileObjectTest : public wmvfile_test::CreatedFileTest {
 protected:
  void SetUp() override {
    CreatedFileTest::SetUp();
    ASSERT_EQ(wmvfile_test::RegisterModule(QOV_MLANG_PATH), S_OK);
    ASSERT_EQ(wmvfile_test::RegisterModule(QOV_XML_DOM_PATH), S_OK);
  }
};

TEST_F(CustomProfileObjectTest, FillsTheProfileAndTheCustomRowOrLeavesNothing) {
  qovwmv::WMVFileInternals state = in();
  state.profileTable.rows.resize(3);
  state.wmProfile.Reset();
  ASSERT_EQ(qovwmv::WMVFileTestAccess::BuildCustomProfile(*made_.object()), qovwmv::kCustomProfileRefused);
  EXPECT_FALSE(state.wmProfile);
  EXPECT_EQ(state.profileTable.count(), 3);
  EXPECT_FALSE(state.profileTable.custom.profileText);

  state.encoding.hasVideo = VARIANT_FALSE;
  state.encoding.currentAudioCodec = 0;
  state.encoding.currentAudioFormat = 35;
  ASSERT_EQ(qovwmv::WMVFileTestAccess::BuildCustomProfile(*made_.object()), ErrorCode::kNone);
  ASSERT_TRUE(state.wmProfile);
  EXPECT_EQ(state.profileTable.count(), 0);
  EXPECT_TRUE(state.profileTable.custom.profileText);
  EXPECT_EQ(state.profileTable.custom.values.audioBitrate, 1536000);
  EXPECT_EQ(state.profileTable.custom.values.hasVideo, VARIANT_FALSE);

  // A later failure takes the profile away again and keeps the row of the last success.
  state.encoding.currentAudioFormat = 36;
  EXPECT_EQ(qovwmv::WMVFileTestAccess::BuildCustomProfile(*made_.object()), qovwmv::kCustomProfileRefused);
  EXPECT_FALSE(state.wmProfile);
  EXPECT_EQ(state.profileTable.custom.values.audioBitrate, 1536000);
}

}  // namespace
