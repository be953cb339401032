// Seeking on files made by ffmpeg (WMV1, WMV2 and MS-MPEG4 at 25 and 29.97 frames/s, key frames
// every 12 and every 250 pictures): after each seek the next picture is exactly ffmpeg's decode
// of the target picture, every picture of the file being distinct; the audio from the new
// position equals ffmpeg's decode from that time; a file written to a pipe goes back to its
// start only.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "ffmpeg_fixtures.h"
#include "qovcom/win32.h"
#include "ffmpeg_reference.h"
#include "wmvfile_read_fixture.h"

namespace wmvfile_test {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

struct SeekFile {
  std::string codec;  // ffmpeg encoder
  std::string rate;   // ffmpeg frame rate
  int keyInterval;    // pictures from one key frame to the next
};

std::string NameOf(const SeekFile& f) {
  std::string rate = f.rate == "25" ? "25" : "2997";
  return f.codec + "_" + rate + "_gop" + std::to_string(f.keyInterval);
}

// The file of a case, made on first use: the picture counter of testsrc makes every picture
// distinct; long enough for a second key frame. Video only, so that the stream starts at 0 (an
// audio encoder's delay moves the pictures of a file later, and a picture number then names the
// picture shown at its time).
std::string SeekMedia(const SeekFile& f) {
  static ffmpeg_fixtures::TempDir dir;
  static std::map<std::string, std::string> made;
  const std::string name = NameOf(f);
  if (auto it = made.find(name); it != made.end()) return it->second;
  const std::string seconds = f.keyInterval > 100 ? "16" : "2";
  const std::string out = dir.File(name + ".wmv");
  const bool ok = ffmpeg_fixtures::MakeMedia(
      {"-f", "lavfi", "-i", "testsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=" + f.rate,
       "-t", seconds, "-c:v", f.codec, "-g", std::to_string(f.keyInterval), "-f", "asf"},
      out);
  return made[name] = ok ? out : std::string();
}

class SeekTest : public WMVFileReadTest {
 protected:
  void Open(const std::string& path) {
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make the file";
    path_ = path;
    ASSERT_EQ(OpenPath(file_.Get(), path), S_OK);
  }

  // The next picture ReadVideo delivers, as top-down colour bytes; empty when none.
  std::string NextPicture() {
    Array picture;
    EXPECT_EQ(file_->ReadVideo(picture.Out()), S_OK);
    if (!picture.get() || picture.get()->cDims != 3) return {};
    const SAFEARRAYBOUND* bounds = picture.get()->rgsabound;
    return TopDownColour(picture.bytes(), static_cast<int>(bounds[1].cElements), static_cast<int>(bounds[0].cElements),
                         static_cast<int>(bounds[2].cElements));
  }

  // The index of `picture` among ffmpeg's pictures; -1 when it is none of them.
  static int IndexAmong(const std::vector<std::string>& pictures, const std::string& picture) {
    const auto it = std::find(pictures.begin(), pictures.end(), picture);
    return it == pictures.end() ? -1 : static_cast<int>(it - pictures.begin());
  }

