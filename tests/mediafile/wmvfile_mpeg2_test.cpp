// The MPEG-2 video path on files made by ffmpeg, with and without B-frames: opened and primed
// from the first picture, every picture delivered once in display order equal to ffmpeg's decode,
// seeks landing on the picture asked for, the decoded-picture queue bounded, and a file without
// a sequence header refused.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "ffmpeg_fixtures.h"
#include "ffmpeg_reference.h"
#include "wmvfile_read_fixture.h"

namespace wmvfile_test {
namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;
constexpr int32_t kI420 = 2;

// An MPEG-2 file of 2 s at 25 frames/s, a group of pictures every 12, with `bFrames` B-frames.
std::string Mpeg2Media(int bFrames) {
  static ffmpeg_fixtures::TempDir dir;
  static std::map<int, std::string> made;
  if (auto it = made.find(bFrames); it != made.end()) return it->second;
  const std::string out = dir.File("mpeg2_bf" + std::to_string(bFrames) + ".wmv");
  const bool ok = ffmpeg_fixtures::MakeMedia(
      {"-f", "lavfi", "-i", "testsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=25", "-t",
       "2", "-c:v", "mpeg2video", "-bf", std::to_string(bFrames), "-g", "12", "-f", "asf"},
      out);
  return made[bFrames] = ok ? out : std::string();
}

// ffmpeg's pictures of the file in display order, as I420 bytes.
std::vector<std::string> FfmpegI420(const std::string& path) {
  const std::string all = FfmpegDecode(path, "v", {"-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "yuv420p"});
  const size_t size = kWidth * kHeight * 3 / 2;
  std::vector<std::string> pictures;
  for (size_t at = 0; at + size <= all.size(); at += size) pictures.push_back(all.substr(at, size));
  return pictures;
}

class Mpeg2Test : public WMVFileReadTest, public ::testing::WithParamInterface<int> {
 protected:
  // Opens the file and takes its pictures as they come from the decoder: I420 arrays, no
  // deinterlacing, so that they compare byte for byte with ffmpeg's.
  void Open(const std::string& path) {
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make the file";
    path_ = path;
    ASSERT_EQ(OpenPath(file_.Get(), path), S_OK);
    frameconv::CFrameConverter& converter = *in().frameConverter;
    in().picture.arrayColorSpace = kI420;
    converter.targetFormat.colorSpace = kI420;
    converter.deinterlace = false;
    ASSERT_EQ(file_->SetVideoArrayFormat(kWidth, kHeight, in().file.sourceFrameRate), S_OK);
  }

  // The next picture as I420 bytes; empty when none.
  std::string NextPicture() {
    Array picture;
    EXPECT_EQ(file_->ReadVideo(picture.Out()), S_OK);
    if (!picture.get() || picture.get()->cDims != 3) return {};
    EXPECT_LE(in().decodedQueue.size(), 2u);
    return std::string(reinterpret_cast<const char*>(picture.bytes()), kWidth * kHeight * 3 / 2);
  }

  static int IndexAmong(const std::vector<std::string>& pictures, const std::string& picture) {
    const auto it = std::find(pictures.begin(), pictures.end(), picture);
    return it == pictures.end() ? -1 : static_cast<int>(it - pictures.begin());
  }

  std::string path_;
};

// Priming learns the picture, the reads give ffmpeg's pictures in display order, each once.
TEST_P(Mpeg2Test, EveryPictureOnceInDisplayOrder) {
  ASSERT_NO_FATAL_FAILURE(Open(Mpeg2Media(GetParam())));
  EXPECT_EQ(in().file.sourceVideoHeader.biWidth, kWidth);
  EXPECT_EQ(in().file.sourceVideoHeader.biHeight, kHeight);
  EXPECT_EQ(in().picture.file.aspectRatioExist, VARIANT_TRUE);
  // Square pixels: the display aspect is the picture's.
  EXPECT_EQ(static_cast<int64_t>(in().picture.file.aspectRatioX) * kHeight,
            static_cast<int64_t>(in().picture.file.aspectRatioY) * kWidth);
  EXPECT_DOUBLE_EQ(in().file.sourceFrameRate, 25.0);
  const std::vector<std::string> pictures = FfmpegI420(path_);
  ASSERT_EQ(pictures.size(), 50u);
  std::vector<int> order;
  for (std::string p = NextPicture(); !p.empty() && order.size() < 200; p = NextPicture())
    order.push_back(IndexAmong(pictures, p));
  std::vector<int> expected(pictures.size());
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  EXPECT_EQ(order, expected);
}

// A seek lands on the picture asked for, near the start, in a group and at its start.
TEST_P(Mpeg2Test, SeeksLandOnTheTarget) {
  ASSERT_NO_FATAL_FAILURE(Open(Mpeg2Media(GetParam())));
  const std::vector<std::string> pictures = FfmpegI420(path_);
  const int last = static_cast<int>(pictures.size()) - 1;
  // 22 and 23 are the leading B-frames of the group at 24 when there are B-frames.
  for (const int frame : {5, 0, 12, 11, 30, 1, 24, 22, 23, last}) {
    SCOPED_TRACE("SeekToFrame(" + std::to_string(frame) + ")");
    ASSERT_EQ(file_->SeekToFrame(frame), S_OK);
    EXPECT_EQ(IndexAmong(pictures, NextPicture()), frame);
    if (frame < last) {
      EXPECT_EQ(IndexAmong(pictures, NextPicture()), frame + 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BFrames, Mpeg2Test, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "bf" + std::to_string(info.param); });

// With every sequence header's start code damaged, no seek finds a start: error 4.
TEST_F(WMVFileReadTest, AnMpeg2FileWithoutASequenceHeaderCannotSeek) {
  const std::string path = Mpeg2Media(0);
  ASSERT_FALSE(path.empty());
  std::ifstream in_file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in_file)), std::istreambuf_iterator<char>());
  const std::string code("\x00\x00\x01\xB3", 4);
  for (size_t at = bytes.find(code); at != std::string::npos; at = bytes.find(code, at + 4)) bytes[at + 3] = '\xB2';
  const std::string damaged = BytesFile("no_sequence_header.wmv", bytes);
  ASSERT_EQ(OpenPath(file_.Get(), damaged), S_OK);
  EXPECT_EQ(file_->SeekToFrame(10), static_cast<HRESULT>(0x80040304));
  EXPECT_EQ(file_->SeekToFrame(0), static_cast<HRESULT>(0x80040304));
}

}  // namespace
}  // namespace wmvfile_test
