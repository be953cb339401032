// Files of uncompressed pictures and PCM written by the writer, read back by ffprobe/ffmpeg,
// GStreamer's asfdemux and our own reader: stream count, codecs, duration, frame count, frame
// times within 1 ms, and every picture and sample exactly as written.
//
// Neither ffmpeg nor GStreamer turns bottom-up RGB rows over for ASF: both hand the stored rows
// out in stored order, so their pictures are compared with the stored rows as they are.
#include <map>

#include "wmf_writer_support.h"

namespace {

using namespace writer_test;
using ffmpeg_fixtures::ProbeRecord;
using wmf::RawVideoFormat;

// Times are stored in whole milliseconds; the margin covers the printing of ffprobe's.
constexpr double kMillisecond = 0.001 + 1e-9;

// One file to write. With frames at 0 the format and size go unused, and with audioRate at 0 so do
// the channels; a case needs at least one of the two streams.
struct RawCase {
  const char* name;
  RawVideoFormat format;
  int32_t width, height;
  double fps;
  int frames;          // 0: no video stream
  uint32_t audioRate;  // 0: no audio stream
  uint16_t channels;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

struct FormatNames {
  const char* ffmpeg;     // ffprobe's pix_fmt
  const char* gstreamer;  // video/x-raw format; null when GStreamer 1.22 has no caps for it
};

// RGB24 maps to the BGR names because its pixels are stored blue byte first. I420 and IYUV are the
// same layout under two codes, hence the same names.
const std::map<RawVideoFormat, FormatNames> kNames = {
    {RawVideoFormat::kRgb555, {"rgb555le", nullptr}}, {RawVideoFormat::kRgb24, {"bgr24", "BGR"}},
    {RawVideoFormat::kRgb32, {"bgra", "BGRx"}},       {RawVideoFormat::kI420, {"yuv420p", "I420"}},
    {RawVideoFormat::kIyuv, {"yuv420p", "I420"}},     {RawVideoFormat::kYv12, {"yuv420p", "YV12"}},
    {RawVideoFormat::kYuy2, {"yuyv422", "YUY2"}},     {RawVideoFormat::kUyvy, {"uyvy422", "UYVY"}},
    {RawVideoFormat::kYvyu, {"yvyu422", nullptr}},
};

// A stored picture without the padding of its rows, as ffmpeg's rawvideo output has it; YV12
// is delivered by ffmpeg as yuv420p, U before V.
std::string Unpadded(RawVideoFormat format, int32_t width, int32_t height, const std::vector<uint8_t>& stored,
                     bool ffmpegPlaneOrder) {
  // Copies the planes row by row, stepping by the stored row length but taking only the bytes in
  // use. An RGB24 row 321 pixels wide uses 963 bytes and is stored in 964, so one byte is dropped
  // per row.
  const wmf::PictureLayout layout = wmf::LayoutOf(format, width, height);
  std::string out;
  int order[3] = {0, 1, 2};
  // YV12 stores V before U; visiting plane 2 before plane 1 gives the order of yuv420p.
  if (format == RawVideoFormat::kYv12 && ffmpegPlaneOrder) std::swap(order[1], order[2]);
  for (int i = 0; i < layout.planes; ++i) {
    const int p = order[i];
    // Only RGB rows are cut to their pixels; rows of the YUV formats are taken at their full
    // stored length.
    const size_t used = wmf::IsRgb(format) ? static_cast<size_t>(width) * wmf::InfoOf(format).bitCount / 8
                                           : layout.rowBytes[p];
    for (size_t y = 0; y < layout.rows[p]; ++y)
      out.append(reinterpret_cast<const char*>(stored.data() + layout.offset[p] + y * layout.rowBytes[p]), used);
  }
  return out;
}

// Each test runs on a fresh fixture, so it writes its own file and starts with empty pictures_ and
// pcm_. These hold what was written and are the reference for every comparison of content.
class RawWriteTest : public ::testing::TestWithParam<RawCase> {
 protected:
  // A skip here keeps the test body from running, so without ffprobe the GStreamer and reader
  // tests are skipped as well.
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    if (!ffmpeg_fixtures::HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  }

