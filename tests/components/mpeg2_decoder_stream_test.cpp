// MPEG-2 elementary streams made by ffmpeg through the Mpeg2VideoDecoder, checked against
// ffmpeg's own decoding to raw yuv420p: every picture the same, in the same order, with and
// without B pictures, one picture per sample or a whole stream at once; picture types against
// ffprobe; the stream values of the sequence header; ResetCodec; null inputs between reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "component_fixture.h"
#include "ffmpeg_fixtures.h"
#include "mpeg2_test_support.h"
#include "qovcom/com_ptr.h"
#include "qovwmv/mpeg2_decoder.h"
#include "test_seed.h"

namespace {

using mpeg2_test::Bytes;
using mpeg2_test::Picture;

// One fixture: a second of ffmpeg's test pattern at 352x288, encoded with the given options.
struct Stream {
  const char* name;
  std::vector<std::string> options;
  const char* rate;
};

const Stream kForwardOnly = {"ipp.m2v", {"-g", "12"}, "25"};
const Stream kWithBFrames = {"ibbp.m2v", {"-g", "12", "-bf", "2"}, "25"};
const Stream kClosedGops = {
    "ibbp_closed.m2v", {"-g", "12", "-bf", "2", "-flags", "+cgop", "-sc_threshold", "1000000000"}, "25"};
const Stream kLowDelay = {"low_delay.m2v", {"-g", "12", "-flags", "+low_delay"}, "25"};
const Stream kWide = {"wide.m2v", {"-aspect", "16:9", "-b:v", "2M", "-maxrate", "2M", "-bufsize", "1M"}, "30000/1001"};
const Stream kFourThree = {"four_three.m2v", {"-aspect", "4:3", "-bf", "1"}, "24"};

constexpr int kWidth = 352;
constexpr int kHeight = 288;

class Mpeg2StreamTest : public ComponentMediaTest {
 protected:
  static std::string Path(const Stream& stream) {
    const std::string path = MediaFile(stream.name);
    if (!std::filesystem::exists(path)) {
      std::vector<std::string> args = {"-f", "lavfi", "-i",
                                       "testsrc=size=352x288:rate=" + std::string(stream.rate) + ":duration=1",
                                       "-c:v", "mpeg2video"};
      args.insert(args.end(), stream.options.begin(), stream.options.end());
      args.insert(args.end(), {"-f", "mpeg2video"});
      EXPECT_TRUE(ffmpeg_fixtures::MakeMedia(args, path));
    }
    return path;
  }

  static std::vector<Bytes> Samples(const Stream& stream) { return mpeg2_test::SplitPictures(mpeg2_test::ReadFile(Path(stream))); }

  // ffmpeg's pictures, in its output order, every one kept.
  static std::vector<Bytes> Reference(const Stream& stream) {
    const std::string path = MediaFile(std::string(stream.name) + ".yuv");
    if (!std::filesystem::exists(path)) {
      EXPECT_TRUE(ffmpeg_fixtures::MakeMedia(
          {"-i", Path(stream), "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "yuv420p"}, path));
    }
    return mpeg2_test::ReadYuvFrames(path, kWidth, kHeight);
  }

  // ffprobe's picture types ('I', 'P', 'B'), in output order.
  static std::string PictureTypes(const Stream& stream) {
    std::string types;
    for (const ffmpeg_fixtures::ProbeRecord& frame :
         ffmpeg_fixtures::Probe(Path(stream), {"-select_streams", "v", "-show_entries", "frame=pict_type"}))
      types += frame.Get("pict_type");
    return types;
  }

  ComPtr<IMpeg2VideoDecoder> StartedDecoder() {
    ComPtr<IMpeg2VideoDecoder> decoder =
        Created<IMpeg2VideoDecoder>(u"QovWMVFile.Mpeg2VideoDecoder", IID_IMpeg2VideoDecoder);
    if (!decoder) return decoder;
    // As the media file engine sets it up.
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    BSTR name = SysAllocString(u"CodecType");
    value.lVal = kMpeg2CodecType;
    EXPECT_EQ(decoder->SetParam(name, value), S_OK);
    SysFreeString(name);
    name = SysAllocString(u"ArrayColorSpace");
    value.lVal = kMpeg2ColorSpaceI420;
    EXPECT_EQ(decoder->SetParam(name, value), S_OK);
    SysFreeString(name);
    EXPECT_EQ(decoder->Start(), S_OK);
    return decoder;
  }

  static void ResetCodec(IMpeg2VideoDecoder* decoder) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BOOL;
    value.boolVal = VARIANT_TRUE;
    BSTR name = SysAllocString(u"ResetCodec");
    EXPECT_EQ(decoder->SetParam(name, value), S_OK);
    SysFreeString(name);
  }
};

// The decoded pictures are ffmpeg's, byte for byte and in order.
void ExpectSamePictures(const std::vector<Picture>& pictures, const std::vector<Bytes>& reference, size_t first = 0) {
  ASSERT_GE(reference.size(), first);
  ASSERT_EQ(pictures.size(), reference.size() - first);
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].width, kWidth);
    EXPECT_EQ(pictures[i].height, kHeight);
    EXPECT_TRUE(pictures[i].i420 == reference[first + i]) << "picture " << first + i;
  }
}

