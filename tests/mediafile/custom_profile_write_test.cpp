// Custom profiles written: each profile's streams handed to the writer as the plain values it
// takes, a short file written from synthetic pictures and sound, and the file read by ffprobe
// and GStreamer's asfdemux with the streams, sizes, rates and channels the settings asked for.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "custom_profile_fixture.h"
#include "stream_config_helpers.h"
#include "wmf_profile_support.h"
#include "wmf_writer_support.h"

namespace {

using custom_profile_test::CodecVideo;
using custom_profile_test::NoStreams;
using custom_profile_test::Pcm;
using custom_profile_test::UncompressedVideo;
using ffmpeg_fixtures::ProbeRecord;
using qovwmv::CustomProfile;
using qovwmv::EncodingSettings;
using qovwmv::ErrorCode;

std::u16string Text(const std::function<HRESULT(WCHAR*, WORD*)>& read) {
  WCHAR text[128] = {};
  WORD length = 128;
  EXPECT_EQ(read(text, &length), S_OK);
  return text;
}

// The writer's form of one stream of the profile.
wmf::WriterStreamSpec SpecOf(IWMStreamConfig* config) {
  wmf::WriterStreamSpec spec;
  EXPECT_EQ(config->GetStreamNumber(&spec.streamNumber), S_OK);
  EXPECT_EQ(config->GetStreamType(&spec.majorType), S_OK);
  EXPECT_EQ(config->GetBitrate(&spec.bitrate), S_OK);
  EXPECT_EQ(config->GetBufferWindow(&spec.bufferWindowMs), S_OK);
  spec.streamName = Text([&](WCHAR* text, WORD* length) { return config->GetStreamName(text, length); });
  spec.connectionName = Text([&](WCHAR* text, WORD* length) { return config->GetConnectionName(text, length); });
  ComPtr<IWMStreamConfig3> withLanguage;
  EXPECT_EQ(config->QueryInterface(IID_IWMStreamConfig3, reinterpret_cast<void**>(withLanguage.ReleaseAndGetAddressOf())),
            S_OK);
  spec.language = Text([&](WCHAR* text, WORD* length) { return withLanguage->GetLanguage(text, length); });
  const std::vector<uint8_t> block = profile_test::MediaTypeOf(config);
  const auto* type = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data());
  spec.mediaType = wmf::MediaTypeBlock(*type, type->pbFormat, type->cbFormat);
  return spec;
}

wmf::WriterProfile WriterProfileOf(IWMProfile* profile) {
  wmf::WriterProfile writerProfile;
  DWORD count = 0;
  EXPECT_EQ(profile->GetStreamCount(&count), S_OK);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IWMStreamConfig> config;
    EXPECT_EQ(profile->GetStream(i, config.ReleaseAndGetAddressOf()), S_OK);
    writerProfile.streams.push_back(SpecOf(config.Get()));
  }
  return writerProfile;
}

struct WriteCase {
  const char* name;
  std::function<void(EncodingSettings&)> settings;
  const char* videoCodec;  // ffprobe's codec name; null without video
  const char* pixelFormat;  // ffprobe's pixel format of uncompressed video, else null
  const char* audioCodec;  // null without audio
};

