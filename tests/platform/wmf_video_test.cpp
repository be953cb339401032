// The reader's uncompressed video against ffmpeg and ffprobe on ffmpeg-made files: every picture
// equals ffmpeg's decode to BGR byte for byte (after undoing our bottom-up, padded layout), and
// every sample's time and key flag equal ffprobe's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

class WmfVideoVsFfmpeg : public testing::TestWithParam<std::string> {};

TEST_P(WmfVideoVsFfmpeg, PicturesTimesAndKeyFramesMatch) {
  const std::string path = Fixture(GetParam());
  ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << GetParam();
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const int output = OutputOfType(reader.Get(), WMMEDIATYPE_Video);
  ASSERT_GE(output, 0);

  const auto frames = ProbeOf(path, "frame", output);
  ASSERT_FALSE(frames.empty());
  const int width = static_cast<int>(frames[0].Int("width"));
  const int height = static_cast<int>(frames[0].Int("height"));
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;

  MediaType type = OutputType(reader.Get(), static_cast<DWORD>(output));
  ASSERT_FALSE(type.storage.empty());
  EXPECT_EQ(type->subtype, WMMEDIASUBTYPE_RGB24);
  ASSERT_EQ(type->formattype, WMFORMAT_VideoInfo);
  ASSERT_EQ(type->cbFormat, sizeof(VIDEOINFOHEADER));
  const VIDEOINFOHEADER& info = type.Format<VIDEOINFOHEADER>();
  EXPECT_EQ(info.bmiHeader.biWidth, width);
  EXPECT_EQ(info.bmiHeader.biHeight, height);  // positive: bottom-up
  EXPECT_EQ(info.bmiHeader.biBitCount, 24);
  EXPECT_EQ(info.bmiHeader.biCompression, BI_RGB);
  EXPECT_EQ(info.bmiHeader.biSizeImage, stride * height);
  EXPECT_EQ(type->lSampleSize, stride * height);
  // ffmpeg's files give no frame duration: the output announces the one of the pictures' rate.
  double rate = 0;
  for (const auto& s : ffmpeg_fixtures::ProbeStreams(path))
    if (s.Int("index") == output) {
      const std::string r = s.Get("r_frame_rate");
      rate = std::strtod(r.c_str(), nullptr) / std::strtod(r.c_str() + r.find('/') + 1, nullptr);
    }
  ASSERT_GT(rate, 0);
  EXPECT_EQ(info.AvgTimePerFrame, std::llround(1e7 / rate));

  const WORD stream = StreamOfOutput(reader.Get(), output);
  SelectOnly(reader.Get(), stream);
  const std::vector<Sample> samples = ReadAll(reader.Get(), stream);
  const std::string expected = FfmpegPictures(path);
  const size_t pictureBytes = static_cast<size_t>(width) * height * 3;
  ASSERT_EQ(samples.size(), frames.size());
  ASSERT_EQ(expected.size(), pictureBytes * samples.size());

  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    const Sample& s = samples[i];
    EXPECT_EQ(s.stream, stream);
    EXPECT_EQ(s.output, static_cast<DWORD>(output));
    ASSERT_EQ(s.bytes.size(), stride * height);
    // The stored whole milliseconds are read as points of the frame rate's grid.
    EXPECT_NEAR(static_cast<double>(s.time) / 10000, frames[i].Double("best_effort_timestamp"), 1.0);
    EXPECT_EQ((s.flags & WM_SF_CLEANPOINT) != 0, frames[i].Int("key_frame") == 1);
    EXPECT_EQ(s.flags & (WM_SF_DISCONTINUITY | WM_SF_DATALOSS), 0u);
    // Each picture lasts until the next; the last as long as the one before.
    const QWORD expectedDuration = i + 1 < samples.size() ? samples[i + 1].time - s.time : samples[i - 1].duration;
    EXPECT_EQ(s.duration, expectedDuration);
    const std::vector<uint8_t> topDown = TopDown(s.bytes, width, height);
    ASSERT_EQ(std::memcmp(topDown.data(), expected.data() + pictureBytes * i, pictureBytes), 0);
    for (int y = 0; y < height; ++y)
      for (size_t x = static_cast<size_t>(width) * 3; x < stride; ++x) ASSERT_EQ(s.bytes[stride * y + x], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WmfVideoVsFfmpeg,
                         testing::Values("wmv2_wmav2", "wmv1_wmav1", "video_only", "odd_size", "even_odd_size", "ntsc",
                                         "long_gop", "pipe", "msmpeg4v2"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
