// The array formats: a 1920x1080 file read into 1280x720 arrays against ffmpeg's scaling, also
// letterboxed and cropped into a 4:3 display; the audio array rate and channels changed
// mid-file, the stored values of the closed state, the writing state's recount, and the values
// no array or converter can take.
#include <cmath>
#include <limits>
#include <string>

#include "ffmpeg_fixtures.h"
#include "ffmpeg_reference.h"
#include "qovcom/bstr_owner.h"
#include "wmvfile_read_fixture.h"

namespace wmvfile_test {
namespace {

const HRESULT kInvalidOperation = static_cast<HRESULT>(0x80040307);
const HRESULT kInvalidArgument = static_cast<HRESULT>(0x80040308);

std::string FullHdMedia() {
  static ffmpeg_fixtures::TempDir dir;
  static const std::string path = [] {
    const std::string out = dir.File("full_hd.wmv");
    return ffmpeg_fixtures::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=25", "-t", "0.2", "-c:v",
                                       "wmv2", "-b:v", "8M", "-f", "asf"},
                                      out)
               ? out
               : std::string();
  }();
  return path;
}

class ArrayFormatTest : public WMVFileReadTest {};

// Before the first picture the array size and rate change: the pictures come at 1280x720 and
// stay close to ffmpeg's own scaling of the same pictures.
TEST_F(ArrayFormatTest, AFullHdFileReadsIntoSmallerArrays) {
  const std::string path = FullHdMedia();
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(OpenPath(file_.Get(), path), S_OK);
  ASSERT_EQ(file_->SetVideoArrayFormat(1280, 720, 25.0), S_OK);
  const std::vector<std::string> reference = FfmpegPictures(path, "bgr24", 1280, 720, 3, "scale=1280:720");
  ASSERT_FALSE(reference.empty());
  for (size_t i = 0; i < reference.size(); ++i) {
    Array picture;
    ASSERT_EQ(file_->ReadVideo(picture.Out()), S_OK);
    ASSERT_EQ(picture.Total(), 4u * 1280 * 720);
    EXPECT_GE(Psnr(TopDownColour(picture.bytes(), 1280, 720, 4), reference[i]), 30.0) << i;
  }
}

// The 16:9 file read into 1280x720 arrays shown at 4:3: letterboxed, 540 rows of picture between
// two bars of the border grey, the picture close to ffmpeg's scale and pad; with a crop scale of
// 100 the picture fills the array instead, its sides cut, close to ffmpeg's scale and crop.
TEST_F(ArrayFormatTest, AFullHdFileLetterboxesOrCropsIntoAFourByThreeArray) {
  const std::string path = FullHdMedia();
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(OpenPath(file_.Get(), path), S_OK);
  ASSERT_EQ(file_->SetVideoArrayFormat(1280, 720, 25.0), S_OK);
  ASSERT_EQ(file_->put_ResizingMode(3), S_OK);  // super-sampling, as ffmpeg's area scaling
  auto setKey = [&](const char16_t* name, LONG number) {
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = number;
    qovcom::BstrOwner key = qovcom::BstrOwner::FromText(name);
    EXPECT_EQ(file_->SetAdditionalParam(key.Get(), value), S_OK) << "setting a key";
  };
  auto nextPicture = [&]() {
    Array picture;
    EXPECT_EQ(file_->ReadVideo(picture.Out()), S_OK);
    EXPECT_EQ(picture.Total(), 4u * 1280 * 720);
    return picture.Total() == 4u * 1280 * 720 ? TopDownColour(picture.bytes(), 1280, 720, 4) : std::string();
  };
  setKey(u"BorderGrayScale", 77);
  setKey(u"ArrayAspectRatioX", 4);
  setKey(u"ArrayAspectRatioY", 3);
  struct Fitting {
    const char* name;
    LONG cropScale;
    std::string reference;  // ffmpeg's filters giving the same picture
    int barRows;            // of the border grey, at the top and at the bottom
    double minimumPsnr;
  };
  // Cropped: 720 rows, so 1706.7 columns of which the middle 1280 show.
  const Fitting fittings[] = {
      {"letterboxed", 0, "scale=1280:540:flags=area,pad=1280:720:0:90:0x4D4D4D", 90, 35.0},  // 42 dB measured
      {"cropped", 100, "scale=1707:720:flags=area,crop=1280:720", 0, 28.0}};                 // 32 dB measured
  int index = 0;
  for (const Fitting& fitting : fittings) {
    setKey(u"CropScale", fitting.cropScale);
    const std::vector<std::string> reference = FfmpegPictures(path, "bgr24", 1280, 720, 3, fitting.reference);
    ASSERT_GE(reference.size(), static_cast<size_t>(index + 2));
    for (const int end = index + 2; index < end; ++index) {
      SCOPED_TRACE(std::string(fitting.name) + " picture " + std::to_string(index));
      const std::string picture = nextPicture();
      const GrayEdges bars = GrayRowsOf(picture, 1280, 720, 77);
      EXPECT_NEAR(bars.first, fitting.barRows, 2);
      EXPECT_NEAR(bars.last, fitting.barRows, 2);
      const double psnr = Psnr(picture, reference[static_cast<size_t>(index)]);
      EXPECT_GE(psnr, fitting.minimumPsnr);
      RecordProperty(std::string(fitting.name) + "_psnr_db_" + std::to_string(index), std::to_string(psnr));
    }
  }
}

