// The properties of IWMVFile in every state: a new object, files of 25 and 29.97 frames/s
// compared with ffprobe, and after closing; the array-units switch of InterleavingRate, the
// ResizingMode, and the two channel mappings.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "wmvfile_fixture.h"
#include "wmvfile_media.h"

namespace {

using qovwmv::CWMVFile;
using wmvfile_test::Media;
using wmvfile_test::OpenPath;

// Every property as the vtable reports it.
struct Properties {
  VARIANT_BOOL hasAudio = 7, hasVideo = 7, indexed = 7, keyFrame = 7;
  LONG formatTag = -7, channels = -7, frequency = -7, audioBitrate = -7, audioTime = -7, audioSample = -7,
       audioDuration = -7, samplesCount = -7, videoDuration = -7, framesCount = -7, width = -7, height = -7,
       videoTime = -7, videoFrame = -7, videoBitrate = -7, profileNumber = -7, profileCount = -7,
       interleaving = -7, resizing = -7, keyFrameCount = -7, keyFrameNumber = -7;
  double frameRate = -7;
};

Properties Read(IWMVFile* file) {
  Properties p;
  EXPECT_EQ(file->get_hasAudio(&p.hasAudio), S_OK);
  EXPECT_EQ(file->get_audioFormatTag(&p.formatTag), S_OK);
  EXPECT_EQ(file->get_audioChannels(&p.channels), S_OK);
  EXPECT_EQ(file->get_audioFrequency(&p.frequency), S_OK);
  EXPECT_EQ(file->get_audioBitrate(&p.audioBitrate), S_OK);
  EXPECT_EQ(file->get_audioCurrentTime(&p.audioTime), S_OK);
  EXPECT_EQ(file->get_audioCurrentSample(&p.audioSample), S_OK);
  EXPECT_EQ(file->get_audioDuration(&p.audioDuration), S_OK);
  EXPECT_EQ(file->get_audioSamplesCount(&p.samplesCount), S_OK);
  EXPECT_EQ(file->get_hasVideo(&p.hasVideo), S_OK);
  EXPECT_EQ(file->get_videoDuration(&p.videoDuration), S_OK);
  EXPECT_EQ(file->get_videoFramesCount(&p.framesCount), S_OK);
  EXPECT_EQ(file->get_videoFrameRate(&p.frameRate), S_OK);
  EXPECT_EQ(file->get_videoWidth(&p.width), S_OK);
  EXPECT_EQ(file->get_videoHeight(&p.height), S_OK);
  EXPECT_EQ(file->get_videoCurrentTime(&p.videoTime), S_OK);
  EXPECT_EQ(file->get_videoCurrentFrame(&p.videoFrame), S_OK);
  EXPECT_EQ(file->get_videoBitrate(&p.videoBitrate), S_OK);
  EXPECT_EQ(file->GetWMVProfileNum(&p.profileNumber), S_OK);
  EXPECT_EQ(file->GetWMVProfileCount(&p.profileCount), S_OK);
  EXPECT_EQ(file->IsWMVFileIndexed(&p.indexed), S_OK);
  EXPECT_EQ(file->get_InterleavingRate(&p.interleaving), S_OK);
  EXPECT_EQ(file->get_ResizingMode(&p.resizing), S_OK);
  EXPECT_EQ(file->GetKeyFrameCount(&p.keyFrameCount), S_OK);
  EXPECT_EQ(file->GetKeyFrameNum(3, &p.keyFrameNumber), S_OK);
  EXPECT_EQ(file->IsKeyFrame(5, &p.keyFrame), S_OK);
  return p;
}

void ExpectEqual(const Properties& got, const Properties& want) {
  EXPECT_EQ(got.hasAudio, want.hasAudio);
  EXPECT_EQ(got.formatTag, want.formatTag);
  EXPECT_EQ(got.channels, want.channels);
  EXPECT_EQ(got.frequency, want.frequency);
  EXPECT_EQ(got.audioBitrate, want.audioBitrate);
  EXPECT_EQ(got.audioTime, want.audioTime);
  EXPECT_EQ(got.audioSample, want.audioSample);
  EXPECT_EQ(got.audioDuration, want.audioDuration);
  EXPECT_EQ(got.samplesCount, want.samplesCount);
  EXPECT_EQ(got.hasVideo, want.hasVideo);
  EXPECT_EQ(got.videoDuration, want.videoDuration);
  EXPECT_EQ(got.framesCount, want.framesCount);
  EXPECT_NEAR(got.frameRate, want.frameRate, 1e-9);
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  EXPECT_EQ(got.videoTime, want.videoTime);
  EXPECT_EQ(got.videoFrame, want.videoFrame);
  EXPECT_EQ(got.videoBitrate, want.videoBitrate);
  EXPECT_EQ(got.profileNumber, want.profileNumber);
  EXPECT_EQ(got.profileCount, want.profileCount);
  EXPECT_EQ(got.indexed, want.indexed);
  EXPECT_EQ(got.interleaving, want.interleaving);
  EXPECT_EQ(got.resizing, want.resizing);
  EXPECT_EQ(got.keyFrameCount, want.keyFrameCount);
  EXPECT_EQ(got.keyFrameNumber, want.keyFrameNumber);
  EXPECT_EQ(got.keyFrame, want.keyFrame);
}

// What a closed object reports: the (unselected) profile's zeros, positions 0, profile 1.
Properties ClosedProperties() {
  Properties p;
  p.hasAudio = p.hasVideo = p.indexed = VARIANT_FALSE;
  p.keyFrame = VARIANT_TRUE;
  p.formatTag = p.channels = p.frequency = p.audioBitrate = p.audioTime = p.audioSample = p.audioDuration =
      p.samplesCount = p.videoDuration = p.framesCount = p.width = p.height = p.videoTime = p.videoFrame =
          p.videoBitrate = p.profileCount = p.interleaving = p.resizing = p.keyFrameCount = 0;
  p.keyFrameNumber = -1;
  p.profileNumber = 1;
  p.frameRate = 0.0;
  return p;
}

// What an open file reports right after opening, from ffprobe's view of it: sizes, rates and
// channels as probed; durations those of the longest stream; the frame rate and count from the
// frame duration the reader announces for a file whose header gives none: that of the nominal
// rate its whole-millisecond times were rounded from (333,667 for 29.97 frames/s).
Properties OpenedProperties(const std::string& path) {
  const wmvfile_test::ProbedFile probed = wmvfile_test::ProbeFile(path);
  Properties p = ClosedProperties();
  p.hasAudio = p.hasVideo = p.indexed = VARIANT_TRUE;
  p.channels = static_cast<LONG>(probed.audio.Int("channels"));
  p.frequency = static_cast<LONG>(probed.audio.Int("sample_rate"));
  p.audioBitrate = static_cast<LONG>(probed.audio.Int("bit_rate"));
  p.audioDuration = p.videoDuration = static_cast<LONG>(probed.durationMs);
  p.samplesCount = static_cast<LONG>(std::llround(p.frequency * probed.durationMs / 1000.0));
  const long long frameDuration = std::llround(1e7 / wmvfile_test::Rate(probed.video.Get("r_frame_rate")));
  EXPECT_GT(frameDuration, 0);
  p.frameRate = 1e7 / static_cast<double>(frameDuration);
  p.framesCount = p.keyFrameCount = static_cast<LONG>(probed.durationMs * 10000 / frameDuration);
  p.width = static_cast<LONG>(probed.video.Int("width"));
  p.height = static_cast<LONG>(probed.video.Int("height"));
  p.videoBitrate = static_cast<LONG>(probed.video.Int("bit_rate", 0) / 1000);
  return p;
}

class WMVFilePropertiesTest : public wmvfile_test::CreatedFileTest {};

TEST_F(WMVFilePropertiesTest, EveryPropertyInEveryState) {
  {
    SCOPED_TRACE("new object");
    ExpectEqual(Read(file()), ClosedProperties());
  }
  for (const char* name : {"wmv2_wma_25.wmv", "wmv2_wma_2997.wmv"}) {
    SCOPED_TRACE(name);
    const std::string path = Require(name);
    ASSERT_EQ(OpenPath(file(), path), S_OK);
    ExpectEqual(Read(file()), OpenedProperties(path));
    // The puts of hasAudio and hasVideo are accepted and change nothing.
    EXPECT_EQ(file()->put_hasAudio(VARIANT_FALSE), S_OK);
    EXPECT_EQ(file()->put_hasVideo(VARIANT_FALSE), S_OK);
    EXPECT_EQ(Read(file()).hasAudio, VARIANT_TRUE);
    EXPECT_EQ(Read(file()).hasVideo, VARIANT_TRUE);
    ASSERT_EQ(file()->CloseFile(), S_OK);
    SCOPED_TRACE("after closing");
    ExpectEqual(Read(file()), ClosedProperties());
  }
}

TEST_F(WMVFilePropertiesTest, OutsideReadingTheSelectedProfileIsReported) {
  // What a profile selection leaves in the object (selection itself comes with the profile table).
  qovwmv::CurrentProfile& profile = in().currentProfile;
  profile = {VARIANT_TRUE, VARIANT_FALSE, 15.0, 640, 480, 300000, 32000, 6, 64000};
  const Properties p = Read(file());
  EXPECT_EQ(p.hasAudio, VARIANT_TRUE);
  EXPECT_EQ(p.hasVideo, VARIANT_FALSE);
  EXPECT_EQ(p.frameRate, 15.0);
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 480);
  EXPECT_EQ(p.videoBitrate, 300000) << "bit/s outside reading";
  EXPECT_EQ(p.frequency, 32000);
  EXPECT_EQ(p.channels, 9) << "the channel value of 6 interleaved channels";
  EXPECT_EQ(p.audioBitrate, 64000);
  // While a file is open for writing too.
  in().state = qovwmv::kFileWriting;
  EXPECT_EQ(Read(file()).width, 640);
  in().state = qovwmv::kFileClosed;
}

