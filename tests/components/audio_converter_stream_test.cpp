// Compressed MPEG audio through the AudioConverter, checked against ffmpeg's decoding of the
// same files: MP2 and MP3 streams (mono and stereo, 32, 44.1 and 48 kHz) fed in pieces that do
// not align with frames, converted unchanged (the very same samples) and resampled or
// channel-mapped (the same samples as well; a signal-to-noise bound is reported when not);
// Reset, and outputs that are never empty while audio remains.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "component_fixture.h"
#include "ffmpeg_fixtures.h"
#include "qovcom/com_ptr.h"
#include "qovwmv/audio_converter.h"
#include "test_seed.h"

namespace {

using audio_test::Bytes;

// One compressed fixture.
struct MpegFile {
  const char* name;
  bool layer3;
  int rate;
  int channels;
  const char* bitrate;
};

const MpegFile kMp2Mono32k = {"mp2_mono_32k.mp2", false, 32000, 1, "96k"};
const MpegFile kMp2Stereo48k = {"mp2_stereo_48k.mp2", false, 48000, 2, "224k"};
const MpegFile kMp3Stereo44k = {"mp3_stereo_44k.mp3", true, 44100, 2, "128k"};
const MpegFile kMp3Mono48k = {"mp3_mono_48k.mp3", true, 48000, 1, "64k"};
const MpegFile kMp2Stereo44k = {"mp2_stereo_44k.mp2", false, 44100, 2, "192k"};

class AudioStreamTest : public ComponentMediaTest {
 protected:
  // The file's bytes, made on first use: 2 s of two tones (one per channel) encoded by ffmpeg,
  // without tags or gapless headers, so that ffmpeg's decoding trims nothing.
  static Bytes Compressed(const MpegFile& file) {
    const std::string path = MediaFile(file.name);
    if (!std::filesystem::exists(path)) {
      const std::string source = std::string(file.channels == 1 ? "aevalsrc=0.7*sin(440*2*PI*t)"
                                                                 : "aevalsrc=0.7*sin(440*2*PI*t)|0.4*sin(1250*2*PI*t)") +
                                 ":s=" + std::to_string(file.rate) + ":d=2";
      std::vector<std::string> args = {"-f", "lavfi", "-i", source, "-b:a", file.bitrate};
      if (file.layer3)
        args.insert(args.end(), {"-c:a", "libmp3lame", "-write_xing", "0", "-id3v2_version", "0", "-f", "mp3"});
      else
        args.insert(args.end(), {"-c:a", "mp2", "-f", "mp2"});
      EXPECT_TRUE(ffmpeg_fixtures::MakeMedia(args, path));
    }
    return audio_test::ReadFile(path);
  }

  // ffmpeg's decoding of the file to 16-bit samples at rate and channels.
  static std::vector<int16_t> Reference(const MpegFile& file, int rate, int channels) {
    Compressed(file);
    const std::string path =
        MediaFile(std::string(file.name) + "." + std::to_string(rate) + "." + std::to_string(channels) + ".s16");
    EXPECT_TRUE(ffmpeg_fixtures::MakeMedia({"-i", MediaFile(file.name), "-ar", std::to_string(rate), "-ac",
                                            std::to_string(channels), "-f", "s16le"},
                                           path));
    return audio_test::ReadS16(path);
  }

  static Bytes Header(const MpegFile& file) {
    return audio_test::MpegHeader(file.layer3, static_cast<uint16_t>(file.channels), static_cast<uint32_t>(file.rate),
                                  128000);
  }

