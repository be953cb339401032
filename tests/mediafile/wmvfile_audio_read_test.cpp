// The audio read on readers of the tests' own (16-bit PCM that the AudioConverter passes on
// unchanged at the file's own rate and channels): chunked reads and the leftover carried between
// calls, the single-block read, the silence after opening, the interleaving count, the end of
// the audio, refused counts, and SkipAudio with its result rule.
#include "wmvfile_read_fixture.h"

namespace wmvfile_test {
namespace {

using fake_wmf::FakeMedia;
using fake_wmf::PcmStream;
using fake_wmf::PcmValue;

constexpr int kBlockFrames = 1024;

// A seekable file: 44,100 Hz audio of `blocks` blocks of 1024 frames starting at `start`, and,
// when `pictures` > 0, 25 frames/s video of that many pictures.
std::shared_ptr<FakeMedia> AudioFile(uint16_t channels, uint16_t bits, int blocks, QWORD start = 0, int pictures = 0) {
  auto media = std::make_shared<FakeMedia>();
  const QWORD audioDuration = static_cast<QWORD>(blocks) * kBlockFrames * 10000000ull / 44100;
  media->duration = std::max<QWORD>(audioDuration, static_cast<QWORD>(pictures) * 400000);
  media->streams.push_back(PcmStream(1, 44100, channels, bits, blocks, kBlockFrames, start));
  if (pictures > 0) media->streams.push_back(fake_wmf::VideoStream(2, 8, 6, 400000, 400000, pictures, 400000));
  return media;
}

// The stream's samples of frames [first, first + count).
std::vector<int16_t> StreamSamples(int64_t first, int64_t count, int channels) {
  std::vector<int16_t> samples;
  for (int64_t f = first; f < first + count; ++f)
    for (int c = 0; c < channels; ++c) samples.push_back(PcmValue(f, channels, c));
  return samples;
}

TEST_F(WMVFileReadTest, ReadAudioDeliversTheRequestedFramesAndAdvancesThePosition) {
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 10)), S_OK);
  Array audio;
  ASSERT_EQ(file_->ReadAudio(1000, audio.Out()), S_OK);
  EXPECT_EQ(audio.Samples(), StreamSamples(0, 1000, 2));
  EXPECT_EQ(in().audio.audioSamplePos, 1000);
  EXPECT_EQ(in().audio.audioTimeMs, 22);
  EXPECT_EQ(in().leftover.length, kBlockFrames - 1000);
}

// Requests of any size cut the converted stream without losing or repeating a frame: what a
// block has beyond a request is delivered first by the next one.
TEST_F(WMVFileReadTest, ChunkedReadsCarryTheLeftoverBetweenCalls) {
  const std::vector<LONG> requests = {1000, 24, 1, 1023, 1025, 3000, 2048, 7};
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 20)), S_OK);
  int64_t position = 0;
  for (LONG request : requests) {
    Array audio;
    ASSERT_EQ(file_->ReadAudio(request, audio.Out()), S_OK);
    EXPECT_EQ(audio.Samples(), StreamSamples(position, request, 2)) << "request " << request << " at " << position;
    position += request;
    EXPECT_EQ(in().audio.audioSamplePos, position);
    EXPECT_EQ(in().leftover.length, (kBlockFrames - position % kBlockFrames) % kBlockFrames);
  }
}

// A request for 0 frames (no interleaving rate) is one converted block as it comes; frames left
// over by a chunked read wait for the next chunked read.
TEST_F(WMVFileReadTest, SingleBlockReadLeavesTheLeftoverForTheNextChunkedRead) {
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 10)), S_OK);
  Array first, block, rest;
  ASSERT_EQ(file_->ReadAudio(1000, first.Out()), S_OK);
  ASSERT_EQ(file_->ReadAudio(0, block.Out()), S_OK);
  EXPECT_EQ(block.Samples(), StreamSamples(kBlockFrames, kBlockFrames, 2));
  EXPECT_EQ(in().audio.audioSamplePos, 1000 + kBlockFrames);
  EXPECT_EQ(in().leftover.length, 24);
  ASSERT_EQ(file_->ReadAudio(24, rest.Out()), S_OK);
  EXPECT_EQ(rest.Samples(), StreamSamples(1000, 24, 2));
  EXPECT_EQ(in().leftover.length, 0);
  EXPECT_EQ(in().leftover.samples.data(), nullptr);
}