TEST_F(WMVFilePropertiesTest, NullOutPointersAreRefused) {
  EXPECT_EQ(file()->get_videoWidth(nullptr), E_POINTER);
  EXPECT_EQ(file()->get_videoFrameRate(nullptr), E_POINTER);
  EXPECT_EQ(file()->get_audioCodecName(nullptr), E_POINTER);
  EXPECT_EQ(file()->GetKeyFrameNum(0, nullptr), E_POINTER);
  EXPECT_EQ(file()->IsWMVFile(nullptr, nullptr), WMVFileResult::FileAccess);
}

TEST_F(WMVFilePropertiesTest, CodecNamesAreCopiesAndNullStaysNull) {
  ASSERT_EQ(OpenPath(file(), Require("wmv2_wma_25.wmv")), S_OK);
  BSTR video = nullptr, audio = nullptr;
  ASSERT_EQ(file()->get_videoCodecName(&video), S_OK);
  ASSERT_EQ(file()->get_audioCodecName(&audio), S_OK);
  EXPECT_EQ(BstrToU16(video), BstrToU16(in().videoCodecName.Get()));
  EXPECT_EQ(BstrToU16(audio), BstrToU16(in().audioCodecName.Get()));
  EXPECT_NE(video, in().videoCodecName.Get());
  SysFreeString(video);
  SysFreeString(audio);
  ASSERT_EQ(file()->CloseFile(), S_OK);
  // Closing keeps the names of the file.
  EXPECT_NE(in().videoCodecName.Get(), nullptr);

  // A profile that was never given to the writer has no name.
  BSTR profileName = reinterpret_cast<BSTR>(1);
  ASSERT_EQ(file()->GetWMVProfileName(&profileName), S_OK);
  EXPECT_EQ(profileName, nullptr);
  in().videoCodecName.Reset();
  ASSERT_EQ(file()->get_videoCodecName(&video), S_OK);
  EXPECT_EQ(video, nullptr);
}