std::string TypeLetters(const std::vector<Picture>& pictures) {
  std::string letters;
  for (const Picture& picture : pictures) letters += picture.type == 1 ? 'I' : picture.type == 2 ? 'P' : picture.type == 3 ? 'B' : '?';
  return letters;
}

TEST_F(Mpeg2StreamTest, PicturesAreFfmpegsOneSampleAtATimeWithTheDrainAtTheEnd) {
  for (const Stream& stream : {kForwardOnly, kWithBFrames, kClosedGops, kLowDelay, kFourThree}) {
    SCOPED_TRACE(stream.name);
    const std::vector<Bytes> reference = Reference(stream);
    ASSERT_EQ(reference.size(), stream.rate == std::string("24") ? 24u : 25u);
    ComPtr<IMpeg2VideoDecoder> decoder = StartedDecoder();
    ASSERT_TRUE(decoder);
    const std::vector<Picture> pictures = mpeg2_test::DecodeAll(decoder.Get(), Samples(stream));
    ExpectSamePictures(pictures, reference);
    // Picture types in display order, as ffprobe reports them.
    EXPECT_EQ(TypeLetters(pictures), PictureTypes(stream));
    LONG count = 0;
    ASSERT_EQ(decoder->GetPictureCount(&count), S_OK);
    EXPECT_EQ(count, static_cast<LONG>(pictures.size()));
  }
}

TEST_F(Mpeg2StreamTest, SamplesOfSeveralPicturesAreSplitAndQueued) {
  // The whole stream in one sample, and in pieces of two or three pictures: the same pictures.
  const std::vector<Bytes> reference = Reference(kWithBFrames);
  const std::vector<Bytes> pictures = Samples(kWithBFrames);
  std::vector<std::vector<Bytes>> groupings;
  groupings.push_back({mpeg2_test::ReadFile(Path(kWithBFrames))});
  std::vector<Bytes> grouped;
  for (size_t i = 0; i < pictures.size(); i += 2 + i % 2) {
    Bytes joined;
    for (size_t j = i; j < std::min(pictures.size(), i + 2 + i % 2); ++j)
      joined.insert(joined.end(), pictures[j].begin(), pictures[j].end());
    grouped.push_back(joined);
  }
  groupings.push_back(grouped);
  for (const std::vector<Bytes>& samples : groupings) {
    SCOPED_TRACE(testing::Message() << samples.size() << " samples");
    ComPtr<IMpeg2VideoDecoder> decoder = StartedDecoder();
    ASSERT_TRUE(decoder);
    ExpectSamePictures(mpeg2_test::DecodeAll(decoder.Get(), samples), reference);
  }
}

