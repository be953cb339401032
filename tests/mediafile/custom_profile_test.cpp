// The custom profile built from the encoding keys: for a table of settings the streams of the
// profile handed over and of its document loaded back by the profile manager (numbers, names,
// types, sizes, rates, bitrates), the numbers read back into the row, the settings refused with
// their codes, and the object's member filling its profile and its table's custom row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "custom_profile_fixture.h"
#include "wmf_media_props.h"
#include "wmf_profile_manager.h"
#include "wmf_profile_support.h"

namespace {

using qovwmv::CodecCatalog;
using qovwmv::CurrentProfile;
using qovwmv::CustomProfile;
using qovwmv::EncodingSettings;
using qovwmv::ErrorCode;
using custom_profile_test::NoStreams;
using custom_profile_test::Pcm;
using custom_profile_test::UncompressedVideo;

// What a stream of a profile says of itself; fields of the other kind stay 0.
struct StreamSeen {
  WORD number = 0;
  std::u16string name;
  bool video = false;
  GUID subtype{};
  DWORD bitrate = 0;
  LONG width = 0, height = 0;
  WORD bitCount = 0;
  int64_t frameDuration = 0;
  DWORD rate = 0;
  WORD channels = 0, bits = 0;
  bool operator==(const StreamSeen&) const = default;
};

std::string Describe(const StreamSeen& s) {
  return "stream " + std::to_string(s.number) + " " + std::string(s.name.begin(), s.name.end()) +
         (s.video ? " video " : " audio ") + std::to_string(s.subtype.Data1) + " bitrate " + std::to_string(s.bitrate) +
         " " + std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.bitCount) + " /" +
         std::to_string(s.frameDuration) + " " + std::to_string(s.rate) + " Hz " + std::to_string(s.channels) + " ch " +
         std::to_string(s.bits) + " bits";
}

std::string Describe(const std::vector<StreamSeen>& streams) {
  std::string text;
  for (const StreamSeen& s : streams) text += Describe(s) + "\n";
  return text;
}

StreamSeen SeeStream(IWMStreamConfig* config) {
  StreamSeen seen;
  EXPECT_EQ(config->GetStreamNumber(&seen.number), S_OK);
  WCHAR name[64] = {};
  WORD length = 64;
  EXPECT_EQ(config->GetStreamName(name, &length), S_OK);
  seen.name = name;
  EXPECT_EQ(config->GetBitrate(&seen.bitrate), S_OK);
  const std::vector<uint8_t> block = profile_test::MediaTypeOf(config);
  const auto* type = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data());
  seen.video = type->majortype == WMMEDIATYPE_Video;
  seen.subtype = type->subtype;
  if (seen.video && type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    seen.width = info->bmiHeader.biWidth;
    seen.height = info->bmiHeader.biHeight;
    seen.bitCount = info->bmiHeader.biBitCount;
    seen.frameDuration = info->AvgTimePerFrame;
  } else if (!seen.video && type->cbFormat >= sizeof(WAVEFORMATEX) - 2) {
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
    seen.rate = wave->nSamplesPerSec;
    seen.channels = wave->nChannels;
    seen.bits = wave->wBitsPerSample;
  }
  return seen;
}

std::vector<StreamSeen> StreamsOf(IWMProfile* profile) {
  std::vector<StreamSeen> streams;
  DWORD count = 0;
  EXPECT_EQ(profile->GetStreamCount(&count), S_OK);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IWMStreamConfig> config;
    EXPECT_EQ(profile->GetStream(i, config.ReleaseAndGetAddressOf()), S_OK);
    if (config) streams.push_back(SeeStream(config.Get()));
  }
  return streams;
}

StreamSeen Video(const GUID& subtype, DWORD bitrate, LONG width, LONG height, WORD bitCount, int64_t frameDuration) {
  return {.number = 1, .name = u"WMV Video", .video = true, .subtype = subtype, .bitrate = bitrate, .width = width,
          .height = height, .bitCount = bitCount, .frameDuration = frameDuration};
}

StreamSeen Audio(WORD number, const GUID& subtype, DWORD bitrate, DWORD rate, WORD channels, WORD bits) {
  return {.number = number, .name = u"WMV Audio", .subtype = subtype, .bitrate = bitrate, .rate = rate,
          .channels = channels, .bits = bits};
}