// At the end the last array is shorter, then empty, both with success; nothing is lost.
TEST_F(WMVFileReadTest, EndOfTheAudioGivesAShorterThenAnEmptyArray) {
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 10)), S_OK);
  std::vector<size_t> counts;
  for (int i = 0; i < 4; ++i) {
    Array audio;
    ASSERT_EQ(file_->ReadAudio(4000, audio.Out()), S_OK);
    ASSERT_NE(audio.get(), nullptr);
    counts.push_back(audio.Count() / 2);
  }
  EXPECT_EQ(counts, (std::vector<size_t>{4000, 4000, 10 * kBlockFrames - 8000, 0}));
  EXPECT_EQ(in().audio.audioSamplePos, 10 * kBlockFrames);

  // Read whole in blocks as they come, the stream is the same.
  file_->CloseFile();
  ASSERT_EQ(OpenFake(AudioFile(1, 16, 7)), S_OK);
  EXPECT_EQ(ReadAllAudio(0), StreamSamples(0, 7 * kBlockFrames, 1));
}

TEST_F(WMVFileReadTest, ReadAudioRefusesANegativeCountAndNullOutput) {
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 2)), S_OK);
  Array audio;
  EXPECT_EQ(file_->ReadAudio(-1, audio.Out()), WMVFileResult::InvalidArgument);
  EXPECT_EQ(audio.get(), nullptr);
  EXPECT_EQ(file_->ReadAudio(INT32_MIN, audio.Out()), WMVFileResult::InvalidArgument);
  EXPECT_EQ(file_->ReadAudio(10, nullptr), WMVFileResult::InvalidArgument);
  EXPECT_EQ(in().audio.audioSamplePos, 0);
}

TEST_F(WMVFileReadTest, ReadAudioWithoutAudioIsEmpty) {
  Array closed;
  ASSERT_EQ(file_->ReadAudio(100, closed.Out()), S_OK);
  EXPECT_EQ(closed.Count(), 0u);
  auto video = std::make_shared<FakeMedia>();
  video->duration = 4000000;
  video->streams.push_back(fake_wmf::VideoStream(1, 8, 6, 400000, 400000, 10, 400000));
  ASSERT_EQ(OpenFake(video), S_OK);
  Array none;
  ASSERT_EQ(file_->ReadAudio(100, none.Out()), S_OK);
  ASSERT_NE(none.get(), nullptr);
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_EQ(file_->SkipAudio(100), S_OK);
}

struct SilenceCase {
  const char* name;
  uint16_t channels;
  uint16_t bits;
  QWORD start;            // of the first sample, 100-ns units
  size_t zeroSamples;     // in front of the first block
};

class SilenceTest : public WMVFileReadTest, public ::testing::WithParamInterface<SilenceCase> {};