  std::string path_;
};

class SeekFilesTest : public SeekTest, public ::testing::WithParamInterface<SeekFile> {};

// SeekToFrame and Seek land on the picture asked for: the next picture is
// ffmpeg's decode of it, and the one after it the next picture of the file.
TEST_P(SeekFilesTest, TheNextPictureIsTheTarget) {
  ASSERT_NO_FATAL_FAILURE(Open(SeekMedia(GetParam())));
  std::vector<std::string> pictures;
  for (const std::string& p : FfmpegPictures(path_, "bgr24", kWidth, kHeight, 3)) pictures.push_back(p);
  // The object's count comes from the file's duration, which the audio may make longer.
  const int count = static_cast<int>(pictures.size());
  const LONG objectCount = in().file.videoFrameCount;
  ASSERT_GE(objectCount, count);
  // Every picture is distinct, so a picture names its index.
  for (int i = 1; i < count; ++i) ASSERT_NE(pictures[i], pictures[i - 1]) << i;
  const double F = in().file.sourceFrameRate;
  const int key = GetParam().keyInterval;
  ASSERT_GT(count, key + key / 2);

  // The last picture the reader delivers (it may leave out the file's very last one).
  int last = -1;
  for (std::string p = NextPicture(); !p.empty(); p = NextPicture()) last = IndexAmong(pictures, p);
  ASSERT_GE(last, count - 2);
  struct Target {
    LONG frame;
    int expected;
  };
  // The first pictures, a key frame and the picture before it, the middle of a group, the last
  // pictures, past the end and before the start.
  const Target targets[] = {{0, 0},
                            {1, 1},
                            {key, key},
                            {key - 1, key - 1},
                            {key + key / 2, key + key / 2},
                            {count - 2, count - 2},
                            {objectCount - 1, last},
                            {objectCount + 5, last},
                            {-5, 0},
                            {3, 3}};
  for (const Target& t : targets) {
    SCOPED_TRACE("SeekToFrame(" + std::to_string(t.frame) + ")");
    ASSERT_EQ(file_->SeekToFrame(t.frame), S_OK);
    EXPECT_EQ(IndexAmong(pictures, NextPicture()), t.expected);
    // The read after it takes the next picture of the file, none skipped, none repeated.
    if (t.expected < last) {
      EXPECT_EQ(IndexAmong(pictures, NextPicture()), t.expected + 1);
    }
  }

  // By time and by sample: the frame of a millisecond is trunc(ms × F / 1000).
  for (const int frame : {key + 1, 7}) {
    const LONG ms = static_cast<LONG>(std::ceil(frame * 1000.0 / F));
    SCOPED_TRACE("Seek(" + std::to_string(ms) + ")");
    const int expected = static_cast<int>(ms * F * 0.001);
    ASSERT_EQ(file_->Seek(ms), S_OK);
    EXPECT_EQ(IndexAmong(pictures, NextPicture()), expected);
  }
}

std::string SeekFileName(const ::testing::TestParamInfo<SeekFile>& info) { return NameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(Codecs, SeekFilesTest,
                         ::testing::Values(SeekFile{"wmv1", "25", 12}, SeekFile{"wmv2", "25", 12},
                                           SeekFile{"msmpeg4", "25", 12}, SeekFile{"wmv1", "30000/1001", 12},
                                           SeekFile{"wmv2", "30000/1001", 12}, SeekFile{"msmpeg4", "30000/1001", 12},
                                           SeekFile{"wmv1", "25", 250}, SeekFile{"wmv2", "25", 250},
                                           SeekFile{"msmpeg4", "25", 250}, SeekFile{"wmv1", "30000/1001", 250},
                                           SeekFile{"wmv2", "30000/1001", 250},
                                           SeekFile{"msmpeg4", "30000/1001", 250}),
                         SeekFileName);

}  // namespace
}  // namespace wmvfile_test