TEST_F(WMVFilePropertiesTest, InterleavingRateStoresZeroTo76AndSwitchesArrayUnitsOnTwoValues) {
  struct Put {
    LONG value;
    LONG rateAfter;
    bool unitsAfter;
  };
  const Put puts[] = {
      {76, 76, false},
      {77, 76, false},  // above the range, not a switch: ignored
      {-1, 76, false},
      {0, 0, false},
      {CWMVFile::kArrayUnitsOn, 0, true},
      {12, 12, true},
      {CWMVFile::kArrayUnitsOn, 12, true},
      {CWMVFile::kArrayUnitsOff, 12, false},
      {CWMVFile::kArrayUnitsOff, 12, false},
      {LONG{INT32_MIN}, 12, false},
  };
  for (const Put& put : puts) {
    SCOPED_TRACE(put.value);
    EXPECT_EQ(file()->put_InterleavingRate(put.value), S_OK);
    LONG rate = -1;
    ASSERT_EQ(file()->get_InterleavingRate(&rate), S_OK);
    EXPECT_EQ(rate, put.rateAfter);
    EXPECT_EQ(in().settings.arrayUnits, put.unitsAfter);
  }
}

TEST_F(WMVFilePropertiesTest, ArrayUnitsReportCountsAndPositionsAtTheArrayRates) {
  const std::string path = Require("wmv2_wma_25.wmv");
  ASSERT_EQ(OpenPath(file(), path), S_OK);
  const LONG fileFrames = in().file.videoFrameCount;
  const LONG fileSamples = in().file.audioSampleCount;
  ASSERT_GT(fileFrames, 0);
  // The array formats as a client sets them before reading (and positions after some reading).
  in().arrays.frameRate = 30.0;
  in().arrays.audioFrequency = 22050;
  in().video.sourceFrameIndex = 10;
  in().video.arrayFrameIndex = 12;
  in().audio.audioSamplePos = 44101;

  struct Reading {
    const char* what;
    LONG framesCount, currentFrame, samplesCount, currentSample;
  };
  const Reading off = {"array units off", fileFrames, 10, fileSamples, 44101};
  const Reading on = {"array units on", static_cast<LONG>(fileFrames / 25.0 * 30.0), 12,
                      static_cast<LONG>(std::llround(fileSamples / 2.0)), 22051};
  for (const Reading* expected : {&off, &on, &off}) {
    SCOPED_TRACE(expected->what);
    ASSERT_EQ(file()->put_InterleavingRate(expected == &on ? CWMVFile::kArrayUnitsOn : CWMVFile::kArrayUnitsOff), S_OK);
    const Properties p = Read(file());
    EXPECT_EQ(p.framesCount, expected->framesCount);
    EXPECT_EQ(p.videoFrame, expected->currentFrame);
    EXPECT_EQ(p.samplesCount, expected->samplesCount);
    EXPECT_EQ(p.audioSample, expected->currentSample);
    EXPECT_EQ(p.keyFrameCount, fileFrames) << "never in array units";
  }

  // With equal rates array units change nothing.
  ASSERT_EQ(file()->put_InterleavingRate(CWMVFile::kArrayUnitsOn), S_OK);
  in().arrays.frameRate = 25.0;
  in().arrays.audioFrequency = 44100;
  Properties p = Read(file());
  EXPECT_EQ(p.framesCount, fileFrames);
  EXPECT_EQ(p.videoFrame, 10);
  EXPECT_EQ(p.samplesCount, fileSamples);
  // An array rate that is no number counts as different; the count is then no number either
  // and reads 0 rather than an undefined value.
  in().arrays.frameRate = std::nan("");
  p = Read(file());
  EXPECT_EQ(p.videoFrame, 12);
  EXPECT_EQ(p.framesCount, 0);

  // Outside reading the switch does not act.
  ASSERT_EQ(file()->CloseFile(), S_OK);
  in().arrays.frameRate = 30.0;
  in().file.videoFrameCount = 250;
  in().file.sourceFrameRate = 25.0;
  EXPECT_EQ(Read(file()).framesCount, 250);
  EXPECT_TRUE(in().settings.arrayUnits) << "closing keeps the switch";
}