class CustomProfileWriteTest : public custom_profile_test::CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    if (!ffmpeg_fixtures::HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  }

  // Builds the case's profile, writes ten pictures and the sound beside them, and compares what
  // ffprobe and GStreamer find with the settings.
  void WriteAndProbe(const WriteCase& c) {
    EncodingSettings settings = NoStreams();
    c.settings(settings);
    CustomProfile built;
    ASSERT_EQ(qovwmv::BuildCustomProfileFrom(settings, *catalog_, &built), ErrorCode::kNone) << c.name;
    ComPtr<IWMWriter> writer;
    ASSERT_EQ(WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(wmf::SetWriterProfile(writer.Get(), WriterProfileOf(built.profile.Get())), S_OK) << c.name;
    const std::string path = dir_.File(std::string(c.name) + ".wmv");
    ASSERT_EQ(writer_test::Begin(writer.Get(), path), S_OK);

    const bool video = c.videoCodec != nullptr;
    const auto& values = built.row.values;
    const int frames = video ? 10 : 0;
    const int64_t frameDuration = writer_test::FrameDuration(values.videoFrameRate);
    const uint32_t rate = static_cast<uint32_t>(values.audioFrequency);
    const auto channels = static_cast<uint16_t>(values.audioChannels);
    std::mt19937 random(7);
    writer_test::WriteInterleaved(
        writer.Get(), frames, frameDuration, video ? 1 : 0, c.audioCodec ? rate : 0, rate / 25,
        video ? frames * frameDuration : 10'000'000,
        [&](int frame) {
          return settings.currentVideoCodec == 0
                     ? writer_test::Picture(RawLayout(settings), values.videoWidth, values.videoHeight, frame, random)
                     : writer_test::SmoothPicture(values.videoWidth, values.videoHeight, frame);
        },
        [&](size_t first) { return writer_test::Tone(rate, channels, rate / 25, first); });

    const std::vector<ProbeRecord> streams = ffmpeg_fixtures::ProbeStreams(path);
    ASSERT_EQ(streams.size(), static_cast<size_t>(video) + (c.audioCodec ? 1 : 0)) << c.name;
    size_t index = 0;
    if (video) {
      const ProbeRecord& s = streams[index++];
      EXPECT_EQ(s.Get("codec_name"), c.videoCodec) << c.name;
      if (c.pixelFormat) {
        EXPECT_EQ(s.Get("pix_fmt"), c.pixelFormat) << c.name;
      }
      EXPECT_EQ(s.Int("width"), values.videoWidth) << c.name;
      EXPECT_EQ(s.Int("height"), values.videoHeight) << c.name;
      EXPECT_EQ(wmf_test::ProbeOf(path, "packet", 0).size(), static_cast<size_t>(frames)) << c.name;
    }
    if (c.audioCodec) {
      const ProbeRecord& s = streams[index];
      EXPECT_EQ(s.Get("codec_name"), c.audioCodec) << c.name;
      EXPECT_EQ(s.Int("sample_rate"), values.audioFrequency) << c.name;
      EXPECT_EQ(s.Int("channels"), values.audioChannels) << c.name;
      EXPECT_EQ(s.Get("tag:language"), "eng") << c.name;
    }
    if (writer_test::HaveGStreamer()) {
      const std::string report = writer_test::Discover(path);
      EXPECT_EQ(writer_test::Count(report, "video #"), video ? 1 : 0) << c.name << report;
      EXPECT_EQ(writer_test::Count(report, "audio #"), c.audioCodec ? 1 : 0) << c.name << report;
    }
  }

  static wmf::RawVideoFormat RawLayout(const EncodingSettings& settings) {
    GUID subtype{};
    DWORD compression = 0;
    WORD bits = 0;
    EXPECT_EQ(qovwmv::RawVideoFormatAt(static_cast<DWORD>(settings.videoFormat), &subtype, &compression, &bits), S_OK);
    return wmf::RawVideoFormatOfSubtype(subtype).value_or(wmf::RawVideoFormat::kRgb24);
  }

  ffmpeg_fixtures::TempDir dir_;
};

TEST_F(CustomProfileWriteTest, FilesOfEachKindReadInFfprobeAndGStreamer) {
  const int32_t lastAudioCodec = static_cast<int32_t>(catalog_->audioCodecs.size() - 1);
  const WriteCase cases[] = {
      {"rgb24_and_pcm48k",
       [](EncodingSettings& s) { UncompressedVideo(s, 1, 320, 240, 30.0); Pcm(s, 35); }, "rawvideo", "bgr24", "pcm_s16le"},
      {"yuy2_only", [](EncodingSettings& s) { UncompressedVideo(s, 6, 176, 144, 25.0); }, "rawvideo", "yuyv422", nullptr},
      {"i420_only", [](EncodingSettings& s) { UncompressedVideo(s, 3, 160, 120, 15.0); }, "rawvideo", "yuv420p", nullptr},
      {"pcm44k_mono_only", [](EncodingSettings& s) { Pcm(s, 30); }, nullptr, nullptr, "pcm_s16le"},
      {"v7_cbr_and_wma",
       [=](EncodingSettings& s) {
         CodecVideo(s, 1, 176, 144, 15.0);
         s.hasAudio = VARIANT_TRUE;
         s.currentAudioCodec = lastAudioCodec;
         s.currentAudioFormat = 0;
       },
       "wmv1", nullptr, "wmav2"},
      {"v8_one_pass_vbr",
       [](EncodingSettings& s) {
         CodecVideo(s, 2, 320, 240, 30.0);
         s.videoIsVBR = VARIANT_TRUE;
         s.videoModeIndex = 0;
         s.videoVBRQuality = 80;
       },
       "wmv2", nullptr, nullptr},
  };
  for (const WriteCase& c : cases) WriteAndProbe(c);
}

}  // namespace
