// Files that must read like any other: PCM stored as WAVEFORMATEXTENSIBLE, MPEG-1 audio (mp2,
// mp3) decoded by the AudioConverter and two audio streams, as ffmpeg writes them; and the
// frame count of whole-second files at common frame rates whose frame time is stored rounded.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "ffmpeg_fixtures.h"
#include "ffmpeg_reference.h"
#include "wmvfile_read_fixture.h"

namespace wmvfile_test {
namespace {

// A file made by ffmpeg from `args` on first use; empty when ffmpeg could not make it.
std::string Fixture(const std::string& name, const std::vector<std::string>& args) {
  static ffmpeg_fixtures::TempDir dir;
  static std::map<std::string, std::string> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  const std::string out = dir.File(name + ".wmv");
  const bool ok = !dir.path().empty() && ffmpeg_fixtures::MakeMedia(args, out);
  return made[name] = ok ? out : std::string();
}

std::vector<std::string> SineArgs(int rate, int channels, const std::string& codec) {
  return {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=" + std::to_string(rate), "-t", "1",
          "-ac", std::to_string(channels), "-c:a", codec, "-f", "asf"};
}

class ReadFormatsTest : public WMVFileReadTest {
 protected:
  void Open(const std::string& path) {
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make the file";
    ASSERT_EQ(OpenPath(file_.Get(), path), S_OK);
  }
};

// ffmpeg stores PCM of more than two channels as WAVEFORMATEXTENSIBLE; its sub-format says PCM,
// and the audio reads sample for sample as ffmpeg decodes it.
TEST_F(ReadFormatsTest, PcmStoredAsExtensibleReadsAsFfmpegDecodesIt) {
  const std::string path = Fixture("pcm_6ch", SineArgs(44100, 6, "pcm_s16le"));
  ASSERT_NO_FATAL_FAILURE(Open(path));
  EXPECT_EQ(in().file.sourceWaveFormat.nChannels, 6);
  const std::vector<int16_t> reference = FfmpegPcm(path);
  ASSERT_FALSE(reference.empty());
  const size_t silence = LeadingSilence(FirstAudioFrameMs(path), 6, 6, 44100);
  const std::vector<int16_t> read = ReadAllAudio(4096);
  ASSERT_EQ(read.size(), silence + reference.size());
  EXPECT_TRUE(std::equal(reference.begin(), reference.end(), read.begin() + static_cast<long>(silence)));
}

// The signal-to-noise ratio of `read` against `reference` in dB.
double SnrDb(const std::vector<int16_t>& read, const std::vector<int16_t>& reference) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < std::min(read.size(), reference.size()); ++i) {
    const double theirs = reference[i], ours = read[i];
    signal += theirs * theirs;
    noise += (ours - theirs) * (ours - theirs);
  }
  return noise == 0 ? 99 : 10 * std::log10(signal / noise);
}

struct Mpeg1Case {
  std::string name;
  std::vector<std::string> args;
};

class ReadMpeg1AudioTest : public ReadFormatsTest, public ::testing::WithParamInterface<Mpeg1Case> {};