TEST_F(Mpeg2StreamTest, NullInputsBetweenSamplesLoseNoPicture) {
  // The engine drains with null inputs (discarding what comes) before each read: the pictures
  // the samples give are still every picture but the one held back for reordering at the end,
  // which the drain at the end gives. A low-delay stream holds nothing back.
  for (const Stream& stream : {kForwardOnly, kWithBFrames, kLowDelay}) {
    SCOPED_TRACE(stream.name);
    const std::vector<Bytes> reference = Reference(stream);
    ComPtr<IMpeg2VideoDecoder> decoder = StartedDecoder();
    ASSERT_TRUE(decoder);
    std::vector<Picture> fromSamples;
    Picture picture;
    Picture drained;
    for (const Bytes& sample : Samples(stream)) {
      for (int guard = 0; guard < 4 && mpeg2_test::Decode(decoder.Get(), nullptr, &drained); ++guard) {
      }
      if (mpeg2_test::Decode(decoder.Get(), &sample, &picture)) fromSamples.push_back(picture);
    }
    const bool lowDelay = stream.name == kLowDelay.name;
    const size_t heldBack = lowDelay ? 0 : 1;
    ExpectSamePictures(fromSamples, std::vector<Bytes>(reference.begin(), reference.end() - heldBack));
    if (!lowDelay) {
      ASSERT_TRUE(mpeg2_test::Decode(decoder.Get(), nullptr, &drained));
      EXPECT_TRUE(drained.i420 == reference.back());
    }
    // Repeated, a null input ends with no picture.
    EXPECT_FALSE(mpeg2_test::Decode(decoder.Get(), nullptr, &drained));
    EXPECT_FALSE(mpeg2_test::Decode(decoder.Get(), nullptr, &drained));
  }
}

TEST_F(Mpeg2StreamTest, SequenceHeaderGivesSizeAspectRateAndBitrate) {
  struct Case {
    Stream stream;
    LONG aspectX, aspectY;
    double rate;
    LONG kbits;
  };
  const Case cases[] = {
      // Square pixels: the picture's own proportions. ffmpeg marks the bit rate unknown when it
      // sets no maximum.
      {kForwardOnly, kWidth, kHeight, 25.0, 0},
      {kWide, 16, 9, 30000.0 / 1001.0, 2000},
      {kFourThree, 4, 3, 24.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream.name);
    ComPtr<IMpeg2VideoDecoder> decoder = StartedDecoder();
    ASSERT_TRUE(decoder);
    const std::vector<Bytes> samples = Samples(c.stream);
    Picture picture;
    mpeg2_test::Decode(decoder.Get(), &samples.front(), &picture);
    const char16_t* names[] = {u"AspectX", u"AspectY"};
    const LONG expected[] = {c.aspectX, c.aspectY};
    for (int i = 0; i < 2; ++i) {
      VARIANT value;
      BSTR name = SysAllocString(names[i]);
      ASSERT_EQ(decoder->GetParam(name, &value), S_OK);
      SysFreeString(name);
      EXPECT_EQ(value.vt, VT_I4);
      EXPECT_EQ(value.lVal, expected[i]);
    }
    double rate = 0;
    ASSERT_EQ(decoder->GetFrameRate(&rate), S_OK);
    EXPECT_DOUBLE_EQ(rate, c.rate);
    LONG value = -1;
    ASSERT_EQ(decoder->GetBitrate(&value), S_OK);
    EXPECT_EQ(value, c.kbits);
    ASSERT_EQ(decoder->GetWidth(&value), S_OK);
    EXPECT_EQ(value, kWidth);
    ASSERT_EQ(decoder->GetHeight(&value), S_OK);
    EXPECT_EQ(value, kHeight);
    // Main profile at main level, progressive: what ffmpeg writes for this size.
    ASSERT_EQ(decoder->GetProfile(&value), S_OK);
    EXPECT_EQ(value, 4);
    ASSERT_EQ(decoder->GetLevel(&value), S_OK);
    EXPECT_EQ(value, 8);
    VARIANT_BOOL progressive = VARIANT_FALSE;
    ASSERT_EQ(decoder->GetProgressive(&progressive), S_OK);
    EXPECT_EQ(progressive, VARIANT_TRUE);
  }
}

