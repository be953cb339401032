// The profile list file of QovProfileManager: what LoadProfiles takes out of each profile, the
// failures and limits of loading, deleting a stored profile, and the bytes that saving writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "profile_list_reader.h"
#include "profile_list_writer.h"
#include "profile_manager_fixture.h"

namespace {

using profile_test::ProfileManagerTest;
using profile_test::ReadFile;
using profile_test::WriteFile;
using qovwmv::ProfileEntry;

// The bitrate has a leading space and a trailing letter on purpose: the reader takes the number at
// the start, 48000, and ignores the rest. Video uses a plus sign in the same way.
std::string Audio(const std::string& input, const std::string& wave) {
  return "<streamconfig inputname=\"" + input + "\" bitrate=\" 48000x\"><wmmediatype>" + wave +
         "</wmmediatype></streamconfig>";
}
std::string Video(const std::string& spacing, const std::string& duration, const std::string& target) {
  return "<streamconfig inputname=\"Video\" bitrate=\"+300000\"><videomediaprops maxkeyframespacing=\"" + spacing +
         "\"/><wmmediatype><videoinfoheader avgtimeperframe=\"" + duration + "\">" + target +
         "</videoinfoheader></wmmediatype></streamconfig>";
}
const std::string kWave = "<waveformatex nChannels=\"1\" nSamplesPerSec=\"22050\"/>";
const std::string kTarget = "<rctarget right=\"320\" bottom=\"240\"/>";

std::string List(const std::vector<std::string>& profiles) {
  std::string text = "<PRX>\r\n";
  for (const std::string& profile : profiles) text += "<profile name=\"p\">" + profile + "</profile>";
  return text + "\r\n</PRX>";
}

TEST_F(ProfileManagerTest, LoadingTakesEachProfilesNumbers) {
  struct Case {
    const char* what;
    std::string profile;
    ProfileEntry expected;
  };
  // Frequency goes with the channels, as both come from the waveformatex element, while the
  // bitrate goes with the stream itself. Whatever a profile lacks is expected to be 0.
  auto entry = [](int32_t hasAudio, int32_t hasVideo, double rate, int32_t secPerKey, int32_t channels) {
    ProfileEntry e;
    e.hasAudio = hasAudio;
    e.audioBitrate = hasAudio ? 48000 : 0;
    e.audioChannels = channels;
    e.audioFrequency = channels ? 22050 : 0;
    e.hasVideo = hasVideo;
    e.videoBitrate = hasVideo ? 300000 : 0;
    e.videoFrameRate = rate;
    e.videoSecPerKey = secPerKey;
    e.videoWidth = hasVideo ? 320 : 0;
    e.videoHeight = hasVideo ? 240 : 0;
    return e;
  };
  // Spacings are cut to whole seconds: 80000000 / 10000000 is 8, but 5000000 gives 0. The value
  // 3000000000 does not fit 32 bits and must still give 300. An empty frame duration reads as 0
  // and gives the rate 0.0 instead of a division by zero.
  const std::vector<Case> cases = {
      {"both", Audio("Audio", kWave) + Video("80000000", "400000", kTarget), entry(1, 1, 25.0, 8, 1)},
      {"ntsc", Video("5000000", "333667", kTarget), entry(0, 1, 10000000.0 / 333667, 0, 0)},
      {"long key spacing", Video("3000000000", "400000", kTarget), entry(0, 1, 25.0, 300, 0)},
      {"no frame duration", Video("0", "", kTarget), entry(0, 1, 0.0, 0, 0)},
      {"names must match whole", Audio("audio", kWave) + Audio("Audio409", kWave) + Audio("Audio ", kWave),
       entry(0, 0, 0.0, 0, 0)},
      {"no input name", "<streamconfig bitrate=\"1\"/>", entry(0, 0, 0.0, 0, 0)},
      {"no streams", "", entry(0, 0, 0.0, 0, 0)},
  };
  const std::string path = FilePath("cases.prx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<IQovProfileManager> manager = Direct();
    // Number 5 points beyond the single profile loaded next, so a load that reset or clamped it
    // would show.
    ASSERT_EQ(manager->put_profileNum(5), S_OK);
    WriteFile(path, List({c.profile}));
    ASSERT_EQ(Load(manager.Get(), path), S_OK);
    const auto& object = Object(manager.Get());
    EXPECT_EQ(object.profileNum(), 5);  // loading does not move it
    ASSERT_EQ(object.list().count, 1);
    const ProfileEntry& got = object.list().slots[0];
    EXPECT_EQ(got.hasAudio, c.expected.hasAudio);
    EXPECT_EQ(got.audioBitrate, c.expected.audioBitrate);
    EXPECT_EQ(got.audioChannels, c.expected.audioChannels);
    EXPECT_EQ(got.audioFrequency, c.expected.audioFrequency);
    EXPECT_EQ(got.hasVideo, c.expected.hasVideo);
    EXPECT_EQ(got.videoBitrate, c.expected.videoBitrate);
    // The rate 10000000 / 333667, about 29.97, has no exact binary form, so the comparison allows
    // for the last few bits.
    EXPECT_DOUBLE_EQ(got.videoFrameRate, c.expected.videoFrameRate);
    EXPECT_EQ(got.videoSecPerKey, c.expected.videoSecPerKey);
    EXPECT_EQ(got.videoWidth, c.expected.videoWidth);
    EXPECT_EQ(got.videoHeight, c.expected.videoHeight);
    ASSERT_TRUE(got.profileText);
    // The element's own text form, as the document object writes it.
    EXPECT_EQ(got.profileText->rfind(u"<profile name=\"p\"", 0), 0u);
  }
}

TEST_F(ProfileManagerTest, LoadingFailsClearlyAndKeepsWhatWasCompleted) {
  const std::string good = Audio("Audio", kWave);
  struct Case {
    const char* what;
    std::string file;
    HRESULT result;
    int32_t count;
  };
  // This is one profile more than there are slots: the first 1000 are kept and the load reports
  // S_FALSE.
  std::string thousandAndOne = "<PRX>";
  for (int i = 0; i < 1001; ++i) thousandAndOne += "<profile/>";
  thousandAndOne += "</PRX>";
  std::string hundredThousand = "<PRX>";
  for (int i = 0; i < 100000; ++i) hundredThousand += "<profile/>";
  hundredThousand += "</PRX>";
  // None of the 100000 elements is closed, so the file is malformed as well as deep, and the load
  // has to end with a plain failure.
  std::string deep = "<PRX><profile>";
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  // The name is 8 MiB long and merely starts with Audio. It therefore matches no stream kind, and
  // the lack of a waveformatex does not fail the profile.
  const std::string hugeAttribute = "<streamconfig inputname=\"Audio" + std::string(8 << 20, 'x') + "\"/>";
  // A profile counts once it has been read completely, so a fault in the third leaves 2. A file
  // that does not parse leaves 0. The binary case gives its length of 8 because the NUL inside
  // would otherwise end the string early.
  const std::vector<Case> cases = {
      {"empty list", List({}), S_OK, 0},
      {"nested profiles count too", "<PRX><group><profile/><profile/></group></PRX>", S_OK, 2},
      {"missing waveformatex", List({good, good, Audio("Audio", "")}), S_FALSE, 2},
      {"missing rctarget", List({Video("0", "1", "")}), S_FALSE, 0},
      {"missing videomediaprops", List({"<streamconfig inputname=\"Video\"><wmmediatype/></streamconfig>"}),
       S_FALSE, 0},
      {"root is not PRX", "<profile/>", S_FALSE, 0},
      {"truncated", List({good}).substr(0, 40), S_FALSE, 0},
      {"binary", std::string("\x01\xFF<PRX\x00>", 8), S_FALSE, 0},
      {"more than the slots", thousandAndOne, S_FALSE, 1000},
      {"a hundred thousand profiles", hundredThousand, S_FALSE, 1000},
      {"deep nesting", deep, S_FALSE, 0},
      {"a huge attribute", List({hugeAttribute, good}), S_OK, 2},
  };
  const std::string path = FilePath("failing.prx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<IQovProfileManager> manager = Direct();
    WriteFile(path, List({good, good, good}));
    // Three profiles are loaded first so that the counts below also show the old list being
    // dropped: a failed load never leaves these 3 in place.
    ASSERT_EQ(Load(manager.Get(), path), S_OK);
    WriteFile(path, c.file);
    EXPECT_EQ(Load(manager.Get(), path), c.result);
    EXPECT_EQ(Object(manager.Get()).list().count, c.count);
  }
  ComPtr<IQovProfileManager> manager = Direct();
  EXPECT_EQ(Load(manager.Get(), FilePath("missing.prx")), S_FALSE);
  // Without the XML document object registered the list cannot be read.
  ASSERT_EQ(profile_test::RegisterModule(QOV_XML_DOM_PATH, "DllUnregisterServer"), S_OK);
  // This file is well formed, so only the missing document object can make the load fail. The
  // check stands last because later loads in this test would fail too.
  WriteFile(path, List({good}));
  EXPECT_EQ(Load(manager.Get(), path), S_FALSE);
  EXPECT_EQ(Object(manager.Get()).list().count, 0);
}

TEST_F(ProfileManagerTest, DeletingShiftsTheSlotsBehindIt) {
  const std::string path = FilePath("three.prx");
  // The two profiles differ, one with an audio stream and one empty, so the contents of a slot
  // tell which of them it holds.
  WriteFile(path, "<PRX><profile><streamconfig inputname=\"Audio\" bitrate=\"1\"><wmmediatype>" + kWave +
                      "</wmmediatype></streamconfig></profile><profile/></PRX>");
  ComPtr<IQovProfileManager> manager = Direct();
  ASSERT_EQ(Load(manager.Get(), path), S_OK);
  const auto& list = Object(manager.Get()).list();
  // Index 2 is the first one past a list of two. Indexes outside the list are ignored and still
  // return S_OK.
  for (LONG outside : {-1, 2, 1000}) {
    EXPECT_EQ(manager->DeleteProfile(outside), S_OK);
    EXPECT_EQ(list.count, 2);
  }
  EXPECT_EQ(manager->DeleteProfile(0), S_OK);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.slots[0].hasAudio, 0);
  EXPECT_EQ(*list.slots[0].profileText, u"<profile/>");
  // The slot behind the shortened list keeps a second copy.
  EXPECT_EQ(*list.slots[1].profileText, u"<profile/>");
}

