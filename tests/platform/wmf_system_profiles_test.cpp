// The system profile list file made at build time: its frame, the variety of its profiles,
// and every profile loading through the profile manager back to the very text in the file.
#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "qovcom/win32.h"
#include "wmf_profile_support.h"

#ifndef QOV_SYSTEM_PROFILES
#error "QOV_SYSTEM_PROFILES must name the built system profile file"
#endif

namespace {

// Binary mode keeps each CR LF pair as stored, which the line-end checks rely on. A file that
// cannot be opened comes back as an empty string, not as an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Drops a CR only where an LF follows, so "a\r\nb" becomes "a\nb" while a lone CR stays and would
// still show up as a difference.
std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
  return out;
}

TEST(SystemProfiles, TheFileSitsInTheWindowsDirectoryOfTheBuildTree) {
  const std::string bytes = ReadFile(QOV_SYSTEM_PROFILES);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.rfind("<PRX>\r\n<profile ", 0), 0u);
  EXPECT_TRUE(bytes.ends_with("</profile>\r\n\r\n</PRX>"));
  // A zero byte would mean two-byte characters: ASCII text stored as UTF-16 has one in each
  // character.
  EXPECT_EQ(bytes.find('\0'), std::string::npos);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_EQ(bytes[i - 1], '\r') << "a bare LF at " << i;
    }
  }
  // Unless the data directory was installed, the Windows directory is the build tree's folder.
  if (!std::getenv("WINDIR")) {
    const std::string directory = GetWindowsDirectoryUtf8();
    if (directory.ends_with("/windows")) {
      // A missing file reads as empty and so fails here, since bytes is known not to be.
      EXPECT_EQ(ReadFile(directory + "/WMSysPr9.prx"), bytes);
    }
  }
}

TEST(SystemProfiles, EveryProfileLoadsAndSavesBackToItsText) {
  const std::string bytes = ReadFile(QOV_SYSTEM_PROFILES);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer(bytes.data(), bytes.size()));
  pugi::xml_node list = document.child("PRX");
  ASSERT_TRUE(list);

  ComPtr<IWMProfileManager> manager = profile_test::NewManager();
  std::string resaved;
  size_t audioOnly = 0, videoOnly = 0, both = 0;
  // Sets count distinct values: a picture size shared by three profiles adds one entry.
  std::set<std::pair<int, int>> sizes;
  std::set<std::string> frameDurations, videoSubtypes, audioRates;
  for (pugi::xml_node profile : list.children("profile")) {
    std::ostringstream text;
    // The default parse drops whitespace between elements and format_raw adds none, so the manager
    // is given the profile without the file's line breaks and indentation. Any layout in resaved
    // therefore comes from saving.
    profile.print(text, "", pugi::format_raw);
    ComPtr<IWMProfile> loaded;
    ASSERT_EQ(profile_test::Load(manager.Get(), text.str(), &loaded), S_OK) << profile.attribute("name").value();
    resaved += profile_test::Save(manager.Get(), loaded.Get());

    bool audio = false, video = false;
    for (pugi::xml_node stream : profile.children("streamconfig")) {
      const std::string input = stream.attribute("inputname").value();
      EXPECT_GT(stream.attribute("bitrate").as_uint(), 0u);
      pugi::xml_node type = stream.child("wmmediatype");
      if (input.rfind("Audio", 0) == 0) {
        audio = true;
        pugi::xml_node wave = type.child("waveformatex");
        ASSERT_TRUE(wave);
        EXPECT_EQ(wave.attribute("wFormatTag").as_int(), 0x161);
        audioRates.insert(wave.attribute("nSamplesPerSec").value());
      } else {
        ASSERT_EQ(input.rfind("Video", 0), 0u) << input;
        video = true;
        // A missing element or attribute reads as 0 in pugixml, so this also fails when the
        // spacing is absent.
        EXPECT_GT(stream.child("videomediaprops").attribute("maxkeyframespacing").as_llong(), 0);
        pugi::xml_node info = type.child("videoinfoheader");
        pugi::xml_node target = info.child("rctarget");
        ASSERT_TRUE(target);
        sizes.insert({target.attribute("right").as_int(), target.attribute("bottom").as_int()});
        frameDurations.insert(info.attribute("avgtimeperframe").value());
        videoSubtypes.insert(type.attribute("subtype").value());
      }
    }
    // Each bool expression adds 0 or 1, so a profile raises at most one of the three counters.
    audioOnly += audio && !video;
    videoOnly += video && !audio;
    both += audio && video;
  }
  // The file holds exactly what the profile manager writes for its profiles.
  std::string documents = WithoutCarriageReturns(bytes);
  // With the CRs gone, the frame is "<PRX>\n" (6 characters) in front and "\n</PRX>" (7) behind.
  // The ending "</profile>\n\n</PRX>" thus keeps one LF after the last profile, which the saved
  // text must have too.
  documents = documents.substr(6, documents.size() - 6 - 7);
  EXPECT_EQ(resaved, documents);

  EXPECT_GE(both, 5u);
  EXPECT_GE(audioOnly, 3u);
  EXPECT_GE(videoOnly, 2u);
  EXPECT_GE(sizes.size(), 4u);
  EXPECT_GE(frameDurations.size(), 3u);
  EXPECT_GE(audioRates.size(), 4u);
  // Unlike the minimums above, this is an exact match: both subtypes must occur and no third one
  // may.
  EXPECT_EQ(videoSubtypes, (std::set<std::string>{"{31564D57-0000-0010-8000-00AA00389B71}",
                                                  "{32564D57-0000-0010-8000-00AA00389B71}"}));
}

}  // namespace