  ComPtr<IAudioConverter> NewConverter(int rate, int channels) {
    ComPtr<IAudioConverter> converter = Created<IAudioConverter>(u"QovWMVFile.AudioConverter.1", IID_IAudioConverter);
    if (converter) {
      EXPECT_EQ(converter->SetOutputFormat(rate, channels, 16, 0), S_OK);
      EXPECT_EQ(converter->Reset(kAudioConverterResetAll), S_OK);
    }
    return converter;
  }
};

TEST_F(AudioStreamTest, MpegAudioDecodesToFfmpegsSamplesInPiecesThatCutFrames) {
  struct Case {
    MpegFile file;
    int rate, channels;  // output
  };
  const Case cases[] = {
      // Unchanged rate and channels.
      {kMp2Mono32k, 32000, 1},
      {kMp2Stereo48k, 48000, 2},
      {kMp3Stereo44k, 44100, 2},
      {kMp3Mono48k, 48000, 1},
      // Resampled and channel-mapped.
      {kMp3Stereo44k, 48000, 2},
      {kMp2Stereo48k, 44100, 1},
      {kMp2Mono32k, 44100, 2},
      {kMp3Mono48k, 22050, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file.name << " to " << c.rate << " Hz, " << c.channels << " channels");
    const Bytes stream = Compressed(c.file);
    ASSERT_FALSE(stream.empty());
    const std::vector<int16_t> reference = Reference(c.file, c.rate, c.channels);
    ASSERT_FALSE(reference.empty());
    ComPtr<IAudioConverter> converter = NewConverter(c.rate, c.channels);
    ASSERT_TRUE(converter);
    const std::vector<size_t> sizes = audio_test::PieceSizes(stream.size(), 100, 3000, TestSeed());
    audio_test::FedStream fed = audio_test::Feed(converter.Get(), Header(c.file), stream, sizes, true);
    EXPECT_EQ(fed.rate, c.rate);
    EXPECT_EQ(fed.channels, c.channels);
    const bool unchanged = c.rate == c.file.rate && c.channels == c.file.channels;
    if (unchanged || fed.joined == reference) {
      EXPECT_EQ(fed.joined.size(), reference.size());
      EXPECT_TRUE(fed.joined == reference) << "SNR " << audio_test::SnrDb(reference, fed.joined) << " dB";
    } else {
      // Resamplers may differ in their last bits; the stream must still be the same sound.
      const long difference = static_cast<long>(fed.joined.size()) - static_cast<long>(reference.size());
      EXPECT_LE(std::abs(difference), 64 * c.channels);
      const double snr = audio_test::SnrDb(reference, fed.joined);
      EXPECT_GE(snr, 60.0);
      std::printf("%s to %d Hz, %d channels: SNR %.1f dB against ffmpeg\n", c.file.name, c.rate, c.channels, snr);
    }
  }
}

TEST_F(AudioStreamTest, OutputsCarrySamplesWhenEachPieceCompletesAFrame) {
  // Pieces longer than a frame: every output has at least one sample frame, resampled or not.
  // Pieces shorter than a frame: an output may have none ("nothing yet"), and the stream is
  // still complete.
  struct Case {
    MpegFile file;
    int rate, channels;
    size_t low, high;
    bool everyOutputFilled;
  };
  const Case cases[] = {
      {kMp3Stereo44k, 44100, 2, 1200, 5000, true},
      {kMp3Stereo44k, 8000, 1, 1200, 5000, true},
      {kMp2Stereo48k, 96000, 2, 1200, 5000, true},
      {kMp2Stereo48k, 48000, 2, 20, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file.name << " to " << c.rate << " Hz in pieces of " << c.low << ".."
                                    << c.high << " bytes");
    const Bytes stream = Compressed(c.file);
    ComPtr<IAudioConverter> converter = NewConverter(c.rate, c.channels);
    ASSERT_TRUE(converter);
    const std::vector<size_t> sizes = audio_test::PieceSizes(stream.size(), c.low, c.high, TestSeed());
    audio_test::FedStream fed = audio_test::Feed(converter.Get(), Header(c.file), stream, sizes, false);
    ASSERT_EQ(fed.frameCounts.size(), sizes.size());
    size_t empty = 0;
    for (size_t frames : fed.frameCounts) empty += frames == 0;
    if (c.everyOutputFilled) {
      EXPECT_EQ(empty, 0u);
    } else {
      EXPECT_GT(empty, 0u);
      audio_test::Converted tail = audio_test::Flush(converter.Get());
      fed.joined.insert(fed.joined.end(), tail.samples.begin(), tail.samples.end());
      EXPECT_TRUE(fed.joined == Reference(c.file, c.rate, c.channels));
    }
  }
}

TEST_F(AudioStreamTest, ResetForgetsDecoderResamplerAndCutFrames) {
  // Part of one stream (ending inside a frame, with resampler state), then Reset, then another
  // stream from its start: the output is that of a fresh converter.
  const Bytes first = Compressed(kMp3Stereo44k);
  const Bytes second = Compressed(kMp2Stereo44k);
  const std::vector<size_t> sizes = audio_test::PieceSizes(second.size(), 300, 2500, TestSeed());
  ComPtr<IAudioConverter> fresh = NewConverter(48000, 2);
  ASSERT_TRUE(fresh);
  const audio_test::FedStream expected = audio_test::Feed(fresh.Get(), Header(kMp2Stereo44k), second, sizes, true);
  ASSERT_FALSE(expected.joined.empty());

  for (const MpegFile& before : {kMp3Stereo44k, kMp2Stereo44k}) {
    SCOPED_TRACE(before.name);
    ComPtr<IAudioConverter> converter = NewConverter(48000, 2);
    ASSERT_TRUE(converter);
    const Bytes earlier = before.layer3 ? first : second;
    audio_test::Converted part = audio_test::Convert(converter.Get(), Header(before), earlier.data(), 7777);
    ASSERT_EQ(part.hr, S_OK);
    LONG pending = 0;
    ASSERT_EQ(converter->GetPendingFrames(&pending), S_OK);
    EXPECT_GT(pending, 0);
    ASSERT_EQ(converter->Reset(kAudioConverterResetAll), S_OK);
    ASSERT_EQ(converter->GetPendingFrames(&pending), S_OK);
    EXPECT_EQ(pending, 0);
    const audio_test::FedStream fed = audio_test::Feed(converter.Get(), Header(kMp2Stereo44k), second, sizes, true);
    EXPECT_TRUE(fed.joined == expected.joined);
  }
}

TEST_F(AudioStreamTest, OutputFollowsTheStreamsFirstBlockUntilAFormatIsSet) {
  // Without SetOutputFormat the output keeps the first block's rate and channels.
  ComPtr<IAudioConverter> converter = Created<IAudioConverter>(u"QovWMVFile.AudioConverter", IID_IAudioConverter);
  ASSERT_TRUE(converter);
  const Bytes stream = Compressed(kMp3Mono48k);
  const std::vector<size_t> sizes = audio_test::PieceSizes(stream.size(), 400, 4000, TestSeed());
  audio_test::FedStream fed = audio_test::Feed(converter.Get(), Header(kMp3Mono48k), stream, sizes, true);
  EXPECT_EQ(fed.rate, 48000);
  EXPECT_EQ(fed.channels, 1);
  EXPECT_TRUE(fed.joined == Reference(kMp3Mono48k, 48000, 1));
}

}  // namespace