// After the first picture neither format changes; a seek to the start allows them again. On a
// file without video the audio format changes after any amount of audio.
TEST_F(ArrayFormatTest, FormatsChangeOnlyBeforeTheFirstPicture) {
  ASSERT_EQ(OpenPath(file_.Get(), Media("wmv2_wma_25.wmv")), S_OK);
  Array picture;
  ASSERT_EQ(file_->ReadVideo(picture.Out()), S_OK);
  const qovwmv::ArrayFormat before = in().arrays;
  EXPECT_EQ(file_->SetVideoArrayFormat(64, 48, 10.0), kInvalidOperation);
  EXPECT_EQ(file_->SetAudioArrayFormat(22050, 1), kInvalidOperation);
  EXPECT_EQ(in().arrays.width, before.width);
  EXPECT_EQ(in().arrays.audioFrequency, before.audioFrequency);
  ASSERT_EQ(file_->SeekToFrame(0), S_OK);
  ASSERT_EQ(file_->SetVideoArrayFormat(64, 48, 10.0), S_OK);
  ASSERT_EQ(file_->ReadVideo(picture.Out()), S_OK);
  EXPECT_EQ(picture.Total(), 4u * 64 * 48);
  ASSERT_EQ(file_->CloseFile(), S_OK);

  ASSERT_EQ(OpenPath(file_.Get(), Media("audio_only.wma")), S_OK);
  Array block;
  ASSERT_EQ(file_->ReadAudio(10000, block.Out()), S_OK);
  ASSERT_EQ(file_->SetAudioArrayFormat(22050, 1), S_OK);
  // The rest of the second at 22,050 Hz mono: about 22,050 × (1 s - 10,000 / 44,100 s) frames.
  const std::vector<int16_t> rest = ReadAllAudio(4096);
  EXPECT_NEAR(static_cast<double>(rest.size()), 22050.0 * (1.0 - 10000.0 / 44100.0), 2500.0);
  EXPECT_EQ(in().arrays.channelCode, 1);
}

