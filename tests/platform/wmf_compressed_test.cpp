// Compressed reading (SetReadStreamSamples TRUE) against ffprobe and ffmpeg's stream copy: each
// sample is one media object as stored, with ffprobe's packet time, size and key flag, and the
// samples of a stream put together equal `ffmpeg -c copy -f data`. Also the output types of the
// streams the reader hands on compressed: MPEG-2 video and MPEG-1 audio.
#include <gtest/gtest.h>

#include "wmf_mpeg2_format.h"
#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

long long ProbeTimeMs(const ffmpeg_fixtures::ProbeRecord& packet) {
  // ffprobe's MPEG-2 parser leaves pictures after the first without a presentation time.
  return packet.Has("pts") ? packet.Int("pts") : packet.Int("dts");
}

std::string StreamCopy(const std::string& path, int streamIndex) {
  std::string out;
  ffmpeg_fixtures::Run({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:" + std::to_string(streamIndex),
                        "-c", "copy", "-f", "data", "pipe:1"},
                       &out);
  return out;
}

// The profile announces the stream of output under type.
void ExpectStreamTypeOfOutput(ComPtr<IWMSyncReader>& reader, int output, const GUID& type) {
  ComPtr<IWMProfile> profile;
  ASSERT_EQ(reader.As(IID_IWMProfile, &profile), S_OK);
  ComPtr<IWMStreamConfig> config;
  ASSERT_EQ(profile->GetStream(static_cast<DWORD>(output), config.ReleaseAndGetAddressOf()), S_OK);
  GUID streamType{};
  EXPECT_EQ(config->GetStreamType(&streamType), S_OK);
  EXPECT_EQ(streamType, type);
}

class WmfCompressedVsFfprobe : public testing::TestWithParam<std::string> {};