// The row a profile of these streams reads back to.
CurrentProfile RowOf(const std::vector<StreamSeen>& streams) {
  CurrentProfile row;
  for (const StreamSeen& s : streams) {
    if (s.video) {
      row.hasVideo = VARIANT_TRUE;
      row.videoBitrate = static_cast<int32_t>(s.bitrate);
      row.videoWidth = s.width;
      row.videoHeight = s.height;
      row.videoFrameRate = 10000000.0 / static_cast<double>(s.frameDuration);
    } else {
      row.hasAudio = VARIANT_TRUE;
      row.audioBitrate = static_cast<int32_t>(s.bitrate);
      row.audioFrequency = static_cast<int32_t>(s.rate);
      row.audioChannels = s.channels;
    }
  }
  return row;
}

void ExpectRow(const CurrentProfile& row, const CurrentProfile& expected, const std::string& name) {
  EXPECT_EQ(row.hasVideo, expected.hasVideo) << name;
  EXPECT_EQ(row.hasAudio, expected.hasAudio) << name;
  EXPECT_EQ(row.videoBitrate, expected.videoBitrate) << name;
  EXPECT_EQ(row.videoWidth, expected.videoWidth) << name;
  EXPECT_EQ(row.videoHeight, expected.videoHeight) << name;
  EXPECT_EQ(row.videoFrameRate, expected.videoFrameRate) << name;
  EXPECT_EQ(row.audioBitrate, expected.audioBitrate) << name;
  EXPECT_EQ(row.audioFrequency, expected.audioFrequency) << name;
  EXPECT_EQ(row.audioChannels, expected.audioChannels) << name;
}

class CustomProfileTest : public custom_profile_test::CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    ASSERT_EQ(WMCreateProfileManager(manager_.ReleaseAndGetAddressOf()), S_OK);
  }
  void TearDown() override {
    manager_.Reset();
    CatalogTest::TearDown();
  }

// Builds the settings' profile and checks it, its document loaded back and the row against
  // the expected streams.
  void ExpectProfile(const std::string& name, const EncodingSettings& settings,
                     const std::vector<StreamSeen>& expected) {
    CustomProfile built;
    ASSERT_EQ(qovwmv::BuildCustomProfileFrom(settings, *catalog_, &built), ErrorCode::kNone) << name;
    ASSERT_TRUE(built.profile) << name;
    EXPECT_EQ(StreamsOf(built.profile.Get()), expected) << name << "\n" << Describe(StreamsOf(built.profile.Get()));

    ASSERT_TRUE(built.row.profileText) << name;
    ComPtr<IWMProfile> loaded;
    ASSERT_EQ(manager_->LoadProfileByData(built.row.profileText.Get(), loaded.ReleaseAndGetAddressOf()), S_OK) << name;
    EXPECT_EQ(StreamsOf(loaded.Get()), expected) << name << "\n" << Describe(StreamsOf(loaded.Get()));
    WCHAR text[64] = {};
    DWORD length = 64;
    ASSERT_EQ(loaded->GetName(text, &length), S_OK);
    EXPECT_EQ(std::u16string(text), u"WMV profile") << name;
    length = 64;
    ASSERT_EQ(loaded->GetDescription(text, &length), S_OK);
    EXPECT_EQ(std::u16string(text), u"None") << name;
    ExpectRow(built.row.values, RowOf(expected), name);
  }

  ComPtr<IWMProfileManager> manager_;
};

TEST_F(CustomProfileTest, UncompressedVideoInEveryLayout) {
  const struct {
    const GUID& subtype;
    WORD bits;
  } layouts[] = {{WMMEDIASUBTYPE_RGB555, 16}, {WMMEDIASUBTYPE_RGB24, 24}, {WMMEDIASUBTYPE_RGB32, 32},
                 {WMMEDIASUBTYPE_I420, 12},   {WMMEDIASUBTYPE_IYUV, 12},  {WMMEDIASUBTYPE_YV12, 12},
                 {WMMEDIASUBTYPE_YUY2, 16},   {WMMEDIASUBTYPE_UYVY, 16},  {WMMEDIASUBTYPE_YVYU, 16}};
  for (int32_t format = 0; format < 9; ++format) {
    EncodingSettings settings = NoStreams();
    UncompressedVideo(settings, format, 320, 240, 30.0);
    const WORD bits = layouts[format].bits;
    ExpectProfile("format " + std::to_string(format), settings,
                  {Video(layouts[format].subtype, DWORD{bits} * 320 * 240 * 30, 320, 240, bits, 333333)});
  }
}

TEST_F(CustomProfileTest, Rgb24At30FramesReadsBackTheStoredFrameDuration) {
  EncodingSettings settings = NoStreams();
  UncompressedVideo(settings, 1, 320, 240, 30.0);
  CustomProfile built;
  ASSERT_EQ(qovwmv::BuildCustomProfileFrom(settings, *catalog_, &built), ErrorCode::kNone);
  EXPECT_EQ(built.row.values.videoBitrate, 55296000);
  EXPECT_EQ(built.row.values.videoWidth, 320);
  EXPECT_EQ(built.row.values.videoHeight, 240);
  EXPECT_EQ(built.row.values.videoFrameRate, 10000000.0 / 333333);
  EXPECT_NE(built.row.values.videoFrameRate, 30.0);
  EXPECT_EQ(built.row.values.hasAudio, VARIANT_FALSE);
}