  // Writes the case: pictures and 40 ms blocks of PCM interleaved by time.
  void WriteCase(const RawCase& c) {
    std::vector<wmf::WriterStreamSpec> streams;
    // Pictures are stream 1 and sound is stream 2, even when the other is absent. Input numbers
    // count from 0 over the streams present, so sound alone is input 0.
    if (c.frames) streams.push_back(RawVideoSpec(1, c.format, c.width, c.height, c.fps));
    if (c.audioRate) streams.push_back(PcmSpec(2, c.audioRate, c.channels));
    ComPtr<IWMWriter> writer = NewWriter(streams);
    ASSERT_EQ(Begin(writer.Get(), path_), S_OK);
    // The seed depends only on the case's name, so every test of a case within one run starts from
    // the same random sequence.
    std::mt19937 random(TestSeedFor(c.name));
    const int64_t frameDuration = FrameDuration(c.fps);
    // Sound runs as long as the pictures: 30 frames of 400,000 units give 1.2 s. Without pictures
    // it runs for 3 s.
    const int64_t end = c.frames ? c.frames * frameDuration : 30'000'000;
    // Sample frames in 1/25 s: 1764 at 44100 Hz, 882 at 22050 Hz, and 0 when there is no sound.
    const size_t block = c.audioRate / 25;
    const size_t audioFrames = WriteInterleaved(
        writer.Get(), c.frames, frameDuration, c.frames ? 1 : 0, c.audioRate, block, end,
        [&](int frame) {
          // The picture is kept as well as returned, so pictures_ holds exactly the bytes handed
          // over, in the order they were asked for.
          pictures_.push_back(Picture(c.format, c.width, c.height, frame, random));
          return pictures_.back();
        },
        [&](size_t first) {
          const std::vector<uint8_t> tone = Tone(c.audioRate, c.channels, block, first);
          pcm_.append(reinterpret_cast<const char*>(tone.data()), tone.size());
          return tone;
        });
    // The later end of the two streams counts. The rate is raised to at least 1 so that a case
    // without sound does not divide by zero.
    seconds_ = std::max(static_cast<double>(c.frames * frameDuration) / 1e7, static_cast<double>(audioFrames) / std::max(c.audioRate, 1u));
  }

  static uint32_t TestSeedFor(const char* name) { return static_cast<uint32_t>(std::hash<std::string>{}(name)); }

  std::string StoredPictures(const RawCase& c, bool ffmpegPlaneOrder) const {
    std::string all;
    for (const auto& p : pictures_) all += Unpadded(c.format, c.width, c.height, p, ffmpegPlaneOrder);
    return all;
  }

