// The written stream's frame time is the one of the pictures as the input type declares them
// (AvgTimePerFrame), not the profile's: the header's extended stream properties, our reader's
// output type and ffprobe's packet times all give the rate the pictures were stamped at.
#include "asf_file.h"
#include "wmf_writer_support.h"

namespace {

using namespace writer_test;

// In the first three cases the profile's frame time differs from the input's, so a file that
// carried the profile's would fail: 15 pictures a second make 666,666 units of 100 ns, while the
// input declares 333,333.
struct InputRateCase {
  const char* name;
  bool wmv;                     // a WMV2 stream, else uncompressed RGB24
  double profileFps;
  int64_t inputFrameTime;       // the input type's AvgTimePerFrame; 0 gives none
  int64_t expectedFrameTime;    // what the file must say
};

constexpr int32_t kWidth = 64, kHeight = 48;
constexpr int kFrames = 10;

// SetMediaType changes only the properties object; the writer takes the type with SetInputProps,
// whose result is left for the caller to check. The media type points at the local format block,
// so both must live until SetMediaType returns.
HRESULT SetInputWithFrameTime(IWMWriter* writer, int64_t frameTime) {
  ComPtr<IWMInputMediaProps> props;
  EXPECT_EQ(writer->GetInputProps(0, props.ReleaseAndGetAddressOf()), S_OK);
  VIDEOINFOHEADER info{};
  info.AvgTimePerFrame = frameTime;
  // A positive height means bottom-up rows, and a zero image size is allowed for uncompressed RGB.
  info.bmiHeader = BITMAPINFOHEADER{40, kWidth, kHeight, 1, 24, 0, 0, 0, 0, 0, 0};
  WM_MEDIA_TYPE type{};
  type.majortype = WMMEDIATYPE_Video;
  type.subtype = WMMEDIASUBTYPE_RGB24;
  type.formattype = WMFORMAT_VideoInfo;
  type.cbFormat = sizeof info;
  type.pbFormat = reinterpret_cast<BYTE*>(&info);
  EXPECT_EQ(props->SetMediaType(&type), S_OK);
  return writer->SetInputProps(0, props.Get());
}

class InputRateTest : public ::testing::TestWithParam<InputRateCase> {};

TEST_P(InputRateTest, TheFileGivesTheInputsFrameTime) {
  const InputRateCase& c = GetParam();
  ffmpeg_fixtures::TempDir dir;
  const std::string path = dir.File("rate.wmv");
  const wmf::WriterStreamSpec spec = c.wmv ? WmvSpec(1, kWmv2, kWidth, kHeight, c.profileFps, 300'000)
                                           : RawVideoSpec(1, RawVideoFormat::kRgb24, kWidth, kHeight, c.profileFps);
  ComPtr<IWMWriter> writer = NewWriter({spec});
  // The input type has to be in place before writing begins.
  ASSERT_EQ(SetInputWithFrameTime(writer.Get(), c.inputFrameTime), S_OK);
  ASSERT_EQ(Begin(writer.Get(), path), S_OK);
  // The stamps step by the expected frame time, so the times of the pictures agree with the rate
  // the file should declare.
  for (int i = 0; i < kFrames; ++i)
    ASSERT_EQ(Write(writer.Get(), 0, i * c.expectedFrameTime, SmoothPicture(kWidth, kHeight, i)), S_OK) << i;
  ASSERT_EQ(writer->EndWriting(), S_OK);

  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk) << file.errorDetail();
  ASSERT_EQ(file.header().streams.size(), 1u);
  ASSERT_TRUE(file.header().streams[0].extended);
  EXPECT_EQ(file.header().streams[0].extended->averageTimePerFrame, static_cast<uint64_t>(c.expectedFrameTime));

  ComPtr<IWMSyncReader> reader = wmf_test::OpenReader(path);
  ASSERT_TRUE(reader);
  EXPECT_EQ(wmf_test::OutputType(reader.Get(), 0).Format<VIDEOINFOHEADER>().AvgTimePerFrame, c.expectedFrameTime);

  const std::vector<ffmpeg_fixtures::ProbeRecord> packets = wmf_test::ProbeOf(path, "packet", 0);
  ASSERT_EQ(packets.size(), static_cast<size_t>(kFrames));
  // The pts count milliseconds and the integer division drops the rest: at 333,333 units picture 3
  // is stamped 999,999 and must read 99, not 100.
  for (int i = 0; i < kFrames; ++i)
    EXPECT_EQ(packets[i].Int("pts"), i * c.expectedFrameTime / 10'000) << "packet " << i;
}

// The last case declares no frame time, so the profile's 25 pictures a second decide: 10,000,000 /
// 25 = 400,000.
INSTANTIATE_TEST_SUITE_P(
    Rates, InputRateTest,
    ::testing::Values(InputRateCase{"WmvProfileAt15PicturesAt30", true, 15, 333'333, 333'333},
                      InputRateCase{"WmvProfileAt30PicturesAt25", true, 30, 400'000, 400'000},
                      InputRateCase{"RawProfileAt25PicturesAt10", false, 25, 1'000'000, 1'000'000},
                      InputRateCase{"NoFrameTimeKeepsTheProfiles", true, 25, 0, 400'000}),
    [](const ::testing::TestParamInfo<InputRateCase>& info) { return std::string(info.param.name); });

}  // namespace
