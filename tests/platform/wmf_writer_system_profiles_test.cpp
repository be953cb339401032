// Every profile of the system profile list given to the writer through the profile manager:
// each writes a short file from pictures and sound of its own sizes and rates, and ffprobe and
// GStreamer both read it with the profile's streams, codecs and sizes.
#include <pugixml.hpp>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "wmf_writer_feed.h"

#ifndef QOV_SYSTEM_PROFILES
#error "QOV_SYSTEM_PROFILES must name the built system profile file"
#endif

namespace {

using namespace writer_test;

// What a profile's document says of one stream.
struct DocumentStream {
  // Chooses which fields count: width and height are filled for video, rate and channels for
  // sound, and the other pair stays 0.
  bool video = false;
  std::string codec;  // ffprobe's name
  int width = 0, height = 0;
  int rate = 0, channels = 0;
};

// One parameter of the suite. The text is what the profile manager loads, and the streams keep
// document order because the test matches them by position with the writer's inputs and ffprobe's
// streams.
struct SystemProfile {
  int index = 0;
  std::string name;
  std::string text;
  std::vector<DocumentStream> streams;
};
// GoogleTest finds this overload by argument lookup and prints the profile's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const SystemProfile& p, std::ostream* os) { *os << p.name; }

// Supplies the suite's parameters outside any test body, so it reports no failure itself: a file
// that cannot be opened or parsed gives an empty list.
std::vector<SystemProfile> SystemProfiles() {
  std::ifstream in(QOV_SYSTEM_PROFILES, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  pugi::xml_document document;
  std::vector<SystemProfile> profiles;
  if (!document.load_buffer(bytes.data(), bytes.size())) return profiles;
  for (pugi::xml_node element : document.child("PRX").children("profile")) {
    SystemProfile profile;
    profile.index = static_cast<int>(profiles.size());
    profile.name = element.attribute("name").value();
    std::ostringstream text;
    // Serialises this one profile element without the enclosing PRX element, since the manager is
    // given one profile at a time.
    element.print(text, "", pugi::format_raw);
    profile.text = text.str();
    for (pugi::xml_node stream : element.children("streamconfig")) {
      pugi::xml_node type = stream.child("wmmediatype");
      DocumentStream s;
      // pugixml returns empty handles for missing nodes and 0 or "" for missing attributes, so the
      // chained lookups need no checks.
      if (pugi::xml_node info = type.child("videoinfoheader")) {
        s.video = true;
        // Only the first group of the subtype is compared, and case matters; every other video
        // subtype is expected to be wmv2.
        s.codec = std::string(type.attribute("subtype").value()).rfind("{31564D57", 0) == 0 ? "wmv1" : "wmv2";
        // The right and bottom edges equal the width and height only for a rectangle that starts
        // at 0, 0.
        s.width = info.child("rctarget").attribute("right").as_int();
        s.height = info.child("rctarget").attribute("bottom").as_int();
      } else {
        pugi::xml_node wave = type.child("waveformatex");
        s.codec = "wmav2";
        s.rate = wave.attribute("nSamplesPerSec").as_int();
        s.channels = wave.attribute("nChannels").as_int();
      }
      profile.streams.push_back(s);
    }
    profiles.push_back(std::move(profile));
  }
  return profiles;
}

class SystemProfileWriteTest : public ::testing::TestWithParam<SystemProfile> {};

TEST_P(SystemProfileWriteTest, WritesAFileBothReadersAccept) {
  const SystemProfile& p = GetParam();
  if (!ffmpeg_fixtures::HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  ffmpeg_fixtures::TempDir dir;
  const std::string path = dir.File("system.wmv");
  ComPtr<IWMProfileManager> manager = profile_test::NewManager();
  ComPtr<IWMProfile> profile;
  ASSERT_EQ(profile_test::Load(manager.Get(), p.text, &profile), S_OK);
  ComPtr<IWMWriter> writer;
  ASSERT_EQ(WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(writer->SetProfile(profile.Get()), S_OK);
  const std::vector<InputFormat> inputs = InputFormats(writer.Get());
  // Fatal on mismatch, because the loop below indexes inputs and p.streams with one counter.
  ASSERT_EQ(inputs.size(), p.streams.size());
  ASSERT_EQ(Begin(writer.Get(), path), S_OK);
  // Half a second: enough for several packets and key frames, short enough for the whole list.
  const std::vector<int> written = WriteFromInputTypes(writer.Get(), inputs, 0.5);

  const std::vector<ffmpeg_fixtures::ProbeRecord> streams = ffmpeg_fixtures::ProbeStreams(path);
  ASSERT_EQ(streams.size(), p.streams.size());
  int videos = 0, sounds = 0;
  for (size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE("stream " + std::to_string(i));
    const DocumentStream& expected = p.streams[i];
    EXPECT_EQ(streams[i].Get("codec_name"), expected.codec);
    EXPECT_EQ(inputs[i].video, expected.video);
    if (expected.video) {
      ++videos;
      EXPECT_EQ(streams[i].Int("width"), expected.width);
      EXPECT_EQ(streams[i].Int("height"), expected.height);
      // Each picture written must come back as exactly one packet, so a dropped or split picture
      // shows here. Sound has no such count checked.
      EXPECT_EQ(wmf_test::ProbeOf(path, "packet", static_cast<int>(i)).size(), static_cast<size_t>(written[i]));
    } else {
      ++sounds;
      EXPECT_EQ(streams[i].Int("sample_rate"), expected.rate);
      EXPECT_EQ(streams[i].Int("channels"), expected.channels);
    }
  }

  // Skipping this late keeps the ffprobe checks above in force on machines without GStreamer.
  if (!HaveGStreamer()) GTEST_SKIP() << "GStreamer is not installed";
  const std::string report = Discover(path);
  EXPECT_EQ(Count(report, "video #"), videos) << report;
  EXPECT_EQ(Count(report, "audio #"), sounds) << report;
  // One whole decode: the pictures when there are any, else the sound.
  const std::string decoded = dir.File("decoded.raw");
  if (videos) {
    const size_t first = static_cast<size_t>(std::find_if(inputs.begin(), inputs.end(), [](const InputFormat& in) { return in.video; }) -
                                             inputs.begin());
    ASSERT_TRUE(GstDecode(path, "video_0", "video/x-raw,format=I420", decoded));
    const size_t w = static_cast<size_t>(inputs[first].width), h = static_cast<size_t>(inputs[first].height);
    // I420 rows are padded to 4 bytes in GStreamer's layout.
    const size_t luma = (w + 3) / 4 * 4 * h, chroma = ((w + 1) / 2 + 3) / 4 * 4 * ((h + 1) / 2);
    EXPECT_EQ(ReadBytes(decoded).size(), (luma + 2 * chroma) * static_cast<size_t>(written[first]));
  } else {
    ASSERT_TRUE(GstDecode(path, "audio_0", "audio/x-raw,format=S16LE", decoded));
    EXPECT_GT(ReadBytes(decoded).size(), 0u);
  }
}

std::string ProfileTestName(const ::testing::TestParamInfo<SystemProfile>& info) {
  // GoogleTest names must be unique and hold only letters, digits and underscores. The index
  // separates profiles whose names shrink to the same text: index 3 with "Video (56K)" gives
  // "3_Video56K".
  std::string name = std::to_string(info.param.index) + "_";
  for (char c : info.param.name)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryListedProfile, SystemProfileWriteTest, ::testing::ValuesIn(SystemProfiles()),
                         ProfileTestName);

}  // namespace
