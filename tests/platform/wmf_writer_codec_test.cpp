// Files of encoded streams written by the writer (WMV7 and WMV8 pictures from bottom-up RGB24,
// WMA from PCM, resampled when the input's format differs) read back by ffprobe/ffmpeg,
// GStreamer and our own reader: streams, codecs, duration, frame count and times, key frames at
// the profile's spacing, the bitrate, and pictures and sound above a quality bound.
//
// Bounds: pictures decode within a PSNR of 30 dB of the written ones (smooth moving patterns at
// the bitrates below give 35 dB and more); sound within a PSNR of 25 dB of the written tone
// (16-bit peak; ffmpeg's own WMA encoder gives 32 dB on the stereo tone at 128 kbit/s), once the
// encoder's delay is found by correlation.
#include "wmf_writer_support.h"

namespace {

using namespace writer_test;
using ffmpeg_fixtures::ProbeRecord;

constexpr double kMillisecond = 0.001 + 1e-9;
constexpr double kPicturePsnr = 30;
constexpr double kSoundPsnr = 25;

struct CodecCase {
  const char* name;
  uint32_t fourcc;  // 0: no video
  int32_t width, height;
  double fps;
  int frames;
  DWORD videoBitrate;
  double keySeconds;
  uint32_t audioRate;  // 0: no audio; the codec's rate
  uint16_t channels;
  DWORD audioBitrate;
  uint32_t inputRate;  // the PCM written: resampled when it differs from the codec's
  uint16_t inputChannels;
};
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

// PSNR in dB of `decoded` (16-bit, interleaved) against `written`, at the lag (up to 8192 sample
// frames) where they agree best.
double SoundPsnr(const std::string& decodedBytes, const std::vector<int16_t>& written, uint16_t channels) {
  std::vector<int16_t> decoded(decodedBytes.size() / 2);
  std::memcpy(decoded.data(), decodedBytes.data(), decoded.size() * 2);
  double best = -100;
  for (size_t lag = 0; lag <= 8192; lag += 1) {
    const size_t offset = lag * channels;
    if (offset >= decoded.size()) break;
    const size_t n = std::min(decoded.size() - offset, written.size());
    if (n < written.size() / 2) break;
    double noise = 0;
    size_t count = 0;
    for (size_t i = 0; i < n; i += 7, ++count) {
      const double d = decoded[offset + i] - static_cast<double>(written[i]);
      noise += d * d;
    }
    best = std::max(best, 10 * std::log10(32767.0 * 32767.0 * count / std::max(noise, 1.0)));
  }
  return best;
}

// The file lasts as its pictures do; coded sound may end up to one codec frame and the
// encoder's delay later (WMA frames are 2048 sample frames at 44.1 kHz).
// With sound, the file runs on by the WMA frames that carry the codec's delay out after the
// last sample (up to a frame of 2,048 samples of padding and a frame of delay, at 44.1 kHz and
// after resampling).
double DurationMargin(const CodecCase& c) { return c.audioRate ? 0.15 : kMillisecond; }

// A bottom-up picture with padded rows as top-down rows without padding.
std::vector<uint8_t> TopDownOf(const std::vector<uint8_t>& picture, int w, int h) { return wmf_test::TopDown(picture, w, h); }

class CodecWriteTest : public ::testing::TestWithParam<CodecCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    if (!ffmpeg_fixtures::HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  }