// The first block after opening gets zero samples for the time between the audio position (0)
// and its start, rounded down to whole sample frames of the file and of the array; none when it
// starts at 0 ms.
TEST_P(SilenceTest, FirstBlockAfterOpeningIsPrecededBySilence) {
  const SilenceCase& c = GetParam();
  ASSERT_EQ(OpenFake(AudioFile(c.channels, c.bits, 4, c.start)), S_OK);
  Array block;
  ASSERT_EQ(file_->ReadAudio(0, block.Out()), S_OK);
  ASSERT_EQ(block.Count(), c.zeroSamples + static_cast<size_t>(kBlockFrames) * c.channels);
  for (size_t i = 0; i < c.zeroSamples; ++i) ASSERT_EQ(block.samples()[i], 0) << i;
  EXPECT_NE(block.samples()[c.zeroSamples], 0);
  EXPECT_EQ(in().audio.audioSamplePos, static_cast<int32_t>(block.Count() / c.channels));
  // Only the first block gets it.
  Array next;
  ASSERT_EQ(file_->ReadAudio(0, next.Out()), S_OK);
  EXPECT_EQ(next.Count(), static_cast<size_t>(kBlockFrames) * c.channels);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SilenceTest,
    ::testing::Values(
        SilenceCase{"AtZero", 2, 16, 0, 0},
        SilenceCase{"BelowOneMs", 2, 16, 5, 0},
        // 10 ms of 44,100 Hz stereo: 1764 bytes, 882 samples.
        SilenceCase{"TenMsStereo", 2, 16, 100000, 882},
        // 7 ms: 1234 bytes, rounded down to whole 4-byte frames.
        SilenceCase{"SevenMsStereo", 2, 16, 70000, 616},
        // 7 ms mono: 617 bytes, rounded down to whole 2-byte frames.
        SilenceCase{"SevenMsMono", 1, 16, 70000, 308},
        // 8-bit stereo: the file's frames are 2 bytes, the array's 4; 1234 bytes would be half a
        // frame too many and put the right channel first, so whole array frames are kept.
        SilenceCase{"SevenMsEightBitStereo", 2, 8, 70000, 616}),
    [](const ::testing::TestParamInfo<SilenceCase>& info) { return info.param.name; });

// With an interleaving rate N, a request for 0 frames delivers the audio up to the end of the
// group of N array pictures that the audio position falls in; after the last whole group,
// nothing.
TEST_F(WMVFileReadTest, InterleavingCountReachesTheEndOfTheNextGroup) {
  auto media = AudioFile(2, 16, 44, 0, 10);
  media->duration = 10 * 400000;  // the header's duration makes the file's 10 pictures
  ASSERT_EQ(OpenFake(media), S_OK);
  ASSERT_EQ(in().file.videoFrameCount, 10);
  SetInterleavingRate(2);
  std::vector<size_t> frames;
  for (int round = 0; round < 6; ++round) {
    if (round > 0) {
      Array picture;
      for (int i = 0; i < 2; ++i) ASSERT_EQ(file_->ReadVideo(picture.Out()), S_OK);
    }
    Array audio;
    ASSERT_EQ(file_->ReadAudio(0, audio.Out()), S_OK);
    ASSERT_NE(audio.get(), nullptr);
    frames.push_back(audio.Count() / 2);
  }
  // 2 pictures at 25 frames/s are 3528 frames of 44,100 Hz; 10 pictures make 5 groups.
  EXPECT_EQ(frames, (std::vector<size_t>{3528, 3528, 3528, 3528, 3528, 0}));
  EXPECT_EQ(in().audio.audioSamplePos, 5 * 3528);
}

// When the audio position lies inside a group, the count reaches that group's end.
TEST_F(WMVFileReadTest, InterleavingCountFromInsideAGroup) {
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 44, 0, 25)), S_OK);
  SetInterleavingRate(5);
  Array some, audio;
  ASSERT_EQ(file_->ReadAudio(1000, some.Out()), S_OK);
  ASSERT_EQ(file_->ReadAudio(0, audio.Out()), S_OK);
  // The group of pictures 0..4 ends at 200 ms: 8820 frames, 1000 already delivered.
  EXPECT_EQ(audio.Count() / 2, 8820u - 1000u);
  EXPECT_EQ(audio.Samples(), StreamSamples(1000, 7820, 2));
}

TEST_F(WMVFileReadTest, ReaderFailureIsAudioFormatUnsupported) {
  auto media = AudioFile(2, 16, 10);
  media->streams[0].failAfter = 2;
  media->streams[0].failResult = E_FAIL;
  ASSERT_EQ(OpenFake(media), S_OK);
  Array audio;
  EXPECT_EQ(file_->ReadAudio(3000, audio.Out()), WMVFileResult::AudioUnsupported);
  EXPECT_EQ(in().audio.audioSamplePos, 0);
  EXPECT_EQ(file_->SkipAudio(100), WMVFileResult::AudioUnsupported);
}

