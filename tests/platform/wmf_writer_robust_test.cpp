// The writer's results for calls in the wrong state, samples of the wrong size, input types a
// stream cannot take and files that cannot be created; that every sample accepted is in the
// file; and that a file whose writing stops without EndWriting reads up to its last whole
// packet and is not taken for a finished file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "asf_file.h"
#include "wmf_writer_support.h"

namespace {

using namespace writer_test;
using wmf::RawVideoFormat;

constexpr int32_t kWidth = 64, kHeight = 48;
constexpr int64_t kFrame = 400'000;  // 25 frames/s

class WriterStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  std::vector<uint8_t> Frame(int i) { return Picture(RawVideoFormat::kRgb24, kWidth, kHeight, i, random_); }

  ffmpeg_fixtures::TempDir dir_;
  std::string path_ = dir_.File("out.wmv");
  std::mt19937 random_{7};
  ComPtr<IWMWriter> writer_ = NewWriter({RawVideoSpec(1, RawVideoFormat::kRgb24, kWidth, kHeight, 25), PcmSpec(2, 8000, 1)});
};

TEST_F(WriterStateTest, CallsInTheWrongStateAreRefusedAndCreateNothing) {
  EXPECT_EQ(Write(writer_.Get(), 0, 0, Frame(0)), NS_E_INVALID_REQUEST);  // before BeginWriting
  EXPECT_EQ(writer_->EndWriting(), NS_E_INVALID_REQUEST);
  EXPECT_EQ(writer_->BeginWriting(), NS_E_INVALID_REQUEST);  // no file name
  EXPECT_FALSE(std::filesystem::exists(path_));

  ASSERT_EQ(Begin(writer_.Get(), path_), S_OK);
  EXPECT_EQ(writer_->BeginWriting(), NS_E_INVALID_REQUEST);
  EXPECT_EQ(writer_->SetOutputFilename(u"other.wmv"), NS_E_INVALID_REQUEST);
  EXPECT_EQ(Write(writer_.Get(), 2, 0, Frame(0)), E_INVALIDARG);  // no such input
  EXPECT_EQ(writer_->WriteSample(0, 0, 0, nullptr), E_POINTER);
  ASSERT_EQ(Write(writer_.Get(), 0, 0, Frame(0)), S_OK);
  ASSERT_EQ(writer_->EndWriting(), S_OK);

  const auto size = std::filesystem::file_size(path_);
  EXPECT_EQ(Write(writer_.Get(), 0, kFrame, Frame(1)), NS_E_INVALID_REQUEST);  // after EndWriting
  EXPECT_EQ(writer_->EndWriting(), NS_E_INVALID_REQUEST);
  EXPECT_EQ(std::filesystem::file_size(path_), size);
  EXPECT_EQ(wmf_test::ProbeOf(path_, "packet", 0).size(), 1u);

  // The same writer writes the next file from the start.
  const std::string second = dir_.File("second.wmv");
  ASSERT_EQ(Begin(writer_.Get(), second), S_OK);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Write(writer_.Get(), 0, i * kFrame, Frame(i)), S_OK);
  ASSERT_EQ(writer_->EndWriting(), S_OK);
  const auto packets = wmf_test::ProbeOf(second, "packet", 0);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_NEAR(packets[0].Double("pts_time"), 0, 1e-9);
  EXPECT_EQ(std::filesystem::file_size(path_), size);
}

TEST_F(WriterStateTest, ASampleOfTheWrongSizeIsRefusedAndWritingGoesOn) {
  ASSERT_EQ(Begin(writer_.Get(), path_), S_OK);
  std::vector<uint8_t> picture = Frame(0);
  ASSERT_EQ(Write(writer_.Get(), 0, 0, picture), S_OK);
  for (size_t size : {size_t{0}, picture.size() - 1, picture.size() + 1, picture.size() * 2 + 5}) {
    std::vector<uint8_t> wrong(size, 0x55);
    EXPECT_EQ(Write(writer_.Get(), 0, kFrame, wrong), E_INVALIDARG) << size;
  }
  // Rows padded to 8 bytes rather than 4 are one picture too.
  std::vector<uint8_t> padded(static_cast<size_t>(kHeight) * (kWidth * 3 + 8), 0);
  for (int y = 0; y < kHeight; ++y) std::memcpy(&padded[y * (kWidth * 3 + 8)], &picture[y * kWidth * 3], kWidth * 3);
  ASSERT_EQ(Write(writer_.Get(), 0, kFrame, padded), S_OK);
  ASSERT_EQ(writer_->EndWriting(), S_OK);
  const std::string decoded = wmf_test::FfmpegDecode(path_, "v", {"-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr24"});
  ASSERT_EQ(decoded.size(), picture.size() * 2);
  EXPECT_TRUE(decoded == std::string(picture.begin(), picture.end()) + std::string(picture.begin(), picture.end()));
}