TEST_F(CustomProfileTest, PcmFormats) {
  const struct {
    int32_t format;
    DWORD rate;
    WORD channels, bits;
  } formats[] = {{0, 8000, 1, 8}, {9, 12000, 2, 8}, {30, 44100, 1, 16}, {35, 48000, 2, 16}};
  for (const auto& f : formats) {
    EncodingSettings settings = NoStreams();
    Pcm(settings, f.format);
    ExpectProfile("PCM format " + std::to_string(f.format), settings,
                  {Audio(1, WMMEDIASUBTYPE_PCM, f.rate * f.channels * f.bits, f.rate, f.channels, f.bits)});
  }
  // The example: format 35 is 48000 Hz stereo 16-bit at 1536000 bit/s.
  EncodingSettings settings = NoStreams();
  Pcm(settings, 35);
  CustomProfile built;
  ASSERT_EQ(qovwmv::BuildCustomProfileFrom(settings, *catalog_, &built), ErrorCode::kNone);
  EXPECT_EQ(built.row.values.audioBitrate, 1536000);
  EXPECT_EQ(built.row.values.audioFrequency, 48000);
  EXPECT_EQ(built.row.values.audioChannels, 2);
  EXPECT_EQ(built.row.values.hasAudio, VARIANT_TRUE);
  EXPECT_EQ(built.row.values.hasVideo, VARIANT_FALSE);
}

TEST_F(CustomProfileTest, EveryVideoCodecConstantAndVariableBitrate) {
  for (size_t codec = 1; codec < catalog_->videoCodecs.size(); ++codec) {
    const qovwmv::CVideoCodecInfo& entry = *catalog_->videoCodecs[codec];
    // Constant bitrate, and each VBR mode the codec offers; "VideoModeIndex" counts only with VBR.
    struct Mode {
      VARIANT_BOOL vbr;
      int32_t index;
    };
    std::vector<Mode> modes = {{VARIANT_FALSE, 3}};
    if (entry.supportsVbr) modes.push_back({VARIANT_TRUE, 0});
    if (entry.supportsTwoPass) modes.insert(modes.end(), {{VARIANT_TRUE, 1}, {VARIANT_TRUE, 2}});
    for (const Mode& mode : modes) {
      EncodingSettings settings = NoStreams();
      custom_profile_test::CodecVideo(settings, static_cast<int32_t>(codec), 176, 144, 15.0);
      settings.videoBitrate = 250000;
      settings.videoIsVBR = mode.vbr;
      settings.videoModeIndex = mode.index;
      ExpectProfile("video codec " + std::to_string(codec) + " mode " + std::to_string(mode.index) +
                        (mode.vbr ? " VBR" : " CBR"),
                    settings, {Video(entry.subtype, 250000, 176, 144, 24, 666666)});
    }
  }
}

TEST_F(CustomProfileTest, EveryAudioCodecFormatKind) {
  for (size_t codec = 1; codec < catalog_->audioCodecs.size(); ++codec) {
    const qovwmv::CAudioCodecFormats& entry = *catalog_->audioCodecs[codec];
    // The first and the last format of each pass the codec offers.
    std::vector<size_t> chosen;
    for (bool vbr : {false, true}) {
      std::vector<size_t> ofPass;
      for (size_t i = 0; i < entry.formats.size(); ++i)
        if (entry.formats[i].vbr == vbr) ofPass.push_back(i);
      if (!ofPass.empty()) chosen.insert(chosen.end(), {ofPass.front(), ofPass.back()});
    }
    ASSERT_FALSE(chosen.empty());
    for (size_t format : chosen) {
      const uint8_t* key = entry.formats[format].formatKey;
      DWORD rate = 0, bytesPerSecond = 0;
      WORD channels = 0;
      std::memcpy(&rate, key, 4);
      std::memcpy(&channels, key + 4, 2);
      std::memcpy(&bytesPerSecond, key + 8, 4);
      EncodingSettings settings = NoStreams();
      settings.hasAudio = VARIANT_TRUE;
      settings.currentAudioCodec = static_cast<int32_t>(codec);
      settings.currentAudioFormat = static_cast<int32_t>(format);
      ExpectProfile("audio codec " + std::to_string(codec) + " format " + std::to_string(format), settings,
                    {Audio(1, entry.subtype, bytesPerSecond * 8, rate, channels, 16)});
    }
  }
}