  void WriteCase(const CodecCase& c) {
    std::vector<wmf::WriterStreamSpec> streams;
    if (c.fourcc) streams.push_back(WmvSpec(1, c.fourcc, c.width, c.height, c.fps, c.videoBitrate, 3000, c.keySeconds));
    if (c.audioRate) streams.push_back(WmaSpec(2, c.audioRate, c.channels, c.audioBitrate));
    ComPtr<IWMWriter> writer = NewWriter(streams);
    const DWORD audioInput = c.fourcc ? 1 : 0;
    if (c.audioRate && (c.inputRate != c.audioRate || c.inputChannels != c.channels)) {
      ComPtr<IWMInputMediaProps> props;
      ASSERT_EQ(writer->GetInputProps(audioInput, props.ReleaseAndGetAddressOf()), S_OK);
      WAVEFORMATEX wave{1, c.inputChannels, c.inputRate, c.inputRate * c.inputChannels * 2u,
                        static_cast<WORD>(c.inputChannels * 2), 16, 0};
      WM_MEDIA_TYPE type{WMMEDIATYPE_Audio, WMMEDIASUBTYPE_PCM, TRUE, FALSE, wave.nBlockAlign, WMFORMAT_WaveFormatEx,
                         nullptr, sizeof wave, reinterpret_cast<BYTE*>(&wave)};
      ASSERT_EQ(props->SetMediaType(&type), S_OK);
      ASSERT_EQ(writer->SetInputProps(audioInput, props.Get()), S_OK);
    }
    ASSERT_EQ(Begin(writer.Get(), path_), S_OK);
    const int64_t frameDuration = c.fourcc ? FrameDuration(c.fps) : 0;
    const int64_t end = c.fourcc ? c.frames * frameDuration : 30'000'000;
    const size_t block = c.inputRate / 20;
    const size_t audioFrames = WriteInterleaved(
        writer.Get(), c.fourcc ? c.frames : 0, frameDuration, audioInput, c.audioRate ? c.inputRate : 0, block, end,
        [&](int frame) {
          pictures_.push_back(SmoothPicture(c.width, c.height, frame));
          return pictures_.back();
        },
        [&](size_t first) { return Tone(c.inputRate, c.inputChannels, block, first); });
    // What the codec was given: the same tone at its own rate and channel count.
    if (c.audioRate) {
      const size_t frames = audioFrames * c.audioRate / c.inputRate;
      const std::vector<uint8_t> tone = Tone(c.audioRate, c.channels, frames, 0);
      tone_.resize(tone.size() / 2);
      std::memcpy(tone_.data(), tone.data(), tone.size());
      if (c.inputChannels == 1 && c.channels == 2)  // a mono input is spread over both channels
        for (size_t i = 0; i + 1 < tone_.size(); i += 2) tone_[i + 1] = tone_[i];
    }
    seconds_ = c.fourcc ? c.frames * frameDuration / 1e7 : 3.0;
  }

  // PSNR of decoded top-down BGR pictures (one after the other) against the written ones.
  double WorstPicturePsnr(const CodecCase& c, const std::string& decoded) const {
    const size_t size = static_cast<size_t>(c.width) * 3 * c.height;
    double worst = 99;
    for (size_t i = 0; i < pictures_.size() && (i + 1) * size <= decoded.size(); ++i)
      worst = std::min(worst, Psnr8(decoded.substr(i * size, size), TopDownOf(pictures_[i], c.width, c.height)));
    return worst;
  }

  ffmpeg_fixtures::TempDir dir_;
  std::string path_ = dir_.File("codec.wmv");
  std::vector<std::vector<uint8_t>> pictures_;
  std::vector<int16_t> tone_;
  double seconds_ = 0;
};