// MPEG-1 audio opens, names its codec, goes compressed to the AudioConverter and comes out as
// ffmpeg decodes it (the same decoder; the float decoder of layer 3 may differ by rounding).
TEST_P(ReadMpeg1AudioTest, OpensAndReadsThroughTheAudioConverter) {
  const std::string path = Fixture(GetParam().name, GetParam().args);
  ASSERT_NO_FATAL_FAILURE(Open(path));
  EXPECT_TRUE(in().file.isMpeg1Audio);
  EXPECT_EQ(BstrToU16(in().audioCodecName.Get()), u"MPEG1 audio");
  LONG channels = 0, frequency = 0;
  ASSERT_EQ(file_->get_audioChannels(&channels), S_OK);
  ASSERT_EQ(file_->get_audioFrequency(&frequency), S_OK);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(frequency, 44100);
  const std::vector<int16_t> reference = FfmpegPcm(path);
  ASSERT_FALSE(reference.empty());
  const size_t silence = LeadingSilence(FirstAudioFrameMs(path), 2, 2, 44100);
  const std::vector<int16_t> read = ReadAllAudio(1000);
  ASSERT_GE(read.size(), silence);
  const std::vector<int16_t> audio(read.begin() + static_cast<long>(silence), read.end());
  EXPECT_NEAR(static_cast<double>(audio.size()), static_cast<double>(reference.size()), 2 * 1152.0);
  EXPECT_GE(SnrDb(audio, reference), 60.0);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, ReadMpeg1AudioTest,
    ::testing::Values(Mpeg1Case{"mp2", {"-f", "lavfi", "-i", "testsrc=size=96x64:rate=25", "-f", "lavfi", "-i",
                                        "sine=frequency=440:sample_rate=44100", "-t", "1", "-ac", "2", "-c:v", "wmv2",
                                        "-c:a", "mp2", "-f", "asf"}},
                      Mpeg1Case{"mp3", SineArgs(44100, 2, "libmp3lame")}),
    [](const ::testing::TestParamInfo<Mpeg1Case>& info) { return info.param.name; });

// With two audio streams the first is delivered, and the properties are its own.
TEST_F(ReadFormatsTest, WithTwoAudioStreamsThePropertiesAreTheDeliveredStreams) {
  const std::string path =
      Fixture("two_audio", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-f", "lavfi", "-i",
                            "sine=frequency=880:sample_rate=22050", "-t", "1", "-map", "0", "-map", "1", "-c:a",
                            "wmav2", "-b:a:0", "128k", "-b:a:1", "32k", "-f", "asf"});
  ASSERT_NO_FATAL_FAILURE(Open(path));
  LONG frequency = 0, bitrate = 0;
  ASSERT_EQ(file_->get_audioFrequency(&frequency), S_OK);
  ASSERT_EQ(file_->get_audioBitrate(&bitrate), S_OK);
  EXPECT_EQ(frequency, 44100);
  EXPECT_GT(bitrate, 64000) << "the 128 kbit/s stream is delivered, not the 32 kbit/s one";
  const std::vector<int16_t> reference = FfmpegPcm(path);
  const size_t silence = LeadingSilence(FirstAudioFrameMs(path), 1, 1, 44100);
  EXPECT_EQ(ReadAllAudio(4096).size(), silence + reference.size());
}

// A file of one second at a common rate stores its frame time rounded to the clock's 100 ns
// (666,667 at 15 frames/s): the duration over that frame time falls just short of the whole
// number of pictures the file holds, which is still the count, and every picture is delivered.
TEST_F(ReadFormatsTest, AQuotientWithinAThousandthOfAWholeNumberIsThatNumber) {
  struct Case {
    double rate;
    int pictures;
  };
  const Case cases[] = {{15, 15}, {24, 24}, {25, 25}, {30000.0 / 1001, 30}, {30, 30}, {60, 60}};
  for (const Case& c : cases) {
    const double period = 1e7 / c.rate;
    const auto stored = static_cast<REFERENCE_TIME>(std::ceil(period));
    auto media = std::make_shared<fake_wmf::FakeMedia>();
    media->duration = static_cast<QWORD>(std::llround(period * c.pictures));
    media->streams.push_back(fake_wmf::VideoStream(1, 8, 6, static_cast<QWORD>(stored), static_cast<QWORD>(stored),
                                                   c.pictures, stored));
    ASSERT_EQ(OpenFake(media), S_OK) << c.rate;
    LONG frames = 0;
    ASSERT_EQ(file_->get_videoFramesCount(&frames), S_OK);
    EXPECT_EQ(frames, c.pictures) << c.rate << " frames/s";
    EXPECT_EQ(DeliveredIndexes(1000).size(), static_cast<size_t>(c.pictures)) << c.rate << " frames/s";
    ASSERT_EQ(file_->CloseFile(), S_OK);
  }
}

}  // namespace
}  // namespace wmvfile_test
