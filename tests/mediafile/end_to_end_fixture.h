// Fixture of the end-to-end writing tests: a WMVFile with every module it reaches registered
// (the components, the language lookup, the XML document object, the WMVFile module with the
// profile manager), a short clip of synthetic pictures and PCM written through the object's own
// CreateFile, WriteVideo, WriteAudio and CloseFile with the selected profile, and the file
// compared with what ffprobe, GStreamer's asfdemux and OpenFile find in it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ffmpeg_fixtures.h"
#include "qovcom/bstr_owner.h"
#include "wmvfile_write_fixture.h"

#if !defined(QOV_MLANG_PATH) || !defined(QOV_XML_DOM_PATH)
#error "the MLang and XML document modules must be given"
#endif

namespace wmvfile_test {

// What a written file must hold. A null codec means the stream is absent; a bitrate of 0 is
// not compared (variable bitrates).
struct ExpectedFile {
  const char* videoCodec = nullptr;  // ffprobe's codec name
  const char* pixelFormat = nullptr;  // ffprobe's pixel format of uncompressed video, else null
  int32_t width = 0, height = 0;
  double frameRate = 0;
  int64_t videoBitrate = 0;
  const char* audioCodec = nullptr;
  int32_t sampleRate = 0, channels = 0;
  int64_t audioBitrate = 0;
  bool gstreamerDecodes = true;  // false: asfdemux finds the video stream but has no decoder for it
};

// A VARIANT of a number as a late-bound client sends it: VT_I4, VT_BOOL or VT_R8.
inline VARIANT ScalarVariant(VARTYPE type, double number) {
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  if (type == VT_R8) value.dblVal = number;
  if (type == VT_I4) value.lVal = static_cast<LONG>(number);
  if (type == VT_BOOL) value.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return value;
}

class EndToEndTest : public WriteTest {
 protected:
  void SetUp() override {
    WriteTest::SetUp();
    ASSERT_EQ(RegisterModule(QOV_MLANG_PATH), S_OK);
    ASSERT_EQ(RegisterModule(QOV_XML_DOM_PATH), S_OK);
    RegisterWMVFileModule();
    if (!ffmpeg_fixtures::HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  }

 public:
  // The encoding and picture keys, as a client sets them.
  HRESULT SetParam(const char16_t* name, VARIANT value) {
    qovcom::BstrOwner key = qovcom::BstrOwner::FromText(name);
    return file()->SetAdditionalParam(key.Get(), value);
  }
  HRESULT SetNumber(const char16_t* name, LONG number) { return SetParam(name, ScalarVariant(VT_I4, number)); }
  HRESULT SetFlag(const char16_t* name, bool flag) { return SetParam(name, ScalarVariant(VT_BOOL, flag)); }
  HRESULT SetReal(const char16_t* name, double number) { return SetParam(name, ScalarVariant(VT_R8, number)); }

 protected:
  // Creates `path` with the selected profile and writes `seconds` of pictures at the profile's
  // size and rate (smooth ones, which every codec keeps) and a tone at its sample rate.
  // Returns the number of pictures written; -1 (and the test failed) when a step fails.
  int WriteClip(const std::string& path, double seconds = 0.5) {
    const qovwmv::CurrentProfile profile = in().currentProfile;
    const bool video = profile.hasVideo != VARIANT_FALSE, audio = profile.hasAudio != VARIANT_FALSE;
    // The pictures come at the file's rate, so each gives one file frame.
    if (video) in().arrays.frameRate = profile.videoFrameRate;
    const HRESULT created = Create(path);
    EXPECT_EQ(created, S_OK) << path;
    if (created != S_OK) return -1;
    const int pictures = video ? static_cast<int>(std::lround(seconds * profile.videoFrameRate)) : 0;
    const int blocks = 10;
    const int blockFrames = audio ? static_cast<int>(seconds * profile.audioFrequency / blocks) : 0;
    for (int step = 0, picture = 0; step < std::max(pictures, audio ? blocks : 0); ++step) {
      // Pictures and blocks interleaved in time order, as a client writing a clip does.
      for (; video && picture < pictures && (!audio || picture * blocks <= step * pictures); ++picture) {
        const HRESULT written = WritePicture(BgraPicture(profile.videoWidth, profile.videoHeight, picture, true));
        EXPECT_EQ(written, S_OK) << "picture " << picture;
        if (written != S_OK) return -1;
      }
      if (audio && step < blocks) {
        const HRESULT written = WriteSound(PcmBlock(int64_t{step} * blockFrames, blockFrames, profile.audioChannels,
                                                    static_cast<uint32_t>(profile.audioFrequency)));
        EXPECT_EQ(written, S_OK) << "block " << step;
        if (written != S_OK) return -1;
      }
    }
    EXPECT_EQ(file()->CloseFile(), S_OK) << path;
    return pictures;
  }

  // ffprobe, gst-discoverer and OpenFile on the same object against what the file must hold.
  void CheckFile(const std::string& path, const ExpectedFile& want, int pictures) {
    SCOPED_TRACE(path);
    const bool video = want.videoCodec != nullptr, audio = want.audioCodec != nullptr;
    int videoStreams = 0, audioStreams = 0;
    for (const ffmpeg_fixtures::ProbeRecord& stream : ffmpeg_fixtures::ProbeStreams(path)) {
      if (stream.Get("codec_type") == "video") {
        ++videoStreams;
        EXPECT_EQ(stream.Get("codec_name"), want.videoCodec);
        if (want.pixelFormat) {
          EXPECT_EQ(stream.Get("pix_fmt"), want.pixelFormat);
        }
        EXPECT_EQ(stream.Int("width"), want.width);
        EXPECT_EQ(stream.Int("height"), want.height);
        if (want.videoBitrate) {
          EXPECT_EQ(stream.Int("bit_rate"), want.videoBitrate);
        }
      } else if (stream.Get("codec_type") == "audio") {
        ++audioStreams;
        EXPECT_EQ(stream.Get("codec_name"), want.audioCodec);
        EXPECT_EQ(stream.Int("sample_rate"), want.sampleRate);
        EXPECT_EQ(stream.Int("channels"), want.channels);
        if (want.audioBitrate) {
          EXPECT_EQ(stream.Int("bit_rate"), want.audioBitrate);
        }
      }
    }
    EXPECT_EQ(videoStreams, video ? 1 : 0);
    EXPECT_EQ(audioStreams, audio ? 1 : 0);
    if (video) {
      EXPECT_EQ(VideoPacketTimesMs(path).size(), static_cast<size_t>(pictures));
    }

    std::string report;
    if (ffmpeg_fixtures::Run({"gst-discoverer-1.0", "-v", path}, &report) == 0 || !report.empty()) {
      auto has = [&](const std::string& text) { return report.find(text) != std::string::npos; };
      const bool decodable = video && want.gstreamerDecodes;
      EXPECT_EQ(has("video #"), decodable) << report;
      EXPECT_EQ(has("audio #"), audio) << report;
      if (video && !decodable) {
        EXPECT_TRUE(has("decoder-video/x-asf-unknown")) << report;
      }
      if (decodable) {
        EXPECT_TRUE(has("Width: " + std::to_string(want.width))) << report;
        EXPECT_TRUE(has("Height: " + std::to_string(want.height))) << report;
      }
      if (audio) {
        EXPECT_TRUE(has("Sample rate: " + std::to_string(want.sampleRate))) << report;
        EXPECT_TRUE(has("Channels: " + std::to_string(want.channels))) << report;
      }
    }

    // The same object reads the file back.
    ASSERT_EQ(OpenPath(file(), path), S_OK);
    VARIANT_BOOL flag = VARIANT_FALSE;
    ASSERT_EQ(file()->get_hasVideo(&flag), S_OK);
    EXPECT_EQ(flag != VARIANT_FALSE, video);
    if (video) {
      EXPECT_EQ(Property(&IWMVFile::get_videoFramesCount), pictures);
      EXPECT_EQ(Property(&IWMVFile::get_videoWidth), want.width);
      EXPECT_EQ(Property(&IWMVFile::get_videoHeight), want.height);
    }
    if (audio) {
      EXPECT_EQ(Property(&IWMVFile::get_audioFrequency), want.sampleRate);
      EXPECT_EQ(Property(&IWMVFile::get_audioChannels), want.channels);
    }
    EXPECT_EQ(file()->CloseFile(), S_OK);
  }
};

}  // namespace wmvfile_test