TEST_F(WMVFileReadTest, MissingAudioReaderIsAnUnexpectedError) {
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 2)), S_OK);
  in().audioReader = nullptr;
  Array audio;
  EXPECT_EQ(file_->ReadAudio(100, audio.Out()), WMVFileResult::Unexpected);
}

// A leftover kept at one frame size is never read past when the frame grows.
TEST_F(WMVFileReadTest, LeftoverIsNotReadPastWhenTheFrameGrows) {
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 4)), S_OK);
  Array first, second;
  ASSERT_EQ(file_->ReadAudio(1000, first.Out()), S_OK);
  ASSERT_EQ(in().leftover.length, 24);
  in().arrays.channelCode = 4;  // as a new array channel count would make it
  ASSERT_EQ(file_->ReadAudio(20, second.Out()), S_OK);
  EXPECT_EQ(second.Count(), 80u);
}

// SkipAudio with a count reads and discards that many frames, whatever the interleaving rate,
// and keeps the rate; 0 and negative counts other than -1 do nothing.
TEST_F(WMVFileReadTest, SkipAudioDiscardsFrames) {
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 10, 0, 10)), S_OK);
  SetInterleavingRate(2);
  ASSERT_EQ(file_->SkipAudio(1500), S_OK);
  EXPECT_EQ(in().audio.audioSamplePos, 1500);
  EXPECT_EQ(in().settings.interleavingRate, 2);
  for (LONG nothing : {0, -2, INT32_MIN}) {
    EXPECT_EQ(file_->SkipAudio(nothing), S_OK);
    EXPECT_EQ(in().audio.audioSamplePos, 1500);
  }
  Array next;
  in().settings.interleavingRate = 0;
  ASSERT_EQ(file_->ReadAudio(10, next.Out()), S_OK);
  EXPECT_EQ(next.Samples(), StreamSamples(1500, 10, 2));
}

// SkipAudio with -1 brings the audio level with the video: behind, it reads up to the video
// position; ahead, it skips pictures until the video time passes the audio time (never the last
// picture). It returns the result of the last runtime or converter call.
TEST_F(WMVFileReadTest, SkipAudioToTheVideo) {
  ASSERT_EQ(OpenFake(AudioFile(2, 16, 88, 0, 50)), S_OK);
  // Level at the start: nothing is done, the stored result comes back.
  in().lastResult = S_FALSE;
  EXPECT_EQ(file_->SkipAudio(-1), S_FALSE);
  EXPECT_EQ(in().audio.audioSamplePos, 0);

  ASSERT_EQ(file_->SkipVideo(10), S_OK);
  EXPECT_EQ(file_->SkipAudio(-1), S_OK);
  EXPECT_EQ(in().audio.audioSamplePos, 17640);  // 10 pictures at 25 frames/s
  EXPECT_EQ(in().video.sourceFrameIndex, 10);

  Array second;
  ASSERT_EQ(file_->ReadAudio(44100 - 17640, second.Out()), S_OK);  // audio at 1000 ms
  ASSERT_EQ(in().audio.audioTimeMs, 1000);
  EXPECT_EQ(file_->SkipAudio(-1), S_OK);
  EXPECT_EQ(in().video.sourceFrameIndex, 26);
  EXPECT_EQ(in().video.videoTimeMs, 1040);
  EXPECT_EQ(in().audio.audioSamplePos, 44100);
}

TEST_F(WMVFileReadTest, SkipAudioAheadNeverSkipsTheLastPicture) {
  auto media = AudioFile(2, 16, 88, 0, 10);
  media->duration = 10 * 400000;
  ASSERT_EQ(OpenFake(media), S_OK);
  ASSERT_EQ(in().file.videoFrameCount, 10);
  ASSERT_EQ(file_->SkipAudio(44100), S_OK);
  EXPECT_EQ(file_->SkipAudio(-1), S_OK);
  EXPECT_EQ(in().video.sourceFrameIndex, 9);
  Array last;
  ASSERT_EQ(file_->ReadVideo(last.Out()), S_OK);
  EXPECT_EQ(fake_wmf::PictureIndex(last.bytes()), 9);
}

}  // namespace
}  // namespace wmvfile_test