TEST_P(CodecWriteTest, FfprobeReadsStreamsTimesKeyFramesAndQuality) {
  const CodecCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(WriteCase(c));
  const std::vector<ProbeRecord> streams = ffmpeg_fixtures::ProbeStreams(path_);
  ASSERT_EQ(streams.size(), static_cast<size_t>((c.fourcc ? 1 : 0) + (c.audioRate ? 1 : 0)));
  EXPECT_NEAR(ffmpeg_fixtures::ProbeFormat(path_).Double("duration"), seconds_, DurationMargin(c));
  int index = 0;
  if (c.fourcc) {
    EXPECT_EQ(streams[0].Get("codec_name"), c.fourcc == kWmv1 ? "wmv1" : "wmv2");
    EXPECT_EQ(streams[0].Int("width"), c.width);
    EXPECT_EQ(streams[0].Int("height"), c.height);
    const auto packets = wmf_test::ProbeOf(path_, "packet", 0);
    ASSERT_EQ(packets.size(), static_cast<size_t>(c.frames));
    double lastKey = -1e9;
    size_t bytes = 0;
    for (int i = 0; i < c.frames; ++i) {
      const double time = packets[i].Double("pts_time");
      ASSERT_NEAR(time, i / c.fps, kMillisecond) << i;
      bytes += static_cast<size_t>(packets[i].Int("size"));
      if (packets[i].Get("flags").find('K') == std::string::npos) {
        // Key frames come at the spacing: never is a picture a full spacing after the last one.
        ASSERT_LT(time - lastKey, c.keySeconds + 0.5 / c.fps) << i;
      } else {
        lastKey = time;
      }
    }
    EXPECT_NEAR(bytes * 8 / seconds_, c.videoBitrate, c.videoBitrate * 0.35);
    EXPECT_GE(WorstPicturePsnr(c, wmf_test::FfmpegPictures(path_)), kPicturePsnr);
    ++index;
  }
  if (c.audioRate) {
    EXPECT_EQ(streams[index].Get("codec_name"), "wmav2");
    EXPECT_EQ(streams[index].Int("sample_rate"), c.audioRate);
    EXPECT_EQ(streams[index].Int("channels"), c.channels);
    EXPECT_NEAR(streams[index].Double("bit_rate"), c.audioBitrate, c.audioBitrate * 0.1);
    EXPECT_GE(SoundPsnr(wmf_test::FfmpegPcm(path_), tone_, c.channels), kSoundPsnr);
  }
}