TEST_F(CustomProfileTest, BothStreamsNumberVideoFirstAndNeitherGivesAnEmptyProfile) {
  EncodingSettings both = NoStreams();
  UncompressedVideo(both, 1, 160, 120, 25.0);
  Pcm(both, 35);
  ExpectProfile("uncompressed both", both,
                {Video(WMMEDIASUBTYPE_RGB24, 24 * 160 * 120 * 25, 160, 120, 24, 400000),
                 Audio(2, WMMEDIASUBTYPE_PCM, 1536000, 48000, 2, 16)});

  const qovwmv::CVideoCodecInfo& video = *catalog_->videoCodecs.back();
  const qovwmv::CAudioCodecFormats& audio = *catalog_->audioCodecs.back();
  EncodingSettings coded = NoStreams();
  coded.hasVideo = coded.hasAudio = VARIANT_TRUE;
  coded.currentVideoCodec = static_cast<int32_t>(catalog_->videoCodecs.size() - 1);
  coded.currentAudioCodec = static_cast<int32_t>(catalog_->audioCodecs.size() - 1);
  coded.currentAudioFormat = 0;
  DWORD rate = 0, bytesPerSecond = 0;
  WORD channels = 0;
  std::memcpy(&rate, audio.formats[0].formatKey, 4);
  std::memcpy(&channels, audio.formats[0].formatKey + 4, 2);
  std::memcpy(&bytesPerSecond, audio.formats[0].formatKey + 8, 4);
  ExpectProfile("codecs both", coded,
                {Video(video.subtype, 100000, 320, 240, 24, 333333),
                 Audio(2, audio.subtype, bytesPerSecond * 8, rate, channels, 16)});

  ExpectProfile("neither", NoStreams(), {});
}

// The two-pass modes build only where the codec offers two passes; the peak mode then writes
// its peak bitrate and, as "VideoMaxBuffer" is not 0, its peak buffer.
TEST_F(CustomProfileTest, TwoPassModesWhereOfferedElseRefused) {
  for (size_t codec = 1; codec < catalog_->videoCodecs.size(); ++codec) {
    for (int32_t modeIndex : {1, 2}) {
      EncodingSettings settings = NoStreams();
      settings.hasVideo = VARIANT_TRUE;
      settings.currentVideoCodec = static_cast<int32_t>(codec);
      settings.videoIsVBR = VARIANT_TRUE;
      settings.videoModeIndex = modeIndex;
      CustomProfile built;
      const ErrorCode code = qovwmv::BuildCustomProfileFrom(settings, *catalog_, &built);
      if (!catalog_->videoCodecs[codec]->supportsTwoPass) {
        EXPECT_EQ(code, qovwmv::kCustomProfileRefused) << codec;
        continue;
      }
      ASSERT_EQ(code, ErrorCode::kNone) << codec;
      if (modeIndex != 1) continue;
      ComPtr<IWMStreamConfig> config;
      ASSERT_EQ(built.profile->GetStream(0, config.ReleaseAndGetAddressOf()), S_OK);
      ComPtr<IWMPropertyVault> vault;
      ASSERT_EQ(config->QueryInterface(IID_IWMPropertyVault, reinterpret_cast<void**>(vault.ReleaseAndGetAddressOf())),
                S_OK);
      for (const auto& [name, value] : {std::pair{u"_RMAX", DWORD{1000000}}, std::pair{u"_BMAX", DWORD{10000}}}) {
        WMT_ATTR_DATATYPE type{};
        DWORD stored = 0, size = sizeof stored;
        ASSERT_EQ(vault->GetPropertyByName(name, &type, reinterpret_cast<BYTE*>(&stored), &size), S_OK);
        EXPECT_EQ(stored, value);
      }
    }
  }
}

TEST_F(CustomProfileTest, SizesAndRatesJustInsideTheLimitsBuild) {
  EncodingSettings edge = NoStreams();
  custom_profile_test::CodecVideo(edge, 1, 4096, 16, 1e7);
  ExpectProfile("codec 4096 x 16 at 10^7 frames/s", edge, {Video(catalog_->videoCodecs[1]->subtype, 100000, 4096, 16, 24, 1)});
  EncodingSettings wide = NoStreams();
  UncompressedVideo(wide, 1, 4100, 16, 1.0);
  ExpectProfile("uncompressed wider than a codec takes", wide,
                {Video(WMMEDIASUBTYPE_RGB24, 24 * 4100 * 16, 4100, 16, 24, 10000000)});
}

}  // namespace