TEST_F(ProfileManagerTest, SavedBytesAreTheFrameAndTheTextsWithReferencesOutsideAscii) {
  // The frame alone is 7 bytes for the opening tag with its line end and 8 for the line end with
  // the closing tag, 15 in all.
  EXPECT_EQ(qovwmv::ProfileListFileBytes({}), std::string("<PRX>\r\n\r\n</PRX>"));
  EXPECT_EQ(qovwmv::ProfileListFileBytes({}).size(), 15u);
  // The emoji is a surrogate pair in UTF-16 and must become one reference, 128512, not two. The
  // lone 0xD800 is no character and becomes 65533, the replacement character. Each LF gets a CR
  // even where one is already there, hence the doubled CR in the first text.
  const std::u16string named = u"<profile name=\"Caf\u00e9 \U0001F600\" x=\"\xD800\">\n</profile>";
  EXPECT_EQ(qovwmv::ProfileListFileBytes({u"<a>\r\n</a>", named}),
            std::string("<PRX>\r\n<a>\r\r\n</a><profile name=\"Caf&#233; &#128512;\" x=\"&#65533;\">\r\n</profile>"
                        "\r\n</PRX>"));
  // Written that way, a name outside ASCII comes back unchanged.
  const std::string path = FilePath("named.prx");
  ASSERT_TRUE(qovwmv::ReplaceFileContents(path, qovwmv::ProfileListFileBytes({named})));
  ComPtr<IQovProfileManager> manager = Direct();
  ASSERT_EQ(Load(manager.Get(), path), S_OK);
  EXPECT_NE(Object(manager.Get()).list().slots[0].profileText->find(u"Caf\u00e9 \U0001F600"), std::u16string::npos);
}