TEST_P(CodecWriteTest, GStreamerDecodesPicturesAndSound) {
  const CodecCase& c = GetParam();
  if (!HaveGStreamer()) GTEST_SKIP() << "GStreamer is not installed";
  ASSERT_NO_FATAL_FAILURE(WriteCase(c));
  const std::string report = Discover(path_);
  EXPECT_NEAR(DiscoveredSeconds(report), seconds_, DurationMargin(c)) << report;
  EXPECT_EQ(Count(report, "video #"), c.fourcc ? 1 : 0) << report;
  EXPECT_EQ(Count(report, "audio #"), c.audioRate ? 1 : 0) << report;
  if (c.fourcc) {
    const std::string decoded = dir_.File("pictures.raw");
    // Packed rows without padding, as the pictures are compared.
    ASSERT_TRUE(GstDecode(path_, "video_0", "video/x-raw,format=BGR,width=" + std::to_string(c.width), decoded));
    const std::string bytes = ReadBytes(decoded);
    const size_t stride = (static_cast<size_t>(c.width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(bytes.size(), stride * c.height * c.frames);
    std::string packed;
    for (size_t row = 0; row * stride < bytes.size(); ++row) packed += bytes.substr(row * stride, static_cast<size_t>(c.width) * 3);
    EXPECT_GE(WorstPicturePsnr(c, packed), kPicturePsnr);
    const std::vector<double> times = GstTimes(path_, "video_0");
    ASSERT_EQ(times.size(), static_cast<size_t>(c.frames));
    for (int i = 0; i < c.frames; ++i) ASSERT_NEAR(times[i], i / c.fps, kMillisecond) << i;
  }
  if (c.audioRate) {
    const std::string sound = dir_.File("sound.raw");
    ASSERT_TRUE(GstDecode(path_, "audio_0", "audio/x-raw,format=S16LE", sound));
    EXPECT_GE(SoundPsnr(ReadBytes(sound), tone_, c.channels), kSoundPsnr);
  }
}

TEST_P(CodecWriteTest, OurReaderReadsEveryPictureAndTheSound) {
  const CodecCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(WriteCase(c));
  ComPtr<IWMSyncReader> reader = wmf_test::OpenReader(path_);
  ASSERT_TRUE(reader);
  ASSERT_EQ(wmf_test::StreamCount(reader.Get()), (c.fourcc ? 1 : 0) + (c.audioRate ? 1 : 0));
  if (c.fourcc) {
    const WORD stream = wmf_test::StreamOfOutput(reader.Get(), wmf_test::OutputOfType(reader.Get(), WMMEDIATYPE_Video));
    wmf_test::SelectOnly(reader.Get(), stream);
    const std::vector<wmf_test::Sample> samples = wmf_test::ReadAll(reader.Get(), stream);
    ASSERT_EQ(samples.size(), static_cast<size_t>(c.frames));
    std::string decoded;
    for (int i = 0; i < c.frames; ++i) {
      ASSERT_NEAR(static_cast<double>(samples[i].time), i * 1e7 / c.fps, 10'000) << i;
      const std::vector<uint8_t> topDown = TopDownOf(samples[i].bytes, c.width, c.height);
      decoded.append(topDown.begin(), topDown.end());
    }
    EXPECT_GE(WorstPicturePsnr(c, decoded), kPicturePsnr);
  }
  if (c.audioRate) {
    ASSERT_EQ(reader->SetRange(0, 0), S_OK);
    const WORD stream = wmf_test::StreamOfOutput(reader.Get(), wmf_test::OutputOfType(reader.Get(), WMMEDIATYPE_Audio));
    wmf_test::SelectOnly(reader.Get(), stream);
    std::string sound;
    for (const auto& s : wmf_test::ReadAll(reader.Get(), stream)) sound.append(s.bytes.begin(), s.bytes.end());
    EXPECT_GE(SoundPsnr(sound, tone_, c.channels), kSoundPsnr);
  }
}

// Quality-based VBR: the encoder spends the bits the quality asks for, more for a higher one.
TEST(CodecVbrTest, AHigherQualityTakesMoreBitsAndBothFilesDecode) {
  ffmpeg_fixtures::TempDir dir;
  size_t bytes[2] = {};
  double psnr[2] = {};
  const DWORD qualities[2] = {10, 90};
  for (int run = 0; run < 2; ++run) {
    wmf::WriterStreamSpec spec = WmvSpec(1, kWmv2, 160, 120, 25, 0);
    spec.vbr = true;
    spec.vbrQuality = qualities[run];
    ComPtr<IWMWriter> writer = NewWriter({spec});
    const std::string path = dir.File("vbr" + std::to_string(run) + ".wmv");
    ASSERT_EQ(Begin(writer.Get(), path), S_OK);
    std::vector<uint8_t> decodedAgainst;
    WriteInterleaved(
        writer.Get(), 25, FrameDuration(25), 0, 0, 0, 0,
        [&](int frame) {
          std::vector<uint8_t> picture = SmoothPicture(160, 120, frame);
          if (frame == 0) decodedAgainst = wmf_test::TopDown(picture, 160, 120);
          return picture;
        },
        nullptr);
    for (const auto& p : wmf_test::ProbeOf(path, "packet", 0)) bytes[run] += static_cast<size_t>(p.Int("size"));
    psnr[run] = Psnr8(wmf_test::FfmpegPictures(path).substr(0, decodedAgainst.size()), decodedAgainst);
  }
  EXPECT_GT(bytes[1], bytes[0] * 2);
  EXPECT_GT(psnr[1], psnr[0]);
  EXPECT_GE(psnr[1], kPicturePsnr);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, CodecWriteTest,
    ::testing::Values(
        CodecCase{"wmv2_wma", kWmv2, 320, 240, 25, 50, 800'000, 1, 44100, 2, 128'000, 44100, 2},
        CodecCase{"wmv1_video_only", kWmv1, 320, 240, 25, 40, 800'000, 1, 0, 0, 0, 0, 0},
        CodecCase{"wmv2_odd_ntsc", kWmv2, 321, 241, 30000.0 / 1001, 60, 1'000'000, 1, 0, 0, 0, 0, 0},
        CodecCase{"wmv2_long_resampled_audio", kWmv2, 176, 144, 30000.0 / 1001, 360, 300'000, 1, 44100, 2, 64'000,
                  22050, 1},
        CodecCase{"wma_only", 0, 0, 0, 25, 0, 0, 1, 22050, 1, 32'000, 22050, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