TEST_F(WMVFilePropertiesTest, ResizingModeOutsideItsRangeBecomesZeroAndReachesTheConverterAtOnce) {
  const std::pair<LONG, LONG> puts[] = {{3, 3}, {4, 0}, {1, 1}, {-1, 0}, {2, 2}, {LONG{INT32_MAX}, 0}};
  for (const auto& [value, stored] : puts) {
    SCOPED_TRACE(value);
    EXPECT_EQ(file()->put_ResizingMode(value), S_OK);
    LONG mode = -1;
    ASSERT_EQ(file()->get_ResizingMode(&mode), S_OK);
    EXPECT_EQ(mode, stored);
    EXPECT_EQ(in().frameConverter->resizingMode, stored);
  }
  // Opening hands it to the converter again.
  ASSERT_EQ(file()->put_ResizingMode(3), S_OK);
  in().frameConverter->resizingMode = 0;
  ASSERT_EQ(OpenPath(file(), Require("wmv2_wma_25.wmv")), S_OK);
  EXPECT_EQ(in().frameConverter->resizingMode, 3);
}

TEST(ChannelValues, CodesAndValuesMapBothWays) {
  // {interleaved channels, channel value}
  const std::pair<int32_t, int32_t> mapped[] = {{3, 3}, {4, 6}, {5, 7}, {6, 9}, {7, 10}, {8, 12}};
  for (const auto& [code, value] : mapped) {
    EXPECT_EQ(CWMVFile::ChannelCodeToCount(code), value) << code;
    EXPECT_EQ(CWMVFile::ChannelCountToCode(value), code) << value;
  }
  // Every other value maps to itself.
  for (int32_t other : {-1, 0, 1, 2, 11, 13, 100}) {
    EXPECT_EQ(CWMVFile::ChannelCodeToCount(other), other);
    EXPECT_EQ(CWMVFile::ChannelCountToCode(other), other);
  }
  EXPECT_EQ(CWMVFile::ChannelCodeToCount(9), 9);   // 9 is a value, not a code
  EXPECT_EQ(CWMVFile::ChannelCountToCode(4), 4);   // 4 is a code, not a value
}

TEST_F(WMVFilePropertiesTest, AudioChannelsOfAFileAreReportedAsChannelValues) {
  ASSERT_EQ(OpenPath(file(), Require("wmv2_wma_2997.wmv")), S_OK);
  LONG channels = -1;
  ASSERT_EQ(file()->get_audioChannels(&channels), S_OK);
  EXPECT_EQ(channels, 1);
  // A file of 4 interleaved channels reads as channel value 6.
  in().file.sourceWaveFormat.nChannels = 4;
  ASSERT_EQ(file()->get_audioChannels(&channels), S_OK);
  EXPECT_EQ(channels, 6);
}

}  // namespace