TEST_F(ProfileManagerTest, SavingReplacesTheFileWholeOrNotAtAll) {
  const std::string path = FilePath("list.prx");
  ComPtr<IQovProfileManager> manager = Direct();
  ASSERT_EQ(Save(manager.Get(), path), S_OK);
  EXPECT_EQ(ReadFile(path), "<PRX>\r\n\r\n</PRX>");
  ASSERT_EQ(Load(manager.Get(), path), S_OK);
  EXPECT_EQ(Object(manager.Get()).list().count, 0);

  // A stored text that the runtime does not take fails the save; the old file stays whole and
  // nothing is left beside it.
  const std::string old = List({Audio("Audio", kWave)});
  // The reader accepts this profile, as it has the elements it looks for, but the runtime does
  // not. That makes a list which loads and cannot be saved.
  WriteFile(path, old);
  ASSERT_EQ(Load(manager.Get(), path), S_OK);
  EXPECT_EQ(Save(manager.Get(), path), S_FALSE);
  EXPECT_EQ(ReadFile(path), old);
  int beside = 0;
  // Each name that starts with list.prx adds one, so a temporary file left under that name with a
  // suffix would bring the count to 2.
  for (const auto& entry : std::filesystem::directory_iterator(directory_))
    beside += entry.path().filename().string().rfind("list.prx", 0) == 0;
  EXPECT_EQ(beside, 1);

  ComPtr<IQovProfileManager> empty = Direct();
  EXPECT_EQ(Save(empty.Get(), FilePath("no/such/folder/list.prx")), S_FALSE);
  // The target is an existing folder. The save must fail and leave it a folder, which the last
  // check of this test confirms.
  EXPECT_EQ(Save(empty.Get(), directory_), S_FALSE);
  // A name with a NUL inside is not cut short at it.
  const std::u16string cut = qovcom::Utf8ToUtf16Lossy(FilePath("cut.prx")) + u'\0' + u"rest";
  // The view carries its length, so the NUL and the text behind it reach the BSTR, which stores a
  // length of its own. A save that stopped at the NUL would create cut.prx.
  profile_test::OwnedBstr cutName{std::u16string_view(cut)};
  EXPECT_EQ(empty->SaveProfiles(cutName.get()), S_FALSE);
  EXPECT_FALSE(std::filesystem::exists(FilePath("cut.prx")));
  EXPECT_TRUE(std::filesystem::is_directory(directory_));
}

TEST(LeadingIntegerTest, ReadsTheNumberAtTheStart) {
  // Blanks may come before the sign but not between the sign and the digits, so "- 1" gives 0, as
  // does text without a leading number. A value too large for 64 bits stops at INT64_MAX and does
  // not wrap round.
  const std::vector<std::pair<std::u16string, int64_t>> cases = {
      {u"42", 42},         {u"  -7x", -7},  {u"+5", 5},    {u"\t\n 9", 9},
      {u"x1", 0},          {u"", 0},        {u"-", 0},     {u"3000000000", 3000000000},
      {u"99999999999999999999999", INT64_MAX}, {u"- 1", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(qovwmv::LeadingInteger(text), expected);
}

}  // namespace
