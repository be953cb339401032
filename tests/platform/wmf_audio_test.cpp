// The reader's uncompressed audio against ffmpeg and ffprobe on ffmpeg-made files: the 16-bit
// PCM equals ffmpeg's decode to s16le byte for byte, and each sample's time and length equal
// ffprobe's decoded frame.
#include <gtest/gtest.h>

#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

// The parameter is a fixture name: it picks the file and also serves as the suffix of the test's
// name, so it must hold only letters, digits and underscores.
class WmfAudioVsFfmpeg : public testing::TestWithParam<std::string> {};

TEST_P(WmfAudioVsFfmpeg, PcmTimesAndDurationsMatch) {
  const std::string path = Fixture(GetParam());
  ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << GetParam();
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const int output = OutputOfType(reader.Get(), WMMEDIATYPE_Audio);
  ASSERT_GE(output, 0);
  // The reader's output number is used directly as ffprobe's stream index here, so the comparison
  // relies on both numbering the streams alike.
  const auto frames = ProbeOf(path, "frame", output);
  ASSERT_FALSE(frames.empty());
  long long rate = 0;
  for (const auto& r : ffmpeg_fixtures::ProbeStreams(path))
    if (r.section == "stream" && r.Int("index") == output) rate = r.Int("sample_rate");
  ASSERT_GT(rate, 0);
  const long long channels = frames[0].Int("channels");

  MediaType type = OutputType(reader.Get(), static_cast<DWORD>(output));
  ASSERT_FALSE(type.storage.empty());
  EXPECT_EQ(type->subtype, WMMEDIASUBTYPE_PCM);
  ASSERT_EQ(type->formattype, WMFORMAT_WaveFormatEx);
  ASSERT_EQ(type->cbFormat, sizeof(WAVEFORMATEX));
  const WAVEFORMATEX& wave = type.Format<WAVEFORMATEX>();
  EXPECT_EQ(wave.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(wave.nSamplesPerSec, rate);
  EXPECT_EQ(wave.nChannels, channels);
  EXPECT_EQ(wave.wBitsPerSample, 16);
  // A block is one 16-bit value per channel, so 2 bytes for mono and 4 for stereo.
  EXPECT_EQ(wave.nBlockAlign, channels * 2);
  EXPECT_EQ(wave.nAvgBytesPerSec, rate * channels * 2);
  EXPECT_EQ(wave.cbSize, 0);

  const WORD stream = StreamOfOutput(reader.Get(), output);
  SelectOnly(reader.Get(), stream);
  const std::vector<Sample> samples = ReadAll(reader.Get(), stream);
  // This must stop the test on a mismatch, because the loop indexes frames by the sample's number.
  ASSERT_EQ(samples.size(), frames.size());
  std::string pcm;
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    const Sample& s = samples[i];
    const long long frameCount = frames[i].Int("nb_samples");
    EXPECT_EQ(s.bytes.size(), static_cast<size_t>(frameCount * channels * 2));
    if (frames[i].Has("best_effort_timestamp")) {
      // Sample times are in units of 100 ns and ffprobe's timestamps here are in milliseconds,
      // hence the division by 10000: 464399 becomes 46.
      EXPECT_EQ(static_cast<long long>(s.time / 10000), frames[i].Int("best_effort_timestamp"));
    } else {
      // What the decoder gives at the end has no time of its own: it follows the sample before.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(s.time, samples[i - 1].time + samples[i - 1].duration);
    }
    // The division drops the fraction: 2048 samples at 44100 Hz give 464399 units, not 464399.09.
    EXPECT_EQ(s.duration, static_cast<QWORD>(frameCount * 10'000'000 / rate));
    EXPECT_EQ(s.flags, WM_SF_CLEANPOINT);
    pcm.append(s.bytes.begin(), s.bytes.end());
  }
  const std::string expected = FfmpegPcm(path);
  ASSERT_EQ(pcm.size(), expected.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both whole PCM strings.
  EXPECT_TRUE(pcm == expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WmfAudioVsFfmpeg,
                         testing::Values("wmv2_wmav2", "wmv1_wmav1", "audio_only", "pcm", "wmav2_stereo_48k", "pcm_u8",
                                         "ntsc", "pipe"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
