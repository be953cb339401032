// The parsed header of ffmpeg-made files against what ffprobe reads from the same files:
// streams, formats, codec list, durations, flags and descriptive attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "asf_file.h"
#include "asf_fixtures.h"
#include "ffmpeg_fixtures.h"

namespace {

using ffmpeg_fixtures::ProbeRecord;

// Turns UTF-16 header strings into UTF-8, so that they compare with the byte strings ffprobe
// prints. Each code unit is encoded by itself, which fits characters up to U+FFFF that need no
// surrogate pair. An empty string gives an empty string.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes hold the upper five and the lower six bits. U+00FC, the last letter of the
      // metadata fixture's title, gives 0xC0 | 3 = 0xC3 and 0x80 | 0x3C = 0xBC.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes hold four, six and six bits: U+20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The parameter is a fixture name. The file behind it is made when the first test asks for its
// path, and later tests reuse it.
class AsfHeaderVsProbe : public testing::TestWithParam<std::string> {};

// Pairs our streams with ffprobe's by position, so both must list them in the same order.
TEST_P(AsfHeaderVsProbe, StreamsCodecsAndDurationMatchFfprobe) {
  const std::string path = asf_fixtures::Path(GetParam());
  ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << GetParam();
  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk) << file.errorDetail();
  const asf::Header& header = file.header();

  std::vector<ProbeRecord> streams = ffmpeg_fixtures::ProbeStreams(path);
  // Both counts are asserted, not just expected, because the loop indexes our streams and codecs
  // with ffprobe's count.
  ASSERT_EQ(header.streams.size(), streams.size());
  ASSERT_EQ(header.codecs.size(), streams.size());  // ffmpeg writes one codec entry per stream
  for (size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE("stream " + std::to_string(i));
    const asf::Stream& ours = header.streams[i];
    const ProbeRecord& probe = streams[i];
    // ASF stream numbers start at 1, ffprobe's indexes at 0.
    EXPECT_EQ(ours.number, i + 1);
    const long long tag = probe.Int("codec_tag");
    const asf::CodecEntry& codec = header.codecs[i];
    const std::string codecName = probe.Get("codec_name");
    // Only wmav2 is expected under a longer product name. For the other fixtures' codecs the entry
    // holds the same short name that ffprobe prints.
    EXPECT_EQ(Narrow(codec.name), codecName == "wmav2" ? "Windows Media Audio V8" : codecName);
    if (probe.Get("codec_type") == "video") {
      ASSERT_EQ(ours.type, asf::StreamType::kVideo);
      // Asserted because the lines below dereference the optional.
      ASSERT_TRUE(ours.video.has_value());
      // ffprobe's one codec_tag field matches the bitmap compression of a video stream and the
      // wave format tag of an audio stream.
      EXPECT_EQ(ours.video->bitmap.compression, static_cast<uint32_t>(tag));
      EXPECT_EQ(ours.video->bitmap.width, probe.Int("width"));
      EXPECT_EQ(ours.video->bitmap.height, probe.Int("height"));
      EXPECT_EQ(ours.video->encodedWidth, probe.Int("width"));
      // For MPEG-2 ffprobe reports the sequence header its parser found in the pictures; the
      // file's format has no extra bytes.
      if (codecName != "mpeg2video") {
        EXPECT_EQ(ours.video->bitmap.extra.size(), static_cast<size_t>(probe.Int("extradata_size", 0)));
      }
      EXPECT_EQ(codec.type, static_cast<uint16_t>(asf::CodecType::kVideo));
    } else {
      ASSERT_EQ(probe.Get("codec_type"), "audio");
      ASSERT_EQ(ours.type, asf::StreamType::kAudio);
      ASSERT_TRUE(ours.audio.has_value());
      EXPECT_EQ(ours.audio->formatTag, tag);
      EXPECT_EQ(ours.audio->samplesPerSec, probe.Int("sample_rate"));
      EXPECT_EQ(ours.audio->channels, probe.Int("channels"));
      EXPECT_EQ(ours.audio->extra.size(), static_cast<size_t>(probe.Int("extradata_size", 0)));
      EXPECT_EQ(codec.type, static_cast<uint16_t>(asf::CodecType::kAudio));
      ASSERT_TRUE(ours.spread.has_value());  // ffmpeg always writes audio spread with a span of 1
      EXPECT_EQ(ours.spread->span, 1);
    }
    // Files written to a pipe carry no duration, so the comparison is made only where ffprobe has
    // one. Ours counts units of 100 ns: 2 s is 20,000,000, and dividing by 1e7 gives seconds. The
    // tolerance is 1.5 ms.
    if (probe.Has("duration")) {
      EXPECT_NEAR(static_cast<double>(header.file.DurationWithoutPreroll()) / 1e7, probe.Double("duration"), 0.0015);
    }
  }
  // These last checks run for each fixture, the pipe ones included: such a file is flagged
  // seekable as well as broadcast.
  EXPECT_EQ(header.file.prerollMs, 3100u);
  EXPECT_TRUE(header.file.seekable());
  // Equal minimum and maximum mean packets of one fixed size, and the layout must have taken over
  // that size.
  EXPECT_EQ(header.file.minPacketSize, header.file.maxPacketSize);
  EXPECT_EQ(file.layout().packetSize, header.file.minPacketSize);
}

