// The custom profile end to end, as a client uses it: the encoding keys set through
// SetAdditionalParam, profile 1001 selected, a short clip written through the object, and the
// file read by ffprobe, GStreamer's asfdemux and OpenFile with the streams, sizes, rates and
// bitrates the keys asked for.
#include <functional>

#include "end_to_end_fixture.h"

namespace wmvfile_test {
namespace {

constexpr LONG kCustomProfile = 1001;

// One parameter set: the keys to set, and what the file must hold.
struct CustomCase {
  const char* name;
  std::function<void(class CustomProfileEndToEndTest&)> keys;
  ExpectedFile want;
};

class CustomProfileEndToEndTest : public EndToEndTest {
 public:
  void NoStreams() {
    ASSERT_EQ(SetFlag(u"HasVideo", false), S_OK);
    ASSERT_EQ(SetFlag(u"HasAudio", false), S_OK);
  }
  void Video(LONG codec, LONG width, LONG height, double rate) {
    ASSERT_EQ(SetFlag(u"HasVideo", true), S_OK);
    ASSERT_EQ(SetNumber(u"CurrentVideoCodec", codec), S_OK);
    ASSERT_EQ(SetNumber(u"videoWidth", width), S_OK);
    ASSERT_EQ(SetNumber(u"videoHeight", height), S_OK);
    ASSERT_EQ(SetReal(u"videoFrameRate", rate), S_OK);
  }
  void Uncompressed(LONG format, LONG width, LONG height, double rate) {
    Video(0, width, height, rate);
    ASSERT_EQ(SetNumber(u"VideoFormat", format), S_OK);
  }
  void Audio(LONG codec, LONG format) {
    ASSERT_EQ(SetFlag(u"HasAudio", true), S_OK);
    ASSERT_EQ(SetNumber(u"CurrentAudioCodec", codec), S_OK);
    ASSERT_EQ(SetNumber(u"CurrentAudioFormat", format), S_OK);
  }

  void RunCases(const std::vector<CustomCase>& cases);