TEST_F(WriterStateTest, InputTypesAndStreamsTheWriterCannotTakeAreRefused) {
  // Pictures of another size, and sound on a picture input.
  EXPECT_EQ(SetPictureInput(writer_.Get(), 0, RawVideoFormat::kRgb24, kWidth + 2, kHeight), NS_E_INVALID_INPUT_FORMAT);
  ComPtr<IWMInputMediaProps> sound;
  ASSERT_EQ(writer_->GetInputProps(1, sound.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(writer_->SetInputProps(0, sound.Get()), NS_E_INVALID_INPUT_FORMAT);
  EXPECT_EQ(writer_->SetInputProps(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(writer_->SetInputProps(5, sound.Get()), E_INVALIDARG);
  // An encoded stream takes RGB24 and 4:2:0 only.
  ComPtr<IWMWriter> coded = NewWriter({WmvSpec(1, kWmv2, 64, 48, 25, 300'000)});
  EXPECT_EQ(SetPictureInput(coded.Get(), 0, RawVideoFormat::kYuy2, 64, 48), NS_E_INVALID_INPUT_FORMAT);
  EXPECT_EQ(SetPictureInput(coded.Get(), 0, RawVideoFormat::kI420, 64, 48), S_OK);
  // Streams the writer cannot produce: a codec it has no encoder for, an empty profile.
  ComPtr<IWMWriter> writer;
  ASSERT_EQ(WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf()), S_OK);
  wmf::WriterProfile profile;
  EXPECT_EQ(wmf::SetWriterProfile(writer.Get(), profile), E_INVALIDARG);
  profile.streams = {VideoSpec(1, SubtypeFromCode(0x33564D57), 0x33564D57, 24, 64, 48, 25)};  // WMV3
  EXPECT_EQ(wmf::SetWriterProfile(writer.Get(), profile), NS_E_INVALID_OUTPUT_FORMAT);
  profile.streams = {WmaSpec(1, 96000, 2, 128'000)};  // beyond the codec's rates
  EXPECT_EQ(wmf::SetWriterProfile(writer.Get(), profile), NS_E_INVALID_OUTPUT_FORMAT);
  profile.streams = {PcmSpec(1, 8000, 1), PcmSpec(1, 8000, 2)};
  EXPECT_EQ(wmf::SetWriterProfile(writer.Get(), profile), E_INVALIDARG);
  DWORD count = 0;
  EXPECT_EQ(writer->GetInputCount(&count), NS_E_INVALID_REQUEST);
  // Profiles come as values; the profile interface is not taken yet.
  EXPECT_EQ(writer->SetProfile(nullptr), E_POINTER);
}

TEST_F(WriterStateTest, AnOutputPathThatCannotBeCreatedFailsBeginWriting) {
  EXPECT_EQ(Begin(writer_.Get(), dir_.File("missing/dir/out.wmv")), NS_E_FILE_OPEN_FAILED);
  EXPECT_EQ(Write(writer_.Get(), 0, 0, Frame(0)), NS_E_INVALID_REQUEST);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("missing")));
  // The writer is still usable with a good path.
  ASSERT_EQ(Begin(writer_.Get(), path_), S_OK);
  EXPECT_EQ(Write(writer_.Get(), 0, 0, Frame(0)), S_OK);
  EXPECT_EQ(writer_->EndWriting(), S_OK);
}

// Sound in blocks of random sizes (a trailing part of a sample frame included) and pictures at
// random moments between them: every sample accepted is in the file, in both readers.
TEST_F(WriterStateTest, EverySampleAcceptedIsInTheFile) {
  ComPtr<IWMWriter> writer = NewWriter({RawVideoSpec(1, RawVideoFormat::kI420, 32, 16, 25), PcmSpec(2, 11025, 2)});
  ASSERT_EQ(Begin(writer.Get(), path_), S_OK);
  std::string pcm;
  size_t audioFrames = 0;
  int frames = 0;
  for (int step = 0; step < 400; ++step) {
    if (random_() % 3 == 0) {
      ASSERT_EQ(Write(writer.Get(), 0, frames * kFrame, Picture(RawVideoFormat::kI420, 32, 16, frames, random_)), S_OK);
      ++frames;
    } else {
      const size_t count = 1 + random_() % 3000;
      std::vector<uint8_t> block = Tone(11025, 2, count, audioFrames);
      const bool ragged = random_() % 4 == 0;
      if (ragged) block.push_back(0x7F);  // half of a sample: not a sample frame, not stored
      ASSERT_EQ(Write(writer.Get(), 1, static_cast<int64_t>(audioFrames * 10'000'000 / 11025), block), S_OK);
      pcm.append(reinterpret_cast<const char*>(block.data()), count * 4);
      audioFrames += count;
    }
  }
  ASSERT_EQ(writer->EndWriting(), S_OK);
  EXPECT_EQ(wmf_test::ProbeOf(path_, "packet", 0).size(), static_cast<size_t>(frames));
  EXPECT_TRUE(wmf_test::FfmpegPcm(path_) == pcm);
  ComPtr<IWMSyncReader> reader = wmf_test::OpenReader(path_);
  ASSERT_TRUE(reader);
  wmf_test::SelectOnly(reader.Get(), 1);
  EXPECT_EQ(wmf_test::ReadAll(reader.Get(), 1).size(), static_cast<size_t>(frames));
  ASSERT_EQ(reader->SetRange(0, 0), S_OK);
  wmf_test::SelectOnly(reader.Get(), 2);
  std::string sound;
  for (const auto& s : wmf_test::ReadAll(reader.Get(), 2)) sound.append(s.bytes.begin(), s.bytes.end());
  EXPECT_TRUE(sound == pcm);
}

// A child process whose files may not grow past 200 kB: writing fails part way, the failure is
// reported from then on, and the file is left announced as unfinished.
TEST_F(WriterStateTest, AFailedWriteIsReportedAndLeavesTheFileUnfinished) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{200'000, 200'000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ComPtr<IWMWriter> writer = NewWriter({RawVideoSpec(1, RawVideoFormat::kRgb24, kWidth, kHeight, 25)});
    if (Begin(writer.Get(), path_) != S_OK) ::_exit(2);
    int i = 0;
    HRESULT hr = S_OK;
    for (; i < 200 && hr == S_OK; ++i) hr = Write(writer.Get(), 0, i * kFrame, Frame(i));
    if (hr != NS_E_FILE_WRITE || i < 10) ::_exit(3);
    if (Write(writer.Get(), 0, i * kFrame, Frame(i)) != NS_E_FILE_WRITE) ::_exit(4);
    if (writer->EndWriting() != NS_E_FILE_WRITE) ::_exit(5);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  asf::File file;
  ASSERT_EQ(file.Open(path_), asf::Status::kOk);
  EXPECT_TRUE(file.header().file.broadcast());
  EXPECT_EQ(file.header().file.dataPacketsCount, 0u);
}

// A child process writes pictures and is killed before EndWriting.
TEST_F(WriterStateTest, AFileWhoseWritingIsKilledReadsUpToItsLastWholePacket) {
  constexpr int kFrames = 300;  // 2.7 MB of pictures: many packets reach the disk
  std::vector<std::vector<uint8_t>> pictures;
  for (int i = 0; i < kFrames; ++i) pictures.push_back(Frame(i));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ComPtr<IWMWriter> writer = NewWriter({RawVideoSpec(1, RawVideoFormat::kRgb24, kWidth, kHeight, 25)});
    if (Begin(writer.Get(), path_) != S_OK) ::_exit(2);
    for (int i = 0; i < kFrames; ++i)
      if (Write(writer.Get(), 0, i * kFrame, pictures[i]) != S_OK) ::_exit(3);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  // ffprobe reads the pictures of the whole packets on disk, each as written.
  const auto packets = wmf_test::ProbeOf(path_, "packet", 0);
  ASSERT_GT(packets.size(), 100u);
  ASSERT_LE(packets.size(), static_cast<size_t>(kFrames));
  const std::string decoded = wmf_test::FfmpegDecode(path_, "v", {"-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr24"});
  const size_t size = pictures[0].size();
  ASSERT_GE(decoded.size(), size * 100);
  for (size_t i = 0; (i + 1) * size <= decoded.size(); ++i)
    ASSERT_TRUE(decoded.compare(i * size, size, std::string(pictures[i].begin(), pictures[i].end())) == 0) << i;

  // The header still announces a file being written: no packet count, no duration.
  asf::File file;
  ASSERT_EQ(file.Open(path_), asf::Status::kOk);
  EXPECT_TRUE(file.header().file.broadcast());
  EXPECT_EQ(file.header().file.dataPacketsCount, 0u);
  EXPECT_EQ(file.header().file.playDuration, 0u);
}

}  // namespace