// The fixture name becomes the test name's suffix, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Fixtures, AsfHeaderVsProbe, testing::ValuesIn(asf_fixtures::Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// ffmpeg cannot go back in a pipe to fill in the sizes and counts, so they stay zero, and no index
// is found.
TEST(AsfHeader, FileWrittenToAPipeIsBroadcastWithoutSizes) {
  const std::string path = asf_fixtures::Path("pipe");
  ASSERT_FALSE(path.empty());
  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk) << file.errorDetail();
  const asf::FileProperties& fp = file.header().file;
  EXPECT_TRUE(fp.broadcast());
  EXPECT_EQ(fp.fileSize, 0u);
  EXPECT_EQ(fp.dataPacketsCount, 0u);
  EXPECT_FALSE(file.layout().endKnown);
  EXPECT_EQ(file.IndexFor(1), nullptr);
  EXPECT_FALSE(ffmpeg_fixtures::ProbeFormat(path).Has("duration"));
}

TEST(AsfHeader, SeekableFileHasSizesAndAnIndexForItsVideo) {
  const std::string path = asf_fixtures::Path("wmv2_wmav2");
  ASSERT_FALSE(path.empty());
  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk) << file.errorDetail();
  const asf::FileProperties& fp = file.header().file;
  EXPECT_FALSE(fp.broadcast());
  EXPECT_EQ(fp.fileSize, static_cast<uint64_t>(ffmpeg_fixtures::ProbeFormat(path).Int("size")));
  EXPECT_GT(fp.dataPacketsCount, 0u);
  EXPECT_EQ(file.layout().totalPackets, fp.dataPacketsCount);
  // The data region must be exactly the packets: their count times the fixed packet size, with
  // nothing between or after them.
  EXPECT_EQ(file.layout().end - file.layout().firstPacketOffset, fp.dataPacketsCount * fp.minPacketSize);
  ASSERT_NE(file.IndexFor(1), nullptr);  // the video stream
  EXPECT_EQ(file.IndexFor(2), nullptr);  // the audio stream has none
  // Counted in units of 100 ns, so there is one index entry per second.
  EXPECT_EQ(file.IndexFor(1)->entryTimeInterval, 10000000u);
}

TEST(AsfHeader, DescriptionsAttributesAndLanguagesAreTyped) {
  const std::string path = asf_fixtures::Path("metadata");
  ASSERT_FALSE(path.empty());
  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk) << file.errorDetail();
  const asf::Header& header = file.header();
  ProbeRecord format = ffmpeg_fixtures::ProbeFormat(path);

  ASSERT_TRUE(header.content.has_value());
  EXPECT_EQ(Narrow(header.content->title), format.Get("tag:title"));
  // The literal checks the text without relying on ffprobe's reading of it.
  EXPECT_EQ(Narrow(header.content->title), "Test title \xC3\xBC");
  EXPECT_EQ(Narrow(header.content->author), "Some author");
  EXPECT_EQ(Narrow(header.content->copyright), format.Get("tag:copyright"));
  EXPECT_EQ(Narrow(header.content->rating), format.Get("tag:rating"));

  // The extended content description holds every tag as a string attribute of the file.
  const asf::Attribute* custom = header.FindAttribute(u"Custom");
  ASSERT_NE(custom, nullptr);
  // std::get throws when the variant holds another type, so the type is asserted first.
  ASSERT_EQ(custom->type(), asf::AttributeType::kString);
  EXPECT_EQ(Narrow(std::get<std::u16string>(custom->value)), format.Get("tag:Custom"));
  const asf::Attribute* encoder = header.FindAttribute(u"WM/EncodingSettings");
  ASSERT_NE(encoder, nullptr);
  EXPECT_EQ(Narrow(std::get<std::u16string>(encoder->value)), format.Get("tag:encoder"));

  // The metadata object in the header extension: DWORD attributes of the video stream.
  const asf::Attribute* aspect = header.FindAttribute(u"AspectRatioX", 1);
  // The second argument of the lookup is the stream number, here the video stream. The lookups
  // above leave it out for attributes of the whole file.
  ASSERT_NE(aspect, nullptr);
  ASSERT_EQ(aspect->type(), asf::AttributeType::kDword);
  EXPECT_EQ(std::get<uint32_t>(aspect->value), 1u);

  // Languages and the extended stream properties that point into them.
  std::vector<ProbeRecord> streams = ffmpeg_fixtures::ProbeStreams(path);
  // The loop below runs to a fixed 2, so both lists must have exactly that length.
  ASSERT_EQ(header.streams.size(), 2u);
  ASSERT_EQ(streams.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const asf::Stream& stream = header.streams[i];
    ASSERT_TRUE(stream.extended.has_value());
    EXPECT_EQ(stream.extended->streamNumber, stream.number);
    // The index is used as a subscript below, so it must be in range before the name is read.
    ASSERT_LT(stream.extended->languageIndex, header.languages.size());
    // ffmpeg stores the two-letter form of the three-letter language tag it was given.
    const char* expected = i == 0 ? "fr" : "en";
    // The fixture tags its video stream \"fre\" and its audio stream \"eng\", and video comes
    // first.
    EXPECT_EQ(streams[i].Get("tag:language"), i == 0 ? "fre" : "eng");
    EXPECT_EQ(Narrow(header.languages[stream.extended->languageIndex]), expected);
  }
}

}  // namespace