  // Must stay declared before path_, whose initializer calls dir_.File; members are initialized in
  // the order of declaration.
  ffmpeg_fixtures::TempDir dir_;
  std::string path_ = dir_.File("raw.wmv");
  std::vector<std::vector<uint8_t>> pictures_;
  std::string pcm_;
  double seconds_ = 0;  // the end of the last picture or block
};

TEST_P(RawWriteTest, FfprobeReadsStreamsTimesAndExactContent) {
  const RawCase& c = GetParam();
  // An ASSERT inside WriteCase only returns from WriteCase; this wrapper makes the test stop too,
  // instead of going on to read a half-written file.
  ASSERT_NO_FATAL_FAILURE(WriteCase(c));
  const std::vector<ProbeRecord> streams = ffmpeg_fixtures::ProbeStreams(path_);
  ASSERT_EQ(streams.size(), static_cast<size_t>((c.frames ? 1 : 0) + (c.audioRate ? 1 : 0)));
  EXPECT_NEAR(ffmpeg_fixtures::ProbeFormat(path_).Double("duration"), seconds_, kMillisecond);
  // The sound's place in ffprobe's list: 1 after a picture stream, 0 when it is alone.
  int index = 0;
  if (c.frames) {
    EXPECT_EQ(streams[0].Get("codec_name"), "rawvideo");
    EXPECT_EQ(streams[0].Get("pix_fmt"), kNames.at(c.format).ffmpeg);
    EXPECT_EQ(streams[0].Int("width"), c.width);
    EXPECT_EQ(streams[0].Int("height"), c.height);
    EXPECT_FALSE(streams[0].Has("tag:language")) << "the picture stream names no language";
    const auto packets = wmf_test::ProbeOf(path_, "packet", 0);
    ASSERT_EQ(packets.size(), static_cast<size_t>(c.frames));
    for (int i = 0; i < c.frames; ++i) ASSERT_NEAR(packets[i].Double("pts_time"), i / c.fps, kMillisecond) << i;
    // With passthrough ffmpeg neither repeats nor drops pictures to even out the rate, which would
    // break the byte comparison.
    const std::string decoded = wmf_test::FfmpegDecode(path_, "v", {"-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", kNames.at(c.format).ffmpeg});
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of picture data, as
    // EXPECT_EQ would.
    EXPECT_TRUE(decoded == StoredPictures(c, true)) << "pictures differ";
    ++index;
  }
  if (c.audioRate) {
    EXPECT_EQ(streams[index].Get("codec_name"), "pcm_s16le");
    EXPECT_EQ(streams[index].Int("sample_rate"), c.audioRate);
    EXPECT_EQ(streams[index].Int("channels"), c.channels);
    EXPECT_EQ(streams[index].Get("tag:language"), "eng");  // ffprobe names it in ISO 639-2
    EXPECT_TRUE(wmf_test::FfmpegDecode(path_, "a", {"-f", "s16le"}) == pcm_) << "sound differs";
  }
}

TEST_P(RawWriteTest, GStreamerDemuxesAndDecodes) {
  const RawCase& c = GetParam();
  if (!HaveGStreamer()) GTEST_SKIP() << "GStreamer is not installed";
  ASSERT_NO_FATAL_FAILURE(WriteCase(c));
  // The discoverer reports nothing for a file whose only stream it cannot decode.
  if (!c.frames || kNames.at(c.format).gstreamer || c.audioRate) {
    // Of the cases below only rgb555_odd misses this: it has no caps and no sound. The cases
    // rgb555 and yvyu have sound, so their picture stream must still be counted.
    const std::string report = Discover(path_);
    EXPECT_NEAR(DiscoveredSeconds(report), seconds_, kMillisecond) << report;
    EXPECT_EQ(Count(report, "video #"), c.frames ? 1 : 0) << report;
    EXPECT_EQ(Count(report, "audio #"), c.audioRate ? 1 : 0) << report;
  }
  if (c.frames) {
    // The demuxed objects are the stored pictures, padding and all.
    const std::string demuxed = dir_.File("demuxed.raw");
    ASSERT_TRUE(GstDemux(path_, "video_0", demuxed));
    // Whole rows with their padding, unlike StoredPictures, since demuxing alone does not touch
    // the objects.
    std::string stored;
    for (const auto& p : pictures_) stored.append(reinterpret_cast<const char*>(p.data()), p.size());
    EXPECT_TRUE(ReadBytes(demuxed) == stored) << "demuxed pictures differ";
    const std::vector<double> times = GstTimes(path_, "video_0");
    ASSERT_EQ(times.size(), static_cast<size_t>(c.frames));
    for (int i = 0; i < c.frames; ++i) ASSERT_NEAR(times[i], i / c.fps, kMillisecond) << i;
    // Formats without caps, RGB555 and YVYU, end with the demuxed comparison above.
    if (const char* caps = kNames.at(c.format).gstreamer) {
      const std::string decoded = dir_.File("decoded.raw");
      ASSERT_TRUE(GstDecode(path_, "video_0", std::string("video/x-raw,format=") + caps, decoded));
      // GStreamer's rows are padded to 4 bytes as the stored ones; BGRx has no alpha to keep.
      std::string got = ReadBytes(decoded);
      if (c.format == RawVideoFormat::kRgb32) {
        // Every fourth byte is cleared on both sides, leaving blue, green and red to compare. This
        // changes the local copy of the stored pictures, so it has to follow the demuxed
        // comparison.
        for (size_t i = 3; i < got.size(); i += 4) got[i] = 0;
        for (size_t i = 3; i < stored.size(); i += 4) stored[i] = 0;
      }
      EXPECT_TRUE(got == stored) << "decoded pictures differ";
    }
  }
  if (c.audioRate) {
    const std::string sound = dir_.File("sound.raw");
    ASSERT_TRUE(GstDecode(path_, "audio_0", "audio/x-raw,format=S16LE", sound));
    EXPECT_TRUE(ReadBytes(sound) == pcm_) << "sound differs";
  }
}

TEST_P(RawWriteTest, OurReaderReadsEveryPictureAndSample) {
  const RawCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(WriteCase(c));
  ComPtr<IWMSyncReader> reader = wmf_test::OpenReader(path_);
  ASSERT_TRUE(reader);
  ASSERT_EQ(wmf_test::StreamCount(reader.Get()), (c.frames ? 1 : 0) + (c.audioRate ? 1 : 0));
  if (c.frames) {
    // Outputs are looked up by media type and then mapped to their stream number, because
    // selecting and reading go by stream.
    const int output = wmf_test::OutputOfType(reader.Get(), WMMEDIATYPE_Video);
    const wmf_test::MediaType type = wmf_test::OutputType(reader.Get(), static_cast<DWORD>(output));
    const bool rgb32 = c.format == RawVideoFormat::kRgb32;
    // RGB32 comes out as it is; every other format, RGB555 and YUV included, is delivered as
    // RGB24.
    EXPECT_EQ(type->subtype, rgb32 ? WMMEDIASUBTYPE_RGB32 : WMMEDIASUBTYPE_RGB24);
    EXPECT_EQ(type.Format<VIDEOINFOHEADER>().AvgTimePerFrame, FrameDuration(c.fps));
    const WORD stream = wmf_test::StreamOfOutput(reader.Get(), output);
    wmf_test::SelectOnly(reader.Get(), stream);
    const std::vector<wmf_test::Sample> samples = wmf_test::ReadAll(reader.Get(), stream);
    ASSERT_EQ(samples.size(), static_cast<size_t>(c.frames));
    // Sample times are in 100-ns units, so the margin of 10,000 is one millisecond.
    for (int i = 0; i < c.frames; ++i)
      ASSERT_NEAR(static_cast<double>(samples[i].time), i * 1e7 / c.fps, 10'000) << i;
    // These two formats need no conversion, so the samples must equal the written pictures, row
    // padding included.
    if (c.format == RawVideoFormat::kRgb24 || rgb32) {
      for (int i = 0; i < c.frames; ++i) ASSERT_TRUE(samples[i].bytes == pictures_[i]) << "picture " << i;
    } else {
      // Converted pictures: the same as ffmpeg's conversion of the stored ones to BGR, which
      // keeps the stored row order (bottom-up for RGB, top-down for YUV).
      const std::string expected = wmf_test::FfmpegDecode(path_, "v", {"-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr24"});
      // The rawvideo rows carry no padding: a 321 x 241 picture takes 321 * 3 * 241 = 232,083
      // bytes.
      const size_t size = static_cast<size_t>(c.width) * 3 * c.height;
      ASSERT_EQ(expected.size(), size * c.frames);
      for (int i = 0; i < c.frames; ++i) {
        std::vector<uint8_t> topDown = wmf_test::TopDown(samples[i].bytes, c.width, c.height);
        // The expected RGB rows are still bottom-up, so the reader's picture is turned back over
        // to match; YUV is top-down on both sides.
        if (wmf::IsRgb(c.format)) topDown = FlipRows(topDown, c.width * 3, c.height);
        int worst = 0;
        // The cast matters where char is signed: a byte of 200 would otherwise count as -56. No
        // difference at all is tolerated.
        for (size_t k = 0; k < size; ++k) worst = std::max(worst, std::abs(topDown[k] - static_cast<uint8_t>(expected[size * i + k])));
        ASSERT_LE(worst, 0) << "picture " << i;
      }
    }
  }
  if (c.audioRate) {
    // Reading the pictures has run the reader to the end; this takes it back to the start, and a
    // duration of 0 means up to the end of the file.
    ASSERT_EQ(reader->SetRange(0, 0), S_OK);
    const int output = wmf_test::OutputOfType(reader.Get(), WMMEDIATYPE_Audio);
    const WORD stream = wmf_test::StreamOfOutput(reader.Get(), output);
    wmf_test::SelectOnly(reader.Get(), stream);
    std::string sound;
    // Only the joined bytes are compared, so the reader may cut the sound into other blocks than
    // those written.
    for (const auto& s : wmf_test::ReadAll(reader.Get(), stream)) sound.append(s.bytes.begin(), s.bytes.end());
    EXPECT_TRUE(sound == pcm_) << "sound differs";
  }
}

// The odd sizes exercise row padding: at 321 pixels an RGB555 row grows from 642 to 644 bytes. The
// long case covers about 12 s at a fractional rate, and pcm_only has no picture size because no
// picture stream is made.
INSTANTIATE_TEST_SUITE_P(
    Formats, RawWriteTest,
    ::testing::Values(RawCase{"rgb555", RawVideoFormat::kRgb555, 320, 240, 25, 30, 44100, 2},
                      RawCase{"rgb24", RawVideoFormat::kRgb24, 320, 240, 25, 30, 44100, 2},
                      RawCase{"rgb32", RawVideoFormat::kRgb32, 320, 240, 25, 30, 44100, 2},
                      RawCase{"i420", RawVideoFormat::kI420, 320, 240, 25, 30, 44100, 2},
                      RawCase{"iyuv", RawVideoFormat::kIyuv, 320, 240, 25, 30, 44100, 2},
                      RawCase{"yv12", RawVideoFormat::kYv12, 320, 240, 25, 30, 44100, 2},
                      RawCase{"yuy2", RawVideoFormat::kYuy2, 320, 240, 25, 30, 44100, 2},
                      RawCase{"uyvy", RawVideoFormat::kUyvy, 320, 240, 25, 30, 44100, 2},
                      RawCase{"yvyu", RawVideoFormat::kYvyu, 320, 240, 25, 30, 44100, 2},
                      RawCase{"rgb24_odd_ntsc_video_only", RawVideoFormat::kRgb24, 321, 241, 30000.0 / 1001, 60, 0, 0},
                      RawCase{"rgb555_odd", RawVideoFormat::kRgb555, 321, 241, 25, 20, 0, 0},
                      RawCase{"i420_long_ntsc", RawVideoFormat::kI420, 160, 120, 30000.0 / 1001, 360, 22050, 1},
                      RawCase{"pcm_only", RawVideoFormat::kRgb24, 0, 0, 25, 0, 48000, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
