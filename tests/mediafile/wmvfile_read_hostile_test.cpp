// Hostile input to the reads: audio whose first sample lies long after the start or after the
// end of the file, a skip of the largest count, a picture too wide for any buffer and audio
// headers no reading can serve, the last two in files made by ffmpeg and then damaged.
#include <fstream>
#include <iterator>
#include <string>

#include "ffmpeg_fixtures.h"
#include "wmvfile_read_fixture.h"

namespace wmvfile_test {
namespace {

using fake_wmf::FakeMedia;
using fake_wmf::PcmValue;

constexpr int kBlockFrames = 1024;
constexpr QWORD kClockUnitsPerSecond = 10000000;

// Stereo 44,100 Hz audio of `blocks` blocks whose first sample starts at `start`; the file
// lasts `duration` (100-ns units).
std::shared_ptr<FakeMedia> LateAudio(QWORD start, QWORD duration, int blocks) {
  auto media = std::make_shared<FakeMedia>();
  media->duration = duration;
  media->streams.push_back(fake_wmf::PcmStream(1, 44100, 2, 16, blocks, kBlockFrames, start));
  return media;
}

// Ten minutes of silence in front of the audio cost memory of the request only, and time in
// proportion to what is delivered: every frame comes once, in chunks or block by block.
TEST_F(WMVFileReadTest, SilenceOfMinutesIsDeliveredInPiecesWithoutBeingHeld) {
  constexpr QWORD kStart = 600 * kClockUnitsPerSecond;
  constexpr int64_t kSilenceFrames = 600 * 44100;
  constexpr int kBlocks = 4;
  for (LONG request : {100000, 0}) {
    ASSERT_EQ(OpenFake(LateAudio(kStart, kStart + kClockUnitsPerSecond, kBlocks)), S_OK);
    int64_t frames = 0, zeros = 0;
    std::vector<int16_t> audio;
    size_t largestArray = 0, largestLeftover = 0;
    for (;;) {
      Array block;
      ASSERT_EQ(file_->ReadAudio(request, block.Out()), S_OK);
      if (block.Count() == 0) break;
      largestArray = std::max(largestArray, block.Count());
      largestLeftover = std::max(largestLeftover, in().leftover.samples.size());
      for (size_t i = 0; i < block.Count(); ++i) {
        if (frames * 2 + static_cast<int64_t>(i) < kSilenceFrames * 2) {
          zeros += block.samples()[i] == 0;
        } else {
          audio.push_back(block.samples()[i]);
        }
      }
      frames += static_cast<int64_t>(block.Count() / 2);
    }
    EXPECT_EQ(zeros, kSilenceFrames * 2) << "requests of " << request;
    ASSERT_EQ(audio.size(), static_cast<size_t>(kBlocks * kBlockFrames * 2)) << "requests of " << request;
    for (size_t i = 0; i < audio.size(); ++i) ASSERT_EQ(audio[i], PcmValue(static_cast<int64_t>(i / 2), 2, i % 2)) << i;
    // A chunk holds the request, a block read a second of silence and a block at most, the
    // leftover one block at most.
    EXPECT_LE(largestArray, request ? static_cast<size_t>(request) * 2 : (44100u + kBlockFrames) * 2)
        << "requests of " << request;
    EXPECT_LE(largestLeftover, static_cast<size_t>(kBlockFrames * 2)) << "requests of " << request;
    EXPECT_EQ(in().audio.audioSamplePos, kSilenceFrames + kBlocks * kBlockFrames);
    ASSERT_EQ(file_->CloseFile(), S_OK);
  }
}

// A first audio sample after the end of the file is a damaged file, not hours of silence.
TEST_F(WMVFileReadTest, AFirstAudioSampleAfterTheEndOfTheFileIsAFormatError) {
  ASSERT_EQ(OpenFake(LateAudio(3 * 3600 * kClockUnitsPerSecond, kClockUnitsPerSecond, 2)), S_OK);
  for (LONG request : {4096, 0}) {
    Array audio;
    EXPECT_EQ(file_->ReadAudio(request, audio.Out()), WMVFileResult::FileFormat);
    EXPECT_EQ(TakeErrorDescription(), u"File format error.");
    EXPECT_EQ(in().audio.audioSamplePos, 0);
    ASSERT_EQ(file_->CloseFile(), S_OK);
    ASSERT_EQ(OpenFake(LateAudio(3 * 3600 * kClockUnitsPerSecond, kClockUnitsPerSecond, 2)), S_OK);
  }
}

// Skipping the largest count reads to the end of the audio without an array of that size.
TEST_F(WMVFileReadTest, SkippingTheLargestCountReadsToTheEnd) {
  ASSERT_EQ(OpenFake(LateAudio(0, kClockUnitsPerSecond, 10)), S_OK);
  EXPECT_EQ(file_->SkipAudio(0x7FFFFFFF), S_OK);
  EXPECT_EQ(in().audio.audioSamplePos, 10 * kBlockFrames);
  Array rest;
  ASSERT_EQ(file_->ReadAudio(100, rest.Out()), S_OK);
  EXPECT_EQ(rest.Count(), 0u);
}

// The bytes of a file made by ffmpeg, with every occurrence of `from` replaced by `to`; the path
// of the damaged copy, empty when ffmpeg could not make the file or `from` is not in it.
std::string DamagedFile(const std::string& name, const std::vector<std::string>& args, const std::string& from,
                        const std::string& to) {
  static ffmpeg_fixtures::TempDir dir;
  const std::string original = dir.File(name + ".original.wmv");
  if (dir.path().empty() || !ffmpeg_fixtures::MakeMedia(args, original)) return {};
  std::ifstream in(original, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = bytes.find(from);
  if (at == std::string::npos) return {};
  for (; at != std::string::npos; at = bytes.find(from, at + to.size())) bytes.replace(at, from.size(), to);
  const std::string damaged = dir.File(name + ".wmv");
  std::ofstream(damaged, std::ios::binary) << bytes;
  return damaged;
}

std::string Bytes(std::initializer_list<uint8_t> values) { return std::string(values.begin(), values.end()); }

// A picture wider than any buffer (its size from the file's picture header) is refused as a
// format error, its sizes worked out without overflow.
TEST_F(WMVFileReadTest, APictureTooWideForAnyBufferIsAFormatError) {
  // Width and height as the stream properties and the bitmap header store them: 96 × 64, then
  // 100,000,000 × 64.
  const std::string path = DamagedFile(
      "wide", {"-f", "lavfi", "-i", "testsrc=size=96x64:rate=25", "-t", "0.2", "-c:v", "wmv2", "-f", "asf"},
      Bytes({0x60, 0, 0, 0, 0x40, 0, 0, 0}), Bytes({0x00, 0xE1, 0xF5, 0x05, 0x40, 0, 0, 0}));
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(OpenPath(file_.Get(), path), WMVFileResult::FileFormat);
  EXPECT_EQ(TakeErrorDescription(), u"File format error.");
  EXPECT_EQ(in().state, qovwmv::kFileClosed);
}

// Audio headers that describe nothing a reading can serve (no channels, a rate far beyond any
// audio) fail the opening as format errors with their record.
TEST_F(WMVFileReadTest, ACorruptAudioHeaderIsAFormatError) {
  const std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "0.5",
                                         "-ac", "2", "-c:a", "wmav2", "-f", "asf"};
  // Tag 0x0161, two channels, 44,100 Hz: as stored in the stream's wave format.
  const std::string stored = Bytes({0x61, 0x01, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00});
  struct Case {
    const char* name;
    std::string damaged;
  };
  const Case cases[] = {
      {"no_channels", Bytes({0x61, 0x01, 0x00, 0x00, 0x44, 0xAC, 0x00, 0x00})},
      {"huge_rate", Bytes({0x61, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x40})},
  };
  for (const Case& c : cases) {
    const std::string path = DamagedFile(c.name, args, stored, c.damaged);
    ASSERT_FALSE(path.empty()) << c.name;
    EXPECT_EQ(OpenPath(file_.Get(), path), WMVFileResult::FileFormat) << c.name;
    EXPECT_EQ(TakeErrorDescription(), u"File format error.") << c.name;
  }
}

}  // namespace
}  // namespace wmvfile_test