namespace wmvfile_test {
namespace {

// The audio from a seek's time on is ffmpeg's decode of the file from that time, sample for
// sample: no block is lost to silence, nothing from before the time comes first. Block times are
// whole milliseconds, so "that time" is known to within one.
TEST_F(SeekTest, AudioResumesAtTheSeekTime) {
  ASSERT_NO_FATAL_FAILURE(Open(Media("wmv2_wma_25.wmv")));
  const std::vector<int16_t> reference = FfmpegPcm(path_);
  ASSERT_FALSE(reference.empty());
  const long firstMs = FirstAudioFrameMs(path_);
  const long channels = 2, rate = 44100, oneMs = rate / 1000;
  for (const LONG ms : {1000, 520, 1337, 140}) {
    SCOPED_TRACE("Seek(" + std::to_string(ms) + ")");
    ASSERT_EQ(file_->Seek(ms), S_OK);
    // The time of the picture the seek went to (25 frames/s).
    const LONG frameMs = ms / 40 * 40;
    EXPECT_EQ(in().audio.audioTimeMs, frameMs);
    EXPECT_EQ(in().audio.audioSamplePos, MulDiv(rate, frameMs, 1000));
    Array block;
    ASSERT_EQ(file_->ReadAudio(8192, block.Out()), S_OK);
    const std::vector<int16_t> ours = block.Samples();
    ASSERT_EQ(ours.size(), static_cast<size_t>(8192 * channels));
    const long expected = (frameMs - firstMs) * rate / 1000;
    long found = -1;
    for (long at = std::max(0L, expected - oneMs); at <= expected + oneMs && found < 0; ++at)
      if ((at + 8192) * channels <= static_cast<long>(reference.size()) &&
          std::equal(ours.begin(), ours.end(), reference.begin() + at * channels))
        found = at;
    EXPECT_GE(found, 0) << "not ffmpeg's audio of " << frameMs << " ms";
  }
}

// A file written to a pipe, through the interface alone: it counts its pictures from the data,
// goes back to its start (also before any picture was taken, and for a negative target), and
// refuses every other target (a picture, a time or a sample, past the end too) with the error of
// an invalid operation, the positions and the next picture staying as they were.
TEST_F(SeekTest, AFileThatCannotSeekGoesBackToItsStartOnly) {
  ASSERT_NO_FATAL_FAILURE(Open(Media("piped.wmv")));
  const HRESULT invalid = static_cast<HRESULT>(0x80040307);
  constexpr int kPipedWidth = 176, kPipedHeight = 144;
  const std::vector<std::string> pictures = FfmpegPictures(path_, "bgr24", kPipedWidth, kPipedHeight, 3);
  ASSERT_GE(pictures.size(), 20u);
  VARIANT_BOOL indexed = VARIANT_TRUE;
  ASSERT_EQ(file_->IsWMVFileIndexed(&indexed), S_OK);
  EXPECT_EQ(indexed, VARIANT_FALSE);
  LONG frameCount = 0;
  ASSERT_EQ(file_->get_videoFramesCount(&frameCount), S_OK);
  EXPECT_NEAR(frameCount, static_cast<LONG>(pictures.size()), 1);

  Array first;
  ASSERT_EQ(file_->ReadAudio(4096, first.Out()), S_OK);
  ASSERT_EQ(first.Count(), 8192u);
  // Back to the start before any picture: the audio starts over.
  ASSERT_EQ(file_->SeekToFrame(0), S_OK);
  LONG sample = -1;
  ASSERT_EQ(file_->get_audioCurrentSample(&sample), S_OK);
  EXPECT_EQ(sample, 0);
  Array again;
  ASSERT_EQ(file_->ReadAudio(4096, again.Out()), S_OK);
  EXPECT_EQ(again.Samples(), first.Samples());

  // The pictures from the start, at the file's rate: ffmpeg's, in order (the audio encoder's
  // delay puts the first picture at 46 ms, so it is shown more than once).
  std::vector<std::string> opening;
  for (int i = 0; i < 8; ++i) opening.push_back(NextPicture());
  for (size_t i = 0; i < opening.size(); ++i) {
    ASSERT_GE(IndexAmong(pictures, opening[i]), i == 0 ? 0 : IndexAmong(pictures, opening[i - 1])) << i;
  }
  ASSERT_GT(IndexAmong(pictures, opening.back()), 3);
  ASSERT_EQ(file_->SeekToFrame(0), S_OK);
  for (size_t i = 0; i < 5; ++i) ASSERT_EQ(NextPicture(), opening[i]) << i;
  LONG frameBefore = -1, sampleBefore = -1;
  ASSERT_EQ(file_->get_videoCurrentFrame(&frameBefore), S_OK);
  ASSERT_EQ(file_->get_audioCurrentSample(&sampleBefore), S_OK);
  struct Refused {
    const char* call;
    HRESULT result;
  };
  const Refused refused[] = {{"SeekToFrame(3)", file_->SeekToFrame(3)},
                             {"SeekToFrame(past the end)", file_->SeekToFrame(frameCount + 10)},
                             {"Seek(1000)", file_->Seek(1000)},
                             {"SeekToSample(44100)", file_->SeekToSample(44100)}};
  for (const Refused& r : refused) EXPECT_EQ(r.result, invalid) << r.call;
  LONG frameAfter = -1, sampleAfter = -1;
  ASSERT_EQ(file_->get_videoCurrentFrame(&frameAfter), S_OK);
  ASSERT_EQ(file_->get_audioCurrentSample(&sampleAfter), S_OK);
  EXPECT_EQ(frameAfter, frameBefore);
  EXPECT_EQ(sampleAfter, sampleBefore);
  EXPECT_EQ(NextPicture(), opening[5]);

  // Each way of naming the start goes back to it: the first picture and the first audio again.
  struct Start {
    const char* call;
    HRESULT (*seek)(IWMVFile*);
  };
  const Start starts[] = {{"Seek(0)", [](IWMVFile* f) { return f->Seek(0); }},
                          {"SeekToFrame(-5)", [](IWMVFile* f) { return f->SeekToFrame(-5); }},
                          {"SeekToSample(0)", [](IWMVFile* f) { return f->SeekToSample(0); }}};
  for (const Start& s : starts) {
    SCOPED_TRACE(s.call);
    ASSERT_EQ(s.seek(file_.Get()), S_OK);
    ASSERT_EQ(file_->get_audioCurrentSample(&sample), S_OK);
    EXPECT_EQ(sample, 0);
    Array audio;
    ASSERT_EQ(file_->ReadAudio(4096, audio.Out()), S_OK);
    EXPECT_EQ(audio.Samples(), first.Samples());
    for (size_t i = 0; i < opening.size(); ++i) EXPECT_EQ(NextPicture(), opening[i]) << i;
  }
}

// With array units the arguments count array pictures and array samples: at A = 30 and F = 25,
// array picture 30 is 1000 ms, file picture 25. A target beyond 32 bits goes to the last picture.
TEST_F(SeekTest, ArrayUnitsCountArrayPictures) {
  const SeekFile spec{"wmv2", "25", 12};
  ASSERT_NO_FATAL_FAILURE(Open(SeekMedia(spec)));
  const std::vector<std::string> pictures = FfmpegPictures(path_, "bgr24", kWidth, kHeight, 3);
  ASSERT_EQ(file_->SetVideoArrayFormat(kWidth, kHeight, 30.0), S_OK);
  ASSERT_EQ(file_->put_InterleavingRate(CWMVFile::kArrayUnitsOn), S_OK);
  ASSERT_EQ(file_->SeekToFrame(30), S_OK);
  EXPECT_EQ(in().video.sourceFrameIndex, 25);
  EXPECT_EQ(in().video.videoTimeMs, 1000);
  EXPECT_EQ(in().video.arrayFrameIndex, 30);
  // The repeat cache of the higher array rate holds nothing from before the seek.
  EXPECT_EQ(IndexAmong(pictures, NextPicture()), 25);
  ASSERT_EQ(file_->Seek(1500), S_OK);
  EXPECT_EQ(in().video.sourceFrameIndex, 37);
  EXPECT_EQ(IndexAmong(pictures, NextPicture()), 37);
  ASSERT_EQ(file_->SeekToFrame(2147483647), S_OK);
  EXPECT_EQ(in().video.sourceFrameIndex, in().file.videoFrameCount - 1);
  EXPECT_GE(in().video.videoTimeMs, 0);
}

// The states and streams a seek needs.
TEST_F(SeekTest, SeeksNeedAReadFileWithTheirStream) {
  const HRESULT invalid = static_cast<HRESULT>(0x80040307);
  EXPECT_EQ(file_->Seek(0), invalid);
  EXPECT_EQ(file_->SeekToFrame(0), invalid);
  EXPECT_EQ(file_->SeekToSample(0), invalid);
  ASSERT_NO_FATAL_FAILURE(Open(Media("audio_only.wma")));
  EXPECT_EQ(file_->SeekToFrame(0), invalid);
  EXPECT_EQ(file_->Seek(100), invalid);
  ASSERT_EQ(file_->CloseFile(), S_OK);
  ASSERT_NO_FATAL_FAILURE(Open(Media("video_only.wmv")));
  EXPECT_EQ(file_->SeekToSample(0), invalid);
  EXPECT_EQ(file_->SeekToFrame(-5), S_OK);
  EXPECT_EQ(in().video.sourceFrameIndex, 0);
}

// SeekToSample goes through the frame of the sample's time: 44,100 samples at 25 frames/s is
// picture 25, with the audio at 1000 ms.
TEST_F(SeekTest, SeekToSampleGoesToTheFrameOfItsTime) {
  ASSERT_NO_FATAL_FAILURE(Open(Media("wmv2_wma_25.wmv")));
  ASSERT_EQ(file_->SeekToSample(44100), S_OK);
  EXPECT_EQ(in().video.sourceFrameIndex, 25);
  EXPECT_EQ(in().audio.audioTimeMs, 1000);
  EXPECT_EQ(in().audio.audioSamplePos, 44100);
}

}  // namespace
}  // namespace wmvfile_test
