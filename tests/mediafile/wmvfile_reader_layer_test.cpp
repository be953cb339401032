// Files the reading layer has to make sense of for the WMVFile, seen through the class's public
// interface: a file written to a pipe (no duration in its header), a 29.97 frames/s file with
// whole-millisecond times and no frame duration, and a FIFO nobody writes to.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>

#include "ffmpeg_fixtures.h"
#include "wmvfile_fixture.h"

namespace {

using ffmpeg_fixtures::TempDir;

class ReaderLayerTest : public wmvfile_test::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    RegisterWMVFileModule();
    RegisterComponents();
    ASSERT_EQ(CoCreateInstance(CLSID_WMVFile, nullptr, CLSCTX_INPROC_SERVER, IID_IWMVFile,
                               reinterpret_cast<void**>(file_.ReleaseAndGetAddressOf())),
              S_OK);
  }
  void TearDown() override {
    file_.Reset();
    RegistryTest::TearDown();
  }

  // Every picture ReadVideo delivers, as its bytes.
  std::vector<std::string> ReadAllPictures() {
    std::vector<std::string> pictures;
    for (;;) {
      SAFEARRAY* array = nullptr;
      EXPECT_EQ(file_->ReadVideo(&array), S_OK);
      const bool picture = array && array->cDims == 3;
      if (picture) {
        size_t bytes = 1;
        for (USHORT d = 0; d < 3; ++d) bytes *= array->rgsabound[d].cElements;
        pictures.emplace_back(static_cast<const char*>(array->pvData), bytes);
      }
      SafeArrayDestroy(array);
      if (!picture || pictures.size() > 1000) return pictures;
    }
  }

  LONG FrameCount() {
    LONG count = -1;
    EXPECT_EQ(file_->get_videoFramesCount(&count), S_OK);
    return count;
  }

  TempDir dir_;
  ComPtr<IWMVFile> file_;
};

const std::vector<std::string> kContent = {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i",
                                           "sine=frequency=440:sample_rate=44100", "-t", "1", "-c:v", "wmv2", "-c:a",
                                           "wmav2"};

// Written to a pipe, a file has no duration in its header: it reports the frame count, the
// durations and the pictures of the same content written to a file.
TEST_F(ReaderLayerTest, APipeWrittenFileReadsLikeTheSameFileWrittenNormally) {
  const std::string plain = dir_.File("plain.wmv"), piped = dir_.File("piped.wmv");
  std::vector<std::string> args = kContent;
  args.insert(args.end(), {"-f", "asf"});
  ASSERT_TRUE(ffmpeg_fixtures::MakeMedia(args, plain));
  ASSERT_TRUE(ffmpeg_fixtures::MakeMediaThroughPipe(kContent, "asf", piped));

  struct Facts {
    LONG frames = 0, videoMs = 0, audioMs = 0, samples = 0;
    std::vector<std::string> pictures;
  } facts[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(wmvfile_test::OpenPath(file_.Get(), i == 0 ? plain : piped), S_OK);
    facts[i].frames = FrameCount();
    EXPECT_EQ(file_->get_videoDuration(&facts[i].videoMs), S_OK);
    EXPECT_EQ(file_->get_audioDuration(&facts[i].audioMs), S_OK);
    EXPECT_EQ(file_->get_audioSamplesCount(&facts[i].samples), S_OK);
    facts[i].pictures = ReadAllPictures();
    ASSERT_EQ(file_->CloseFile(), S_OK);
  }
  EXPECT_GE(facts[0].frames, 25);
  EXPECT_EQ(facts[1].frames, facts[0].frames);
  EXPECT_EQ(facts[1].videoMs, facts[0].videoMs);
  EXPECT_EQ(facts[1].audioMs, facts[0].audioMs);
  EXPECT_EQ(facts[1].samples, facts[0].samples);
  EXPECT_EQ(facts[1].pictures, facts[0].pictures);
}

// ffmpeg stores a 29.97 frames/s file's times as whole milliseconds (0, 33, 67, 100, ...) and
// gives no frame duration. Read at its own rate, it delivers each of its pictures once, in
// order: ffmpeg's decode of the file, picture for picture.
TEST_F(ReaderLayerTest, ANtscFileWithoutFrameDurationReadsEachPictureOnceAtItsRate) {
  const std::string path = dir_.File("ntsc.wmv");
  ASSERT_TRUE(ffmpeg_fixtures::MakeMedia(
      {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30000/1001", "-t", "3", "-c:v", "wmv2", "-f", "asf"}, path));
  ASSERT_EQ(wmvfile_test::OpenPath(file_.Get(), path), S_OK);
  double rate = 0;
  ASSERT_EQ(file_->get_videoFrameRate(&rate), S_OK);
  EXPECT_NEAR(rate, 30000.0 / 1001, 1e-4);

  std::string all;
  ASSERT_EQ(ffmpeg_fixtures::Run({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", path, "-fps_mode", "passthrough",
                                  "-f", "rawvideo", "-pix_fmt", "bgra", "-vf", "vflip", "pipe:1"},
                                 &all),
            0);
  const size_t pictureBytes = 160 * 120 * 4;
  std::vector<std::string> reference;
  for (size_t at = 0; at + pictureBytes <= all.size(); at += pictureBytes) {
    std::string picture = all.substr(at, pictureBytes);
    for (size_t i = 3; i < picture.size(); i += 4) picture[i] = 0;  // ours leaves the fourth byte 0
    reference.push_back(std::move(picture));
  }
  ASSERT_GE(reference.size(), 89u);

  const std::vector<std::string> delivered = ReadAllPictures();
  ASSERT_EQ(delivered.size(), static_cast<size_t>(FrameCount()));
  ASSERT_GE(delivered.size(), 89u);
  for (size_t o = 0; o < delivered.size() && o < reference.size(); ++o)
    ASSERT_TRUE(delivered[o] == reference[o]) << "array picture " << o << " is not the file's picture " << o;
}

// Opening a FIFO that nobody writes to does not wait for a writer: it fails at once with the
// format error, and the object stays usable.
TEST_F(ReaderLayerTest, AFifoWithoutAWriterFailsToOpenWithoutBlocking) {
  const std::string fifo = dir_.File("fifo.wmv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The error record belongs to the thread that called.
  auto opened = std::async(std::launch::async, [&] {
    const HRESULT hr = wmvfile_test::OpenPath(file_.Get(), fifo);
    return std::make_pair(hr, wmvfile_test::TakeErrorDescription());
  });
  ASSERT_EQ(opened.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "OpenFile blocked";
  const auto [result, description] = opened.get();
  EXPECT_EQ(result, static_cast<HRESULT>(0x80040304));
  EXPECT_EQ(description, u"File format error.");
}

}  // namespace
