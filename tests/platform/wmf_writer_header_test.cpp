// What the written header says, read back with our parser: file properties (durations,
// preroll, packet count and size, seekable), each stream's format, extended stream properties
// (frame duration, buffer window, language), the language list, stream bitrates and the codec
// list; and that the simple index leads to the key frames, for our reader's seeks and ffmpeg's.
#include <filesystem>

#include "asf_file.h"
#include "wmf_writer_support.h"

namespace {

using namespace writer_test;

class WrittenHeaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ffmpeg_fixtures::TempDir;
    path_ = dir_->File("header.wmv");
    wmf::WriterStreamSpec video = WmvSpec(1, kWmv2, 160, 120, 30000.0 / 1001, 400'000, 2500, 1);
    video.language = u"fr-fr";
    wmf::WriterStreamSpec audio = WmaSpec(2, 44100, 2, 64'000);  // en-us, window 3000 ms
    ComPtr<IWMWriter> writer = NewWriter({video, audio});
    ASSERT_EQ(Begin(writer.Get(), path_), S_OK);
    const int64_t frame = FrameDuration(30000.0 / 1001);
    for (int i = 0; i < kFrames; ++i) {
      ASSERT_EQ(Write(writer.Get(), 0, i * frame, SmoothPicture(160, 120, i)), S_OK);
      ASSERT_EQ(Write(writer.Get(), 1, i * 1470 * 10'000'000LL / 44100, Tone(44100, 2, 1470, i * 1470)), S_OK);
    }
    ASSERT_EQ(writer->EndWriting(), S_OK);
  }
  static void TearDownTestSuite() { delete dir_; }

  static constexpr int kFrames = 300;  // 10 s
  static ffmpeg_fixtures::TempDir* dir_;
  static std::string path_;
};
ffmpeg_fixtures::TempDir* WrittenHeaderTest::dir_ = nullptr;
std::string WrittenHeaderTest::path_;

TEST_F(WrittenHeaderTest, FilePropertiesAndStreamsAreThoseWritten) {
  asf::File file;
  ASSERT_EQ(file.Open(path_), asf::Status::kOk) << file.errorDetail();
  const asf::Header& h = file.header();
  const asf::FileProperties& fp = h.file;
  EXPECT_TRUE(fp.seekable());
  EXPECT_FALSE(fp.broadcast());
  EXPECT_EQ(fp.prerollMs, 3000u);  // the largest buffer window
  EXPECT_EQ(fp.minPacketSize, fp.maxPacketSize);
  EXPECT_EQ(fp.dataPacketsCount, file.layout().totalPackets);
  EXPECT_EQ(fp.fileSize, std::filesystem::file_size(path_));
  EXPECT_EQ(fp.dataPacketsCount * fp.maxPacketSize, file.layout().end - file.layout().firstPacketOffset);
  // Ten seconds of pictures; the sound's last codec frame may reach a little further.
  EXPECT_GE(fp.DurationWithoutPreroll(), 100'000'000u - 1);
  EXPECT_LT(fp.DurationWithoutPreroll(), 100'000'000u + 1'000'000);
  EXPECT_EQ(fp.playDuration, fp.DurationWithoutPreroll() + 30'000'000);

  ASSERT_EQ(h.streams.size(), 2u);
  const asf::Stream& video = h.streams[0];
  ASSERT_TRUE(video.video && video.extended);
  EXPECT_EQ(video.video->bitmap.compression, kWmv2);
  EXPECT_EQ(video.video->bitmap.width, 160);
  EXPECT_EQ(video.video->bitmap.height, 120);
  EXPECT_EQ(video.extended->averageTimePerFrame, 333'666u);
  EXPECT_EQ(video.extended->bufferSize, 2500u);
  EXPECT_EQ(video.averageBitrate, 400'000u);
  const asf::Stream& audio = h.streams[1];
  ASSERT_TRUE(audio.audio && audio.extended);
  EXPECT_EQ(audio.audio->formatTag, 0x161);
  EXPECT_EQ(audio.audio->samplesPerSec, 44100u);
  EXPECT_EQ(audio.audio->channels, 2);
  EXPECT_EQ(audio.averageBitrate, 64'000u);
  ASSERT_EQ(h.languages.size(), 2u);
  EXPECT_EQ(h.languages[video.extended->languageIndex], u"fr-fr");
  EXPECT_EQ(h.languages[audio.extended->languageIndex], u"en-us");
  ASSERT_EQ(h.codecs.size(), 2u);
  EXPECT_EQ(h.codecs[0].name, u"Windows Media Video V8");
  EXPECT_EQ(h.codecs[1].name, u"Windows Media Audio 9");
  EXPECT_EQ(h.codecs[1].description, u"64 kbps, 44 kHz, stereo");
}

TEST_F(WrittenHeaderTest, TheSimpleIndexLeadsToTheKeyFrames) {
  asf::File file;
  ASSERT_EQ(file.Open(path_), asf::Status::kOk);
  const asf::SimpleIndex* index = file.IndexFor(1);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->entryTimeInterval, 10'000'000u);
  EXPECT_EQ(index->entries.size(), file.header().file.playDuration / 10'000'000 + 1);
  // A seek lands on the key frame at or before the time: key frames come every second.
  for (int64_t seconds : {0, 3, 7, 9}) {
    int64_t landed = -1;
    ASSERT_EQ(file.SeekToKeyFrame(1, seconds * 10'000'000 + 5'000'000, &landed), asf::Status::kOk);
    asf::MediaObject object;
    do ASSERT_EQ(file.ReadNext(object), asf::Status::kOk);
    while (object.streamNumber != 1);
    EXPECT_TRUE(object.keyFrame);
    EXPECT_EQ(object.presentationTime, landed);
    EXPECT_LE(landed, seconds * 10'000'000 + 5'000'000);
    EXPECT_GE(landed, seconds * 10'000'000 + 5'000'000 - 10'000'000);
  }
  // ffmpeg seeks with the index too: the first picture after a seek to 6.5 s is a key frame.
  const auto packets = ffmpeg_fixtures::Probe(path_, {"-read_intervals", "6.5%+#1", "-select_streams", "v", "-show_packets"});
  ASSERT_FALSE(packets.empty());
  EXPECT_NE(packets[0].Get("flags").find('K'), std::string::npos);
  EXPECT_NEAR(packets[0].Double("pts_time"), 6.0, 0.6);
}

}  // namespace