  LONG LastAudioCodec() {
    VARIANT count;
    VariantInit(&count);
    qovcom::BstrOwner key = qovcom::BstrOwner::FromText(u"AudioCodecCounts");
    EXPECT_EQ(file()->GetAdditionalParam(key.Get(), &count), S_OK);
    return count.vt == VT_I4 ? count.lVal - 1 : 0;
  }
};

// Raw video of `format` with the bitrate its bits per pixel give at 64x48 and 10 pictures a second.
ExpectedFile RawVideo(const char* pixelFormat, int bitsPerPixel) {
  ExpectedFile want;
  want.videoCodec = "rawvideo";
  want.pixelFormat = pixelFormat;
  want.width = 64;
  want.height = 48;
  want.frameRate = 10;
  want.videoBitrate = int64_t{bitsPerPixel} * 64 * 48 * 10;
  return want;
}

ExpectedFile WithPcm(ExpectedFile want, const char* codec, int32_t rate, int32_t channels, int bits) {
  want.audioCodec = codec;
  want.sampleRate = rate;
  want.channels = channels;
  want.audioBitrate = int64_t{rate} * channels * bits;
  return want;
}

// Sets each case's keys, selects the custom profile, writes the clip and checks the file.
void CustomProfileEndToEndTest::RunCases(const std::vector<CustomCase>& cases) {
  int number = 0;
  for (const CustomCase& c : cases) {
    const std::string path = dir_.File(std::string(c.name) + std::to_string(number++) + ".wmv");
    SCOPED_TRACE(path);
    c.keys(*this);
    ASSERT_EQ(file()->SetWMVProfileNum(kCustomProfile), S_OK);
    ExpectedFile want = c.want;
    if (want.audioCodec && !want.audioBitrate) {
      // A codec's format: the rate and channels the object reports for the selected profile.
      want.sampleRate = in().currentProfile.audioFrequency;
      want.channels = in().currentProfile.audioChannels;
      EXPECT_GT(want.sampleRate, 0);
    }
    const int pictures = WriteClip(path);
    ASSERT_GE(pictures, 0);
    CheckFile(path, want, pictures);
  }
}

TEST_F(CustomProfileEndToEndTest, UncompressedParameterSetsWriteTheFilesTheyAskFor) {
  // The nine uncompressed formats, in the order "VideoFormat" numbers them.
  struct RawFormat {
    const char* pixelFormat;
    int bits;
  };
  const RawFormat rawFormats[] = {{"rgb555le", 16}, {"bgr24", 24},    {"bgra", 32},       {"yuv420p", 12}, {"yuv420p", 12},
                                  {"yuv420p", 12},  {"yuyv422", 16}, {"uyvy422", 16}, {"yvyu422", 16}};
  std::vector<CustomCase> cases;
  for (LONG format = 0; format < 9; ++format) {
    const RawFormat& raw = rawFormats[format];
    ExpectedFile want = RawVideo(raw.pixelFormat, raw.bits);
    // GStreamer's asfdemux finds the stream but maps neither 16-bit RGB nor YVYU to raw caps.
    want.gstreamerDecodes = format != 0 && format != 8;
    cases.push_back({"raw", [format](CustomProfileEndToEndTest& t) { t.NoStreams(); t.Uncompressed(format, 64, 48, 10); },
                     want});
  }
  // PCM alone: 48000 Hz stereo 16-bit (format 35), 44100 Hz mono 16-bit (30), 12000 Hz stereo 8-bit (9).
  cases.push_back({"pcm35", [](CustomProfileEndToEndTest& t) { t.NoStreams(); t.Audio(0, 35); },
                   WithPcm({}, "pcm_s16le", 48000, 2, 16)});
  cases.push_back({"pcm30", [](CustomProfileEndToEndTest& t) { t.NoStreams(); t.Audio(0, 30); },
                   WithPcm({}, "pcm_s16le", 44100, 1, 16)});
  cases.push_back({"pcm9", [](CustomProfileEndToEndTest& t) { t.NoStreams(); t.Audio(0, 9); },
                   WithPcm({}, "pcm_u8", 12000, 2, 8)});
  // Both uncompressed: the RGB24 picture with 48000 Hz stereo.
  cases.push_back({"rgb24_pcm35",
                   [](CustomProfileEndToEndTest& t) { t.NoStreams(); t.Uncompressed(1, 64, 48, 10); t.Audio(0, 35); },
                   WithPcm(RawVideo("bgr24", 24), "pcm_s16le", 48000, 2, 16)});
  RunCases(cases);
}

TEST_F(CustomProfileEndToEndTest, CodecParameterSetsWriteTheFilesTheyAskFor) {
  std::vector<CustomCase> cases;
  // Each codec at a constant bitrate, and one-pass VBR where the codec offers it.
  const struct {
    LONG codec;
    const char* name;
  } codecs[] = {{1, "wmv1"}, {2, "wmv2"}};
  for (const auto& codec : codecs) {
    ExpectedFile cbr;
    cbr.videoCodec = codec.name;
    cbr.width = 176;
    cbr.height = 144;
    cbr.frameRate = 15;
    cbr.videoBitrate = 250000;
    cases.push_back({codec.name,
                     [codec](CustomProfileEndToEndTest& t) {
                       t.NoStreams();
                       t.Video(codec.codec, 176, 144, 15);
                       ASSERT_EQ(t.SetNumber(u"VideoBitrate", 250000), S_OK);
                       ASSERT_EQ(t.SetFlag(u"VideoIsVBR", false), S_OK);
                     },
                     cbr});
    ExpectedFile vbr = cbr;
    vbr.videoBitrate = 0;
    cases.push_back({codec.name,
                     [codec](CustomProfileEndToEndTest& t) {
                       t.NoStreams();
                       t.Video(codec.codec, 176, 144, 15);
                       ASSERT_EQ(t.SetFlag(u"VideoIsVBR", true), S_OK);
                       ASSERT_EQ(t.SetNumber(u"VideoModeIndex", 0), S_OK);
                       ASSERT_EQ(t.SetNumber(u"VideoVBRQuality", 80), S_OK);
                     },
                     vbr});
  }
  // A codec picture with the last audio codec's first format.
  ExpectedFile both;
  both.videoCodec = "wmv2";
  both.width = 160;
  both.height = 120;
  both.frameRate = 30;
  both.videoBitrate = 300000;
  both.audioCodec = "wmav2";
  cases.push_back({"wmv2_wma",
                   [](CustomProfileEndToEndTest& t) {
                     t.NoStreams();
                     t.Video(2, 160, 120, 30);
                     ASSERT_EQ(t.SetNumber(u"VideoBitrate", 300000), S_OK);
                     t.Audio(t.LastAudioCodec(), 0);
                   },
                   both});

  RunCases(cases);
}

// With neither stream the profile cannot be built: selection fails with a result and a message,
// and no file can be created with it.
TEST_F(CustomProfileEndToEndTest, NeitherStreamFailsClearly) {
  NoStreams();
  EXPECT_FALSE(SUCCEEDED(file()->SetWMVProfileNum(kCustomProfile)));
  EXPECT_FALSE(TakeErrorDescription().empty());
  EXPECT_FALSE(SUCCEEDED(Create(dir_.File("neither.wmv"))));
}

}  // namespace
}  // namespace wmvfile_test