TEST_F(Mpeg2StreamTest, ResetCodecForgetsPicturesInFlightAndDecodingStartsAgain) {
  for (const Stream& stream : {kForwardOnly, kWithBFrames, kClosedGops}) {
    SCOPED_TRACE(stream.name);
    const std::vector<Bytes> reference = Reference(stream);
    const std::vector<Bytes> samples = Samples(stream);
    ComPtr<IMpeg2VideoDecoder> decoder = StartedDecoder();
    ASSERT_TRUE(decoder);
    Picture picture;
    for (size_t i = 0; i < 5; ++i) mpeg2_test::Decode(decoder.Get(), &samples[i], &picture);
    ResetCodec(decoder.Get());
    LONG value = -1;
    ASSERT_EQ(decoder->GetPictureType(&value), S_OK);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(decoder->GetPictureCount(&value), S_OK);
    EXPECT_EQ(value, 0);
    // Nothing is held any more, not even a picture held back for reordering.
    EXPECT_FALSE(mpeg2_test::Decode(decoder.Get(), nullptr, &picture));
    // From the start again: the whole stream.
    ExpectSamePictures(mpeg2_test::DecodeAll(decoder.Get(), samples), reference);

    // From the second group's sequence header, as a seek does: a picture of type 1 first, then
    // ffmpeg's pictures from that one on (open groups lose the B pictures before it).
    ResetCodec(decoder.Get());
    size_t second = 1;
    while (second < samples.size() && !(samples[second][3] == 0xB3)) ++second;
    ASSERT_LT(second, samples.size());
    const std::vector<Picture> pictures =
        mpeg2_test::DecodeAll(decoder.Get(), std::vector<Bytes>(samples.begin() + second, samples.end()));
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.front().type, kMpeg2PictureIntra);
    const std::string types = PictureTypes(stream);
    const size_t intra = types.find('I', 1);
    ASSERT_NE(intra, std::string::npos);
    ExpectSamePictures(pictures, reference, intra);
  }
}

TEST_F(Mpeg2StreamTest, StopEndsDecodingAndStartBeginsAfresh) {
  const std::vector<Bytes> samples = Samples(kWithBFrames);
  ComPtr<IMpeg2VideoDecoder> decoder = StartedDecoder();
  ASSERT_TRUE(decoder);
  Picture picture;
  for (size_t i = 0; i < 7; ++i) mpeg2_test::Decode(decoder.Get(), &samples[i], &picture);
  ASSERT_EQ(decoder->Stop(), S_OK);
  SAFEARRAY* output = nullptr;
  EXPECT_EQ(decoder->Decode(nullptr, &output), E_UNEXPECTED);
  // The stream values stay known after Stop.
  LONG width = 0;
  ASSERT_EQ(decoder->GetWidth(&width), S_OK);
  EXPECT_EQ(width, kWidth);
  ASSERT_EQ(decoder->Start(), S_OK);
  ExpectSamePictures(mpeg2_test::DecodeAll(decoder.Get(), samples), Reference(kWithBFrames));
}

TEST_F(Mpeg2StreamTest, DamagedSamplesAreDecodedAsWellAsTheyCanBe) {
  // Cut pictures, random bytes and a truncated sequence header: every call succeeds, nothing
  // is read out of bounds (the sanitizer build checks), and a good stream after a ResetCodec
  // decodes exactly.
  std::mt19937 random(TestSeed());
  const std::vector<Bytes> samples = Samples(kWithBFrames);
  ComPtr<IMpeg2VideoDecoder> decoder = StartedDecoder();
  ASSERT_TRUE(decoder);
  Picture picture;
  std::vector<Bytes> damaged;
  for (size_t i = 0; i < samples.size(); ++i) {
    Bytes sample = samples[i];
    sample.resize(sample.size() * (1 + random() % 9) / 10);
    for (int flips = 0; flips < 20 && !sample.empty(); ++flips) sample[random() % sample.size()] ^= 1 << (random() % 8);
    damaged.push_back(sample);
  }
  damaged.push_back({0, 0, 1, 0xB3, 0x16});
  Bytes noise(5000);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
  damaged.push_back(noise);
  for (const Bytes& sample : damaged) mpeg2_test::Decode(decoder.Get(), &sample, &picture);
  while (mpeg2_test::Decode(decoder.Get(), nullptr, &picture)) {
  }
  ResetCodec(decoder.Get());
  ExpectSamePictures(mpeg2_test::DecodeAll(decoder.Get(), samples), Reference(kWithBFrames));
}

}  // namespace