TEST_P(WmfCompressedVsFfprobe, SamplesAreTheStoredObjects) {
  const std::string path = Fixture(GetParam());
  ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << GetParam();
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  for (int output = 0; output < StreamCount(reader.Get()); ++output) {
    SCOPED_TRACE("output " + std::to_string(output));
    const WORD stream = StreamOfOutput(reader.Get(), output);
    ASSERT_EQ(reader->SetReadStreamSamples(stream, TRUE), S_OK);
    SelectOnly(reader.Get(), stream);
    ASSERT_EQ(reader->SetRange(0, 0), S_OK);
    const std::vector<Sample> samples = ReadAll(reader.Get(), stream);
    const auto packets = ProbeOf(path, "packet", output);
    ASSERT_EQ(samples.size(), packets.size());
    std::string joined;
    bool video = packets[0].Get("codec_type") == "video";
    for (size_t i = 0; i < samples.size(); ++i) {
      SCOPED_TRACE("sample " + std::to_string(i));
      EXPECT_EQ(static_cast<long long>(samples[i].bytes.size()), packets[i].Int("size"));
      EXPECT_EQ(static_cast<long long>(samples[i].time / 10000), ProbeTimeMs(packets[i]));
      // Every audio sample is a clean point; pictures are when they are key frames.
      const bool key = !video || packets[i].Get("flags").rfind('K', 0) == 0;
      EXPECT_EQ((samples[i].flags & WM_SF_CLEANPOINT) != 0, key);
      if (i + 1 < samples.size()) {
        EXPECT_EQ(samples[i].duration, samples[i + 1].time - samples[i].time);
      }
      joined.append(samples[i].bytes.begin(), samples[i].bytes.end());
    }
    EXPECT_EQ(samples.back().duration, samples[samples.size() - 2].duration);
    EXPECT_TRUE(joined == StreamCopy(path, output));
    SelectOnly(reader.Get(), 0);  // nothing selected for the next stream's turn
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WmfCompressedVsFfprobe,
                         testing::Values("mpeg2_mp2", "mpeg2_bframes", "mp3", "mp3_stereo", "wmv2_wmav2", "pcm"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(WmfCompressed, Mpeg2VideoIsAnnouncedWithItsSequenceHeader) {
  const std::string path = Fixture("mpeg2_mp2");
  ASSERT_FALSE(path.empty());
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const int output = OutputOfType(reader.Get(), WMMEDIATYPE_Video);
  ASSERT_GE(output, 0);
  MediaType type = OutputType(reader.Get(), static_cast<DWORD>(output));
  EXPECT_EQ(type->subtype, MEDIASUBTYPE_MPEG2_VIDEO);
  ASSERT_EQ(type->formattype, FORMAT_MPEG2Video);
  ASSERT_GE(type->cbFormat, sizeof(MPEG2VIDEOINFO));
  const MPEG2VIDEOINFO& info = type.Format<MPEG2VIDEOINFO>();
  EXPECT_EQ(info.hdr.bmiHeader.biWidth, 320);
  EXPECT_EQ(info.hdr.bmiHeader.biHeight, 240);
  EXPECT_EQ(info.hdr.AvgTimePerFrame, 400000);  // 25 frames/s, from the sequence header
  EXPECT_EQ(info.hdr.dwPictAspectRatioX * 3, info.hdr.dwPictAspectRatioY * 4);
  EXPECT_EQ(info.dwProfile, 2u);  // Main
  EXPECT_EQ(info.dwLevel, 2u);    // Main
  // The sequence header with its extension, as the stream begins with it.
  ASSERT_GE(info.cbSequenceHeader, 12u);
  EXPECT_EQ(type->cbFormat, offsetof(MPEG2VIDEOINFO, dwSequenceHeader) + info.cbSequenceHeader);
  const std::string stream = StreamCopy(path, output);
  const auto* header = reinterpret_cast<const char*>(info.dwSequenceHeader);
  ASSERT_GE(stream.size(), info.cbSequenceHeader);
  EXPECT_EQ(std::string(header, info.cbSequenceHeader), stream.substr(0, info.cbSequenceHeader));
  EXPECT_EQ(stream.substr(info.cbSequenceHeader, 4), std::string("\0\0\1\xB8", 4));  // the group of pictures

  // The reader does not decode it: only compressed samples are delivered.
  const WORD number = StreamOfOutput(reader.Get(), output);
  Sample sample;
  EXPECT_EQ(NextSample(reader.Get(), number, sample), NS_E_INVALID_OUTPUT_FORMAT);
  ASSERT_NO_FATAL_FAILURE(ExpectStreamTypeOfOutput(reader, output, WMMEDIATYPE_Video));
}

TEST(WmfCompressed, Mpeg1AudioIsAnnouncedUnderItsOwnStreamType) {
  struct Case {
    const char* fixture;
    WORD tag;
    GUID subtype;
  };
  for (const Case& c : {Case{"mpeg2_mp2", WAVE_FORMAT_MPEG, MEDIASUBTYPE_MPEG1AudioPayload},
                        Case{"mp3_stereo", WAVE_FORMAT_MPEGLAYER3, WMMEDIASUBTYPE_MP3}}) {
    SCOPED_TRACE(c.fixture);
    const std::string path = Fixture(c.fixture);
    ASSERT_FALSE(path.empty());
    ComPtr<IWMSyncReader> reader = OpenReader(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(OutputOfType(reader.Get(), WMMEDIATYPE_Audio), -1);
    const int output = OutputOfType(reader.Get(), QOVMEDIATYPE_Mpeg1Audio);
    ASSERT_GE(output, 0);
    MediaType type = OutputType(reader.Get(), static_cast<DWORD>(output));
    EXPECT_EQ(type->subtype, c.subtype);
    ASSERT_EQ(type->formattype, WMFORMAT_WaveFormatEx);
    const WAVEFORMATEX& wave = type.Format<WAVEFORMATEX>();
    EXPECT_EQ(wave.wFormatTag, c.tag);
    EXPECT_EQ(type->cbFormat, sizeof(WAVEFORMATEX) + wave.cbSize);
    for (const auto& r : ffmpeg_fixtures::ProbeStreams(path)) {
      if (r.section != "stream" || r.Int("index") != output) continue;
      EXPECT_EQ(wave.nSamplesPerSec, r.Int("sample_rate"));
      EXPECT_EQ(wave.nChannels, r.Int("channels"));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectStreamTypeOfOutput(reader, output, QOVMEDIATYPE_Mpeg1Audio));
  }
}

// Sequence headers made by hand: the frame rate with its extension, the aspect codes, a header
// without extension, and what is not a sequence header.
class Bits {
 public:
  Bits& Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() |= static_cast<uint8_t>(((value >> i) & 1) << (7 - used_ % 8));
      ++used_;
    }
    return *this;
  }
  Bits& Code(uint8_t code) { return Put(0x000001, 24).Put(code, 8); }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t used_ = 0;
};

std::vector<uint8_t> SequenceHeader(uint32_t aspect, uint32_t rate, bool extension, uint32_t n, uint32_t d) {
  Bits b;
  b.Code(0xB3).Put(720, 12).Put(576, 12).Put(aspect, 4).Put(rate, 4).Put(0x3FFFF, 18).Put(1, 1).Put(0, 10);
  b.Put(0, 1).Put(0, 1).Put(0, 1);  // not constrained, no matrices: 8 bytes in all
  if (extension)
    b.Code(0xB5).Put(1, 4).Put(0x48, 8).Put(1, 1).Put(1, 2).Put(0, 2).Put(0, 2).Put(0, 12).Put(1, 1).Put(0, 8).Put(0, 1)
        .Put(n, 2).Put(d, 5);  // 6 bytes
  return b.Code(0xB8).Put(0, 32).bytes();  // a group of pictures follows
}

TEST(WmfMpeg2SequenceHeader, FactsFromHandMadeHeaders) {
  struct Case {
    uint32_t aspect, rate;
    bool extension;
    uint32_t n, d;
    uint32_t aspectX, aspectY, rateNumerator, rateDenominator, profile, level;
  };
  const Case cases[] = {
      {3, 3, true, 0, 0, 16, 9, 25, 1, 2, 2},              // 16:9, 25 frames/s, Main profile at Main level
      {2, 4, true, 0, 0, 4, 3, 30000, 1001, 2, 2},         // 4:3, 29.97
      {1, 5, true, 1, 1, 720, 576, 60, 2, 2, 2},           // square pixels, 30 × 2/2
      {4, 1, false, 0, 0, 221, 100, 24000, 1001, 0, 0},    // no extension: no profile or level
      {0, 0, false, 0, 0, 0, 0, 0, 1, 0, 0},               // forbidden codes: nothing known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("aspect " + std::to_string(c.aspect) + " rate " + std::to_string(c.rate));
    std::vector<uint8_t> stream = {0xFF, 0x00, 0x00};  // a prefix that is no start code
    const std::vector<uint8_t> header = SequenceHeader(c.aspect, c.rate, c.extension, c.n, c.d);
    stream.insert(stream.end(), header.begin(), header.end());
    const std::vector<uint8_t> found = wmf::FindSequenceHeader(stream);
    ASSERT_EQ(found.size(), header.size() - 8);  // up to the group of pictures
    EXPECT_TRUE(std::equal(found.begin(), found.end(), header.begin()));
    const auto facts = wmf::ParseSequenceHeader(found);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->width, 720u);
    EXPECT_EQ(facts->height, 576u);
    EXPECT_EQ(facts->aspectX, c.aspectX);
    EXPECT_EQ(facts->aspectY, c.aspectY);
    EXPECT_EQ(facts->frameRateNumerator, c.rateNumerator);
    EXPECT_EQ(facts->frameRateDenominator, c.rateDenominator);
    EXPECT_EQ(facts->profile, c.profile);
    EXPECT_EQ(facts->level, c.level);
  }
  const std::vector<uint8_t> header = SequenceHeader(3, 3, true, 0, 0);
  EXPECT_TRUE(wmf::FindSequenceHeader(std::vector<uint8_t>(header.begin() + 1, header.end())).empty());
  EXPECT_TRUE(wmf::FindSequenceHeader(std::vector<uint8_t>{0, 0, 1}).empty());
  EXPECT_FALSE(wmf::ParseSequenceHeader(std::vector<uint8_t>(header.begin(), header.begin() + 11)).has_value());
}

}  // namespace