// Closed, the values are only stored, and the audio one is the PCM input of the next file written.
TEST_F(ArrayFormatTest, ClosedStoresAndSetsThePcmInput) {
  struct Case {
    LONG channels;
    WORD expectedChannels;
  };
  for (const Case c : {Case{2, 2}, Case{6, 4}, Case{1, 1}}) {
    SCOPED_TRACE(c.channels);
    ASSERT_EQ(file_->SetAudioArrayFormat(22050, c.channels), S_OK);
    const WAVEFORMATEX& wave = in().file.sourceWaveFormat;
    EXPECT_EQ(wave.wFormatTag, 1);
    EXPECT_EQ(wave.nChannels, c.expectedChannels);
    EXPECT_EQ(wave.nSamplesPerSec, 22050u);
    EXPECT_EQ(wave.nAvgBytesPerSec, 2u * c.expectedChannels * 22050);
    EXPECT_EQ(wave.nBlockAlign, 2 * c.expectedChannels);
    EXPECT_EQ(wave.wBitsPerSample, 16);
  }
  ASSERT_EQ(file_->SetVideoArrayFormat(640, 480, 12.5), S_OK);
  EXPECT_EQ(in().arrays.width, 640);
  EXPECT_EQ(in().arrays.height, 480);
  EXPECT_EQ(in().arrays.frameRate, 12.5);
}

// While writing, the pictures written so far count again at the new rate; the audio format is
// fixed once the file is created.
TEST_F(ArrayFormatTest, WritingRecountsThePicturesWritten) {
  in().state = qovwmv::kFileWriting;
  in().file.sourceFrameRate = 25.0;
  in().video.sourceFrameIndex = 50;
  EXPECT_EQ(file_->SetVideoArrayFormat(320, 240, 50.0), S_OK);
  EXPECT_EQ(in().writing.clientFrameCount, 100);
  EXPECT_EQ(in().frameConverter->sourceFormat.width, 320);
  EXPECT_EQ(file_->SetAudioArrayFormat(22050, 2), kInvalidOperation);
  in().state = qovwmv::kFileClosed;
  in().video.sourceFrameIndex = 0;
}

// Sizes no array can hold, rates that give no times, sample rates and channel counts the
// converter cannot make: refused, nothing changed, in every state that takes the call.
TEST_F(ArrayFormatTest, UnusableValuesAreRefusedWithNothingChanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct VideoCase {
    LONG width, height;
    double rate;
  };
  const VideoCase videoCases[] = {{0, 240, 25}, {320, -1, 25}, {100000, 100000, 25}, {320, 240, 0},
                                  {320, 240, -25}, {320, 240, nan}, {320, 240, infinity}};
  struct AudioCase {
    LONG frequency, channels;
  };
  const AudioCase audioCases[] = {{0, 2}, {-44100, 2}, {44100, 0}, {44100, 13}, {44100, -1}, {10000000, 2}};
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "closed");
    if (reading) {
      ASSERT_EQ(OpenPath(file_.Get(), Media("wmv2_wma_25.wmv")), S_OK);
    }
    const qovwmv::ArrayFormat before = in().arrays;
    for (const VideoCase& c : videoCases) {
      EXPECT_EQ(file_->SetVideoArrayFormat(c.width, c.height, c.rate), kInvalidArgument) << c.width << "x" << c.height;
    }
    for (const AudioCase& c : audioCases) {
      EXPECT_EQ(file_->SetAudioArrayFormat(c.frequency, c.channels), kInvalidArgument) << c.frequency << " " << c.channels;
    }
    EXPECT_EQ(in().arrays.width, before.width);
    EXPECT_EQ(in().arrays.height, before.height);
    EXPECT_EQ(in().arrays.frameRate, before.frameRate);
    EXPECT_EQ(in().arrays.audioFrequency, before.audioFrequency);
    EXPECT_EQ(in().arrays.channelCode, before.channelCode);
  }
  // Reading still works at the old format.
  Array picture;
  ASSERT_EQ(file_->ReadVideo(picture.Out()), S_OK);
  EXPECT_EQ(picture.Total(), 4u * static_cast<size_t>(in().arrays.width) * static_cast<size_t>(in().arrays.height));
}

}  // namespace
}  // namespace wmvfile_test
