// The video and audio reads on files made by ffmpeg (WMV2 with WMA at 25 and 29.97 frames/s,
// odd picture sizes, mono and stereo), compared with what ffmpeg itself decodes from the same
// file: every delivered picture is one of ffmpeg's pictures converted to the same colour space
// (byte for byte without scaling, within a PSNR bound with scaling), in order and at about its
// time; the audio equals ffmpeg's 16-bit PCM where no conversion is involved.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "ffmpeg_fixtures.h"
#include "ffmpeg_reference.h"
#include "wmvfile_read_fixture.h"

namespace wmvfile_test {
namespace {

struct FileSpec {
  std::string name;
  std::vector<std::string> args;
  int width;
  int height;
};

const std::vector<FileSpec>& Specs() {
  static const std::vector<FileSpec> specs = {
      {"wmv2_wma_25",
       {"-f", "lavfi", "-i", "testsrc=size=174x142:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
        "-t", "2", "-ac", "2", "-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"},
       174, 142},
      {"wmv2_wma_2997",
       {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30000/1001", "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=22050", "-t", "2", "-ac", "1", "-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"},
       160, 120},
      // Odd height, rows of 534 bytes padded to 536 in the file-side pictures.
      {"wmv2_odd_25",
       {"-f", "lavfi", "-i", "testsrc=size=178x143:rate=25", "-t", "1.2", "-an", "-c:v", "wmv2", "-f", "asf"}, 178, 143},
      {"wma_only_48k",
       {"-f", "lavfi", "-i", "sine=frequency=500:sample_rate=48000", "-t", "1.5", "-ac", "2", "-c:a", "wmav2", "-f", "asf"},
       0, 0},
  };
  return specs;
}

const FileSpec& Spec(const std::string& name) {
  for (const FileSpec& spec : Specs())
    if (spec.name == name) return spec;
  static const FileSpec none{};
  return none;
}

// The file of a spec, made on first use; empty when ffmpeg could not make it.
std::string MediaPath(const std::string& name) {
  static ffmpeg_fixtures::TempDir dir;
  static std::map<std::string, std::string> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  const std::string out = dir.File(name + ".wmv");
  const bool ok = !dir.path().empty() && ffmpeg_fixtures::MakeMedia(Spec(name).args, out);
  return made[name] = ok ? out : std::string();
}

// Video presentation times (ms) of the file's pictures, as ffprobe gives them.
std::vector<double> PictureTimesMs(const std::string& path) {
  std::vector<double> times;
  for (const auto& r : ffmpeg_fixtures::ProbePackets(path))
    if (r.section == "packet" && r.Get("codec_type") == "video") times.push_back(r.Double("pts_time") * 1000);
  return times;
}

class ReadFilesTest : public WMVFileReadTest {
 protected:
  void Open(const std::string& name) {
    path_ = MediaPath(name);
    ASSERT_FALSE(path_.empty()) << "ffmpeg could not make " << name;
    ASSERT_EQ(OpenPath(file_.Get(), path_), S_OK);
  }

  // The array side: colour space, size and rate, before the first picture, through the public
  // setters; until those exist, written straight into the object as they would write it.
  void SetArraySide(int32_t colorSpace, int width, int height, double rate) {
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = colorSpace;
    BSTR key = SysAllocString(u"ArrayColorSpace");
    HRESULT spaceResult = file_->SetAdditionalParam(key, value);
    SysFreeString(key);
    HRESULT formatResult = file_->SetVideoArrayFormat(width, height, rate);
    if (spaceResult != E_NOTIMPL && formatResult != E_NOTIMPL) {
      ASSERT_EQ(spaceResult, S_OK);
      ASSERT_EQ(formatResult, S_OK);
      return;
    }
    in().picture.arrayColorSpace = colorSpace;
    in().arrays.width = width;
    in().arrays.height = height;
    in().arrays.frameRate = rate;
    frameconv::CFrameConverter& converter = *in().frameConverter;
    converter.targetFormat.colorSpace = colorSpace;
    converter.targetFormat.width = width;
    converter.targetFormat.height = height;
    SetDefaultStrides(converter.targetFormat);
    converter.ApllySettings();
    const SAFEARRAYBOUND bounds[3] = {{static_cast<ULONG>(BytesPerPixel(converter.targetFormat)), 0},
                                      {static_cast<ULONG>(width), 0},
                                      {static_cast<ULONG>(height), 0}};
    qovwmv::FrameArrays& frames = in().frames;
    for (qovcom::SafeArrayOwner* array : {&frames.lastFrame, &frames.decodedFrame, &frames.repeatCache}) {
      array->Reset(SafeArrayCreate(VT_UI1, 3, bounds));
      ASSERT_TRUE(*array);
    }
    in().held.heldEndMs = 0;
  }

  // Every picture ReadVideo delivers, as top-down colour bytes.
  std::vector<std::string> ReadAllPictures(int width, int height, int bytesPerPixel) {
    std::vector<std::string> pictures;
    for (;;) {
      Array picture;
      EXPECT_EQ(file_->ReadVideo(picture.Out()), S_OK);
      if (!picture.get() || picture.get()->cDims != 3) break;
      EXPECT_EQ(picture.Total(), static_cast<size_t>(width) * height * bytesPerPixel);
      pictures.push_back(TopDownColour(picture.bytes(), width, height, bytesPerPixel));
      if (pictures.size() > 2000) break;
    }
    return pictures;
  }

  std::string path_;
};

struct RateCase {
  std::string file;
  double arrayRate;  // 0: the file's own
  int32_t colorSpace;
};

std::string RateCaseName(const ::testing::TestParamInfo<RateCase>& info) {
  std::string name = info.param.file + "_at_" + std::to_string(static_cast<int>(info.param.arrayRate * 10));
  return name + ((info.param.colorSpace & 0xFFFF) == 0x200 ? "_bgr" : "_bgra");
}

class ReadFilesRateTest : public ReadFilesTest, public ::testing::WithParamInterface<RateCase> {};

// Unscaled, every delivered picture is exactly one of ffmpeg's pictures (or, before the first
// sample's time, the empty picture); they come in order, each at about its time; at an array
// rate not below the file's every picture of the file comes.
TEST_P(ReadFilesRateTest, EveryPictureIsFfmpegsPictureOfItsTime) {
  const RateCase& c = GetParam();
  const FileSpec& spec = Spec(c.file);
  ASSERT_NO_FATAL_FAILURE(Open(c.file));
  const double F = in().file.sourceFrameRate;
  const double A = c.arrayRate == 0 ? F : c.arrayRate;
  ASSERT_NO_FATAL_FAILURE(SetArraySide(c.colorSpace, spec.width, spec.height, A));
  const int bytesPerPixel = (c.colorSpace & 0xFFFF) == 0x200 ? 3 : 4;

  const std::vector<std::string> reference =
      FfmpegPictures(path_, bytesPerPixel == 3 ? "bgr24" : "bgra", spec.width, spec.height, bytesPerPixel);
  ASSERT_FALSE(reference.empty());
  const std::vector<double> timesMs = PictureTimesMs(path_);
  ASSERT_EQ(timesMs.size(), reference.size()) << "ffprobe's and ffmpeg's picture counts";
  std::map<std::string, size_t> indexOf;
  for (size_t k = 0; k < reference.size(); ++k) indexOf.emplace(Colour(reference[k], bytesPerPixel), k);
  const std::string empty(static_cast<size_t>(spec.width) * spec.height * 3, '\0');

  const std::vector<std::string> delivered = ReadAllPictures(spec.width, spec.height, bytesPerPixel);
  ASSERT_FALSE(delivered.empty());
  std::vector<bool> seen(reference.size(), false);
  long previous = -1;
  const double slackMs = 1000 / F + 1000 / A + 1;
  for (size_t o = 0; o < delivered.size(); ++o) {
    if (delivered[o] == empty && previous < 0) continue;  // before the first sample's time
    auto it = indexOf.find(delivered[o]);
    ASSERT_NE(it, indexOf.end()) << "array picture " << o << " is none of ffmpeg's pictures";
    const long k = static_cast<long>(it->second);
    EXPECT_GE(k, previous) << "array picture " << o;
    // Above the file's rate a picture is dropped only where the millisecond times of the file
    // and the rate taken from its first picture's duration part (never two in a row).
    if (A > F && previous >= 0) {
      EXPECT_LE(k - previous, 2) << "array picture " << o;
    }
    EXPECT_NEAR(timesMs[k], o * 1000 / A, slackMs) << "array picture " << o << " is source picture " << k;
    seen[k] = true;
    previous = k;
  }
  if (A == F) {
    // At the file's own rate no picture is left out, and the reading ends when the file's
    // frame count of pictures was delivered (held pictures count) or the file has no more.
    for (long k = 0; k <= previous; ++k) EXPECT_TRUE(seen[static_cast<size_t>(k)]) << "source picture " << k;
    if (delivered.size() < static_cast<size_t>(in().file.videoFrameCount)) {
      EXPECT_EQ(previous + 1, static_cast<long>(reference.size()));
    } else {
      EXPECT_EQ(delivered.size(), static_cast<size_t>(in().file.videoFrameCount));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ReadFilesRateTest,
    ::testing::Values(RateCase{"wmv2_wma_25", 0, static_cast<int32_t>(0x80000040)},
                      RateCase{"wmv2_wma_25", 0, static_cast<int32_t>(0x80000200)},
                      RateCase{"wmv2_wma_25", 30, static_cast<int32_t>(0x80000040)},
                      RateCase{"wmv2_wma_25", 12.5, static_cast<int32_t>(0x80000200)},
                      RateCase{"wmv2_wma_25", 50, static_cast<int32_t>(0x80000040)},
                      RateCase{"wmv2_wma_2997", 0, static_cast<int32_t>(0x80000040)},
                      RateCase{"wmv2_wma_2997", 25, static_cast<int32_t>(0x80000200)},
                      RateCase{"wmv2_wma_2997", 30, static_cast<int32_t>(0x80000040)},
                      RateCase{"wmv2_wma_2997", 12.5, static_cast<int32_t>(0x80000040)},
                      RateCase{"wmv2_wma_2997", 50, static_cast<int32_t>(0x80000200)},
                      RateCase{"wmv2_odd_25", 0, static_cast<int32_t>(0x80000200)},
                      RateCase{"wmv2_odd_25", 0, static_cast<int32_t>(0x80000040)}),
    RateCaseName);

struct ScaleCase {
  std::string file;
  int width;
  int height;
  LONG resizingMode;     // 1 linear, 3 super-sampling
  std::string ffmpegFlags;
};

class ReadFilesScaleTest : public ReadFilesTest, public ::testing::WithParamInterface<ScaleCase> {};

// Scaled to another array size, each delivered picture is close to ffmpeg's picture scaled the
// same way (the two scalers differ in their filters), in order.
TEST_P(ReadFilesScaleTest, ScaledPicturesAreCloseToFfmpegsScaledPictures) {
  const ScaleCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(c.file));
  HRESULT hr = file_->put_ResizingMode(c.resizingMode);
  if (hr == E_NOTIMPL) {
    in().settings.resizingMode = c.resizingMode;
    in().frameConverter->resizingMode = c.resizingMode;
  }
  ASSERT_NO_FATAL_FAILURE(SetArraySide(static_cast<int32_t>(0x80000040), c.width, c.height, in().file.sourceFrameRate));
  // ffmpeg converts to BGRA first and scales that, as the frame converter does.
  const std::string scale = "format=bgra,scale=" + std::to_string(c.width) + ":" + std::to_string(c.height) + ":flags=" + c.ffmpegFlags;
  std::vector<std::string> reference = FfmpegPictures(path_, "bgra", c.width, c.height, 4, scale);
  ASSERT_FALSE(reference.empty());
  for (std::string& picture : reference) picture = Colour(picture, 4);

  const std::vector<std::string> delivered = ReadAllPictures(c.width, c.height, 4);
  ASSERT_GE(delivered.size(), reference.size() / 2);
  const std::string empty(static_cast<size_t>(c.width) * c.height * 3, '\0');
  long previous = -1;
  double worst = 99;
  for (size_t o = 0; o < delivered.size(); ++o) {
    if (delivered[o] == empty && previous < 0) continue;
    // The closest of ffmpeg's pictures from the previous match on.
    long best = -1;
    double bestPsnr = 0;
    for (size_t k = previous < 0 ? 0 : static_cast<size_t>(previous); k < reference.size(); ++k) {
      const double psnr = Psnr(delivered[o], reference[k]);
      if (psnr > bestPsnr) {
        bestPsnr = psnr;
        best = static_cast<long>(k);
      }
    }
    ASSERT_GE(best, 0);
    worst = std::min(worst, bestPsnr);
    EXPECT_GE(bestPsnr, 30.0) << "array picture " << o << " against ffmpeg's picture " << best;
    previous = best;
  }
  RecordProperty("worst_psnr_db", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadFilesScaleTest,
                         ::testing::Values(ScaleCase{"wmv2_wma_25", 348, 284, 1, "bilinear"},
                                           ScaleCase{"wmv2_wma_25", 87, 71, 3, "area"},
                                           ScaleCase{"wmv2_odd_25", 320, 240, 1, "bilinear"}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                           return info.param.file + "_" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

class ReadFilesAudioTest : public ReadFilesTest, public ::testing::WithParamInterface<std::string> {};

// At the file's own rate and channels the audio is ffmpeg's PCM sample for sample, whether read
// in chunks of any size or block by block, behind silence up to the first sample's time (ffmpeg's
// decode of these files starts after the encoder's delay).
TEST_P(ReadFilesAudioTest, AudioEqualsFfmpegsPcmAfterTheLeadingSilence) {
  const std::vector<LONG> requests = {4096, 1000, 0};
  for (LONG request : requests) {
    ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
    const std::vector<int16_t> reference = FfmpegPcm(path_);
    ASSERT_FALSE(reference.empty());
    const int channels = in().arrays.channelCode;
    const size_t silence =
        LeadingSilence(FirstAudioFrameMs(path_), channels, channels, in().arrays.audioFrequency);
    const std::vector<int16_t> read = ReadAllAudio(request);
    ASSERT_EQ(read.size(), silence + reference.size()) << "requests of " << request;
    for (size_t i = 0; i < silence; ++i) ASSERT_EQ(read[i], 0) << i;
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), read.begin() + static_cast<long>(silence)))
        << "requests of " << request;
    EXPECT_EQ(in().audio.audioSamplePos, static_cast<int32_t>(read.size() / channels));
    ASSERT_EQ(file_->CloseFile(), S_OK);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadFilesAudioTest, ::testing::Values("wmv2_wma_25", "wmv2_wma_2997", "wma_only_48k"));

// With another array rate and channel count the converter resamples; after the silence the
// result stays close to ffmpeg's own resampling of the same audio.
TEST_F(ReadFilesTest, ResampledAudioIsCloseToFfmpegsResampling) {
  ASSERT_NO_FATAL_FAILURE(Open("wmv2_wma_25"));
  HRESULT hr = file_->SetAudioArrayFormat(22050, 1);
  if (hr == E_NOTIMPL) {
    in().arrays.audioFrequency = 22050;
    in().arrays.channelCode = 1;
    ASSERT_EQ(in().audioConverter->SetOutputFormat(22050, 1, 16, 0), S_OK);
    ASSERT_EQ(in().audioConverter->Reset(kAudioConverterResetAll), S_OK);
    hr = S_OK;
  }
  ASSERT_EQ(hr, S_OK);
  const std::vector<int16_t> reference = FfmpegPcm(path_, {"-ar", "22050", "-ac", "1"});
  ASSERT_FALSE(reference.empty());
  const size_t silence = LeadingSilence(FirstAudioFrameMs(path_), 2, 1, 22050);
  const std::vector<int16_t> all = ReadAllAudio(2000);
  ASSERT_GT(all.size(), silence);
  for (size_t i = 0; i < silence; ++i) ASSERT_EQ(all[i], 0) << i;
  const std::vector<int16_t> read(all.begin() + static_cast<long>(silence), all.end());
  // The two resamplers differ in their filters' delay and length; nothing flushes ours at the end.
  EXPECT_NEAR(static_cast<double>(read.size()), static_cast<double>(reference.size()), 64.0);
  double best = -1e9;
  for (int lag = -32; lag <= 32; ++lag) {
    double signal = 0, noise = 0;
    for (size_t i = 64; i + 64 < std::min(read.size(), reference.size()); ++i) {
      const double ours = read[i], theirs = reference[static_cast<size_t>(static_cast<long>(i) + lag)];
      signal += theirs * theirs;
      noise += (ours - theirs) * (ours - theirs);
    }
    best = std::max(best, noise == 0 ? 99 : 10 * std::log10(signal / noise));
  }
  RecordProperty("snr_db", std::to_string(best));
  EXPECT_GE(best, 30.0);
  EXPECT_EQ(in().audio.audioTimeMs, static_cast<int32_t>(in().audio.audioSamplePos * 1000.0 / 22050));
}

}  // namespace
}  // namespace wmvfile_test
