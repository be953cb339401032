// The profile table of a WMVFile: profile list files written here and the system profile list
// read through the XML document object, with their failures; profile selection against the
// real profile manager and a writer of the tests' own, whose calls and inputs are checked.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_writer.h"
#include "qovcom/utf_text.h"
#include "wmvfile_fixture.h"

#if !defined(QOV_XML_DOM_PATH) || !defined(QOV_SYSTEM_PROFILES)
#error "the XML document module and the system profile list must be given"
#endif

namespace {

using qovwmv::CurrentProfile;
using wmvfile_test::CallLog;
using wmvfile_test::FakeInput;
using wmvfile_test::ProfileWriter;

// Expected wherever a list cannot be read, a profile text does not load or a call on the writer
// fails. The tests tell these cases apart by the table count, the stored number and the call log,
// not by the code.
constexpr HRESULT kUnexpectedError = static_cast<HRESULT>(0x80040300);
// What SetWMVProfileNum returns while the object is in its reading or writing state. An empty
// table is reported ahead of it, so a test that wants this code needs at least one row or the
// number 1001.
constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80040307);

// ---- Profile list files as the list manager writes them ----

std::string AudioStream(const std::string& inputName, int bitrate, int channels, int rate) {
  return "<streamconfig majortype=\"{73647561-0000-0010-8000-00AA00389B71}\" streamnumber=\"1\" inputname=\"" +
         inputName + "\" bitrate=\"" + std::to_string(bitrate) +
         "\">\r\n<wmmediatype subtype=\"{00000161-0000-0010-8000-00AA00389B71}\">\r\n<waveformatex wFormatTag=\"353\" "
         "nChannels=\"" + std::to_string(channels) + "\" nSamplesPerSec=\"" + std::to_string(rate) +
         "\"/>\r\n</wmmediatype>\r\n</streamconfig>\r\n";
}

// The frame duration and the size are strings, so that a test can pass text that is not a plain
// number, such as "  +640px" or "abc". The duration counts units of 100 ns: 333667 gives 10000000
// / 333667, about 29.97 frames/s.
std::string VideoStream(const std::string& inputName, int bitrate, const std::string& frameDuration,
                        const std::string& right, const std::string& bottom) {
  // The source rectangle is fixed at 1 by 1, so a walk that took the size from rcsource instead of
  // rctarget would report 1 by 1 and fail the comparisons.
  return "<streamconfig majortype=\"{73646976-0000-0010-8000-00AA00389B71}\" streamnumber=\"2\" inputname=\"" +
         inputName + "\" bitrate=\"" + std::to_string(bitrate) +
         "\">\r\n<videomediaprops maxkeyframespacing=\"80000000\"/>\r\n<wmmediatype>\r\n<videoinfoheader "
         "avgtimeperframe=\"" + frameDuration + "\">\r\n<rcsource left=\"0\" top=\"0\" right=\"1\" bottom=\"1\"/>\r\n"
         "<rctarget left=\"0\" top=\"0\" right=\"" + right + "\" bottom=\"" + bottom +
         "\"/>\r\n</videoinfoheader>\r\n</wmmediatype>\r\n</streamconfig>\r\n";
}

// The name and streams go in unescaped, so a name with a quote, an ampersand or an angle bracket
// would make the list malformed XML.
std::string Profile(const std::string& name, const std::string& streams) {
  return "<profile version=\"589824\" storageformat=\"1\" name=\"" + name + "\" description=\"\">\r\n" + streams +
         "</profile>\r\n";
}

// The elements are joined verbatim and in order, so a test can mix in hand-written ones, and the
// element at index i becomes row i, which is profile number i + 1.
std::string List(const std::vector<std::string>& profiles) {
  std::string text = "<PRX>\r\n";
  for (const std::string& profile : profiles) text += profile;
  return text + "\r\n</PRX>";
}

const std::string kBothStreams = AudioStream("Audio409", 64040, 2, 44100) + VideoStream("Video409", 250000, "333667", "320", "240");

// The frame rate is compared exactly, without a tolerance. That works because both sides get it
// from the same double division of 10000000 by the whole frame duration. The profile text is not
// part of these values.
bool SameValues(const CurrentProfile& a, const CurrentProfile& b) {
  return a.hasAudio == b.hasAudio && a.hasVideo == b.hasVideo && a.videoFrameRate == b.videoFrameRate &&
         a.videoWidth == b.videoWidth && a.videoHeight == b.videoHeight && a.videoBitrate == b.videoBitrate &&
         a.audioFrequency == b.audioFrequency && a.audioChannels == b.audioChannels && a.audioBitrate == b.audioBitrate;
}

// The numbers of every profile of a list as an independent parser reads them.
std::vector<CurrentProfile> ExpectedRows(const std::string& path) {
  pugi::xml_document document;
  // A fatal assertion cannot be used in a function that returns a value. If the file does not
  // load, the walk below finds no nodes and returns no rows, and the caller's count check then
  // fails as well.
  EXPECT_TRUE(document.load_file(path.c_str()));
  std::vector<CurrentProfile> rows;
  for (pugi::xml_node profile : document.child("PRX").children("profile")) {
    CurrentProfile row;
    for (pugi::xml_node stream : profile.children("streamconfig")) {
      const std::string input = stream.attribute("inputname").value();
      // rfind with position 0 can match at the very start alone, which makes it a case-sensitive
      // prefix test: "Audio409" passes, "audio" and "MyAudio" do not.
      if (input.rfind("Audio", 0) == 0) {
        pugi::xml_node wave = stream.child("wmmediatype").child("waveformatex");
        row.hasAudio = VARIANT_TRUE;
        row.audioBitrate = stream.attribute("bitrate").as_int();
        row.audioChannels = wave.attribute("nChannels").as_int();
        row.audioFrequency = wave.attribute("nSamplesPerSec").as_int();
      } else if (input.rfind("Video", 0) == 0) {
        pugi::xml_node header = stream.child("wmmediatype").child("videoinfoheader");
        row.hasVideo = VARIANT_TRUE;
        row.videoBitrate = stream.attribute("bitrate").as_int();
        // For a duration of 0 this gives infinity, while the table stores 0.0, so a list compared
        // with these rows must have nonzero durations.
        row.videoFrameRate = 10000000.0 / header.attribute("avgtimeperframe").as_int();
        row.videoWidth = header.child("rctarget").attribute("right").as_int();
        row.videoHeight = header.child("rctarget").attribute("bottom").as_int();
      }
    }
    // A profile without streams still adds a row of defaults. Skipping it would shift the later
    // rows against the table and against ProfileNames.
    rows.push_back(row);
  }
  return rows;
}

// Walks the same elements in the same order as ExpectedRows, so one index serves both results.
std::vector<std::string> ProfileNames(const std::string& path) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_file(path.c_str()));
  std::vector<std::string> names;
  for (pugi::xml_node profile : document.child("PRX").children("profile")) names.push_back(profile.attribute("name").value());
  return names;
}

std::string Utf8(BSTR text) { return qovcom::Utf16ToUtf8Lossy(BstrToU16(text)); }

// Registers the XML module that loading depends on, and restores WINDIR afterwards, because tests
// point that variable at directories of their own and it belongs to the whole process.
class ProfileTableTest : public wmvfile_test::CreatedFileTest {
 protected:
  void SetUp() override {
    CreatedFileTest::SetUp();
    ASSERT_EQ(wmvfile_test::RegisterModule(QOV_XML_DOM_PATH), S_OK);
    // getenv returns null for an unset variable, and a string must not be built from null. An
    // empty savedWindir_ therefore stands for "was not set", and TearDown removes the variable in
    // that case.
    if (const char* windir = std::getenv("WINDIR")) savedWindir_ = windir;
  }
  void TearDown() override {
    if (savedWindir_.empty()) {
      unsetenv("WINDIR");
    } else {
      setenv("WINDIR", savedWindir_.c_str(), 1);
    }
    CreatedFileTest::TearDown();
  }

  // The name may contain a directory, as in "windows/WMSysPr9.prx", which is created first. A file
  // of the same name is overwritten, so loops can reuse one name for each case.
  std::string WriteList(const std::string& name, const std::string& text) {
    const std::string path = directory_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller loads it. Binary mode keeps the CR LF pairs as they were written.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  HRESULT Load(const std::string& path) {
    BSTR name = SysAllocStringUtf8(path);
    const HRESULT hr = file()->LoadWMVProfileFile(name);
    SysFreeString(name);
    return hr;
  }

  // Loads the system profile list that the build made, as the Windows directory's.
  void LoadSystemList() {
    // The object looks for WMSysPr9.prx in the directory that WINDIR names, so the list the build
    // provides must carry that file name.
    setenv("WINDIR", std::filesystem::path(QOV_SYSTEM_PROFILES).parent_path().c_str(), 1);
    ASSERT_EQ(file()->LoadWMVProfileFile(nullptr), S_OK);
  }

  // Puts a writer of the test's own in the object's place; the object holds the one reference.
  ProfileWriter* UseWriter(std::vector<FakeInput> inputs, const std::string& failing = {}) {
    auto* writer = new ProfileWriter(std::move(inputs), &calls_, failing);
    // Attach takes over the reference that new created, without adding one. The pointer returned
    // to the test is borrowed: it is good while the object keeps this writer, so not after the
    // next UseWriter.
    in().writer.Attach(writer);
    return writer;
  }

  // Shared by the writers a test creates, one after another. Entries accumulate until the test
  // clears them.
  CallLog calls_;
  std::string savedWindir_;
};

// ---- Reading lists ----

TEST_F(ProfileTableTest, EachProfileElementBecomesARowOfItsStreamNumbers) {
  const std::string path = WriteList(
      "list.prx",
      List({Profile("both", kBothStreams), "<profile name=\"bare\"></profile>\r\n",
            // Only a name that begins with "Audio" or "Video", letter case counting, is a stream of the object's.
            Profile("ignored", AudioStream("audio", 1, 1, 8000) + AudioStream("Aud", 1, 1, 8000) +
                                   VideoStream("Script", 1, "1", "1", "1")),
            // A later stream of a kind overwrites an earlier one; numbers are read as far as they go.
            Profile("odd", AudioStream("Audio", 1000, 1, 8000) + AudioStream("Audio2", 2000, 6, 48000) +
                               VideoStream("Video", 300, "0", "  +640px", "abc"))}));
  ASSERT_EQ(Load(path), S_OK);

  LONG count = 0;
  ASSERT_EQ(file()->GetWMVProfileCount(&count), S_OK);
  // The bare profile and the one with unrecognised streams count too: a profile needs no usable
  // stream to get a row.
  ASSERT_EQ(count, 4);
  const auto& rows = in().profileTable.rows;
  // The order is the two flags, frame rate, width, height, video bitrate, then audio frequency,
  // channels and audio bitrate; 64040 at the end is thus the audio bitrate.
  const CurrentProfile both{VARIANT_TRUE, VARIANT_TRUE, 10000000.0 / 333667, 320, 240, 250000, 44100, 2, 64040};
  EXPECT_TRUE(SameValues(rows[0].values, both));
  EXPECT_TRUE(SameValues(rows[1].values, CurrentProfile{}));
  EXPECT_TRUE(SameValues(rows[2].values, CurrentProfile{}));
  // A frame duration of 0 gives no frame rate rather than a division by zero.
  const CurrentProfile odd{VARIANT_TRUE, VARIANT_TRUE, 0.0, 640, 0, 300, 48000, 6, 2000};
  // Audio2 came last, hence 2000, 6 and 48000. "  +640px" reads as 640, since blanks and the sign
  // are accepted and reading stops at the p; "abc" has no digits and reads as 0. The row keeps the
  // 6 channels as they stand in the file.
  EXPECT_TRUE(SameValues(rows[3].values, odd));

  // Each row keeps its element's text, which the profile manager loads.
  const std::string text = Utf8(rows[0].profileText.Get());
  // The start, one inner attribute and the end are checked separately, which leaves open how the
  // document object writes the white space between elements.
  EXPECT_EQ(text.rfind("<profile version=\"589824\" storageformat=\"1\" name=\"both\"", 0), 0u) << text;
  EXPECT_NE(text.find("inputname=\"Video409\""), std::string::npos);
  EXPECT_TRUE(text.ends_with("</profile>"));
  // No end tag is checked here, because an empty element may be written out in the short form.
  EXPECT_EQ(Utf8(rows[1].profileText.Get()).rfind("<profile name=\"bare\"", 0), 0u);
}

// A stream without an inputname fails the whole load, unlike one whose name is merely
// unrecognised, which is passed over.
TEST_F(ProfileTableTest, AProfileMissingAPartIsNotCountedAndTheOnesBeforeItStay) {
  const std::string audio = AudioStream("Audio409", 64040, 2, 44100);
  const std::string video = VideoStream("Video409", 250000, "333667", "320", "240");
  const std::string good = Profile("good", audio + video);
  // Each case renames every occurrence of a name in one stream, so that the element or
  // attribute the walk needs is missing.
  const struct {
    bool inVideo;
    std::string from, to;
  } cases[] = {
      {false, "inputname", "input"},   {false, "bitrate", "rate"},           {false, "wmmediatype", "mediatype"},
      {false, "waveformatex", "wave"}, {false, "nChannels", "nchannels"},    {false, "nSamplesPerSec", "nSamples"},
      {true, "inputname", "input"},    {true, "bitrate", "rate"},            {true, "wmmediatype", "mediatype"},
      {true, "videoinfoheader", "vih"}, {true, "avgtimeperframe", "avgtime"}, {true, "rctarget", "rcother"},
      {true, "right", "width"},        {true, "bottom", "height"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from + (c.inVideo ? " of the video stream" : " of the audio stream"));
    std::string stream = c.inVideo ? video : audio;
    // Opening and closing tags are renamed together, so the text stays well-formed and the failure
    // comes from the walk rather than the parser. The search resumes behind the inserted text, so
    // a replacement is never searched again.
    for (size_t at = stream.find(c.from); at != std::string::npos; at = stream.find(c.from, at + c.to.size()))
      stream.replace(at, c.from.size(), c.to);
    const std::string broken = Profile("broken", c.inVideo ? audio + stream : stream + video);
    // The broken profile is third of four. The count of 2 shows that its half-read row is dropped,
    // even where its audio stream read correctly, and that the good one behind it is not reached.
    ASSERT_EQ(Load(WriteList("broken.prx", List({good, good, broken, good}))), kUnexpectedError);
    EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Unexpected error.");
    EXPECT_EQ(in().profileTable.count(), 2);
  }
}

TEST_F(ProfileTableTest, AFileThatDoesNotReadLeavesTheTableEmpty) {
  const std::string good = WriteList("good.prx", List({Profile("a", kBothStreams), Profile("b", kBothStreams)}));
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing file", directory_ + "/missing.prx"},
      {"not XML", WriteList("text.prx", "<PRX><profile>")},
      {"another root", WriteList("other.prx", "<profiles>" + Profile("a", kBothStreams) + "</profiles>")},
      {"a directory", directory_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is refilled before each case. Without this, the 0 left by one failure would hide a
    // later case that did not empty the table.
    ASSERT_EQ(Load(good), S_OK);
    ASSERT_EQ(in().profileTable.count(), 2);
    EXPECT_EQ(Load(c.path), kUnexpectedError);
    EXPECT_EQ(in().profileTable.count(), 0);
  }
}

// Without the XML document module registered, no list can be read.
class ProfileTableWithoutXmlTest : public wmvfile_test::CreatedFileTest {};

TEST_F(ProfileTableWithoutXmlTest, LoadingFailsAndEmptiesTheTable) {
  // Rows are put in by hand, as nothing can be loaded here; the count of 0 below then shows that
  // the failed call emptied the table.
  in().profileTable.rows.resize(2);
  EXPECT_EQ(file()->LoadWMVProfileFile(nullptr), kUnexpectedError);
  EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Unexpected error.");
  EXPECT_EQ(in().profileTable.count(), 0);
}

TEST_F(ProfileTableTest, AListWithoutProfilesIsEmptyAndOnlyTheCustomProfileCanBeChosen) {
  ASSERT_EQ(Load(WriteList("empty.prx", "<PRX>\r\n</PRX>")), S_OK);
  EXPECT_EQ(in().profileTable.count(), 0);
  // This writer exists for its log: calls_ being empty at the end shows that none of the refused
  // selections got as far as the writer.
  UseWriter({});
  EXPECT_EQ(file()->SetWMVProfileNum(1), kUnexpectedError);
  // An empty table is reported before the state; the custom profile passes both tests.
  in().state = qovwmv::kFileReading;
  EXPECT_EQ(file()->SetWMVProfileNum(1), kUnexpectedError);
  // 1001 is the custom profile's own number and is not clamped to a row, while 1000 and 1002 are.
  EXPECT_EQ(file()->SetWMVProfileNum(1001), kInvalidOperation);
  // With the state closed again, the next failure can come from the missing custom profile alone.
  in().state = qovwmv::kFileClosed;
  // Until the custom profile is built, choosing it fails and changes nothing.
  EXPECT_EQ(file()->SetWMVProfileNum(1001), kUnexpectedError);
  EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Unexpected error.");
  // The number stays at 1 here, whereas a table profile that fails to load leaves its new number
  // stored.
  EXPECT_EQ(in().profileNumber, 1);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ProfileTableTest, ALongerListKeepsTheRowsThereIsRoomFor) {
  std::string profiles;
  // The <= makes one profile more than the table can hold. Each is an empty element, valid as a
  // row, so the length alone causes the error.
  for (size_t index = 0; index <= qovwmv::ProfileTable::kMaxRows; ++index) profiles += "<profile/>";
  EXPECT_EQ(Load(WriteList("long.prx", "<PRX>" + profiles + "</PRX>")), kUnexpectedError);
  EXPECT_EQ(in().profileTable.count(), static_cast<int32_t>(qovwmv::ProfileTable::kMaxRows));
}

TEST_F(ProfileTableTest, AnEmptyOrAbsentNameReadsTheWindowsDirectorysSystemList) {
  const std::string windows = directory_ + "/windows";
  WriteList("windows/WMSysPr9.prx", List({Profile("one", kBothStreams), Profile("two", kBothStreams)}));
  const std::string other = WriteList("other.prx", List({Profile("other", kBothStreams)}));
  setenv("WINDIR", windows.c_str(), 1);

  BSTR empty = SysAllocString(u"");
  // The cast gives both list items the type BSTR; a bare nullptr would leave the element type of
  // the braced list undeducible.
  for (BSTR name : {static_cast<BSTR>(nullptr), empty}) {
    // A list of one profile is loaded first, so the count of 2 can come only from the system list
    // being read again.
    ASSERT_EQ(Load(other), S_OK);
    ASSERT_EQ(file()->LoadWMVProfileFile(name), S_OK);
    EXPECT_EQ(in().profileTable.count(), 2);
  }
  // A Windows directory without the list.
  setenv("WINDIR", directory_.c_str(), 1);
  EXPECT_EQ(file()->LoadWMVProfileFile(empty), kUnexpectedError);
  EXPECT_EQ(in().profileTable.count(), 0);
  SysFreeString(empty);
}

TEST_F(ProfileTableTest, TheSystemListReadsAsAnIndependentParserReadsItAndEveryProfileIsChosen) {
  LoadSystemList();
  const std::vector<CurrentProfile> expected = ExpectedRows(QOV_SYSTEM_PROFILES);
  const std::vector<std::string> names = ProfileNames(QOV_SYSTEM_PROFILES);
  // Fatal, because the loop below indexes the table by the size of the parser's result.
  ASSERT_EQ(in().profileTable.count(), static_cast<int32_t>(expected.size()));
  ASSERT_GE(expected.size(), 10u);

  ProfileWriter* writer = UseWriter({});
  for (size_t row = 0; row < expected.size(); ++row) {
    SCOPED_TRACE(names[row]);
    EXPECT_TRUE(SameValues(in().profileTable.rows[row].values, expected[row]));
    // Profile numbers start at 1 and rows at 0.
    ASSERT_EQ(file()->SetWMVProfileNum(static_cast<LONG>(row + 1)), S_OK);
    // The writer holds the profile loaded from the row's text; the object let its own go.
    ASSERT_NE(writer->profile(), nullptr);
    EXPECT_FALSE(in().wmProfile);
    BSTR name = nullptr;
    ASSERT_EQ(file()->GetWMVProfileName(&name), S_OK);
    EXPECT_EQ(Utf8(name), names[row]);
    SysFreeString(name);
  }
}

// ---- Choosing a profile ----

TEST_F(ProfileTableTest, TheProfileNumberIsClampedIntoTheTable) {
  LoadSystemList();
  const int32_t count = in().profileTable.count();
  const std::vector<std::string> names = ProfileNames(QOV_SYSTEM_PROFILES);
  // Built at run time, since the limits depend on the loaded list, which must hold from 2 to 1000
  // profiles for these expectations to fit. 1001 is absent because it selects the custom profile
  // instead of being clamped.
  const struct {
    LONG asked;
    int32_t chosen;
  } cases[] = {{INT_MIN, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 2}, {count, count}, {count + 1, count}, {1000, count},
               {1002, count}, {INT_MAX, count}};
  UseWriter({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    ASSERT_EQ(file()->SetWMVProfileNum(c.asked), S_OK);
    LONG number = 0;
    ASSERT_EQ(file()->GetWMVProfileNum(&number), S_OK);
    EXPECT_EQ(number, c.chosen);
    EXPECT_EQ(Utf8(in().profileName.Get()), names[static_cast<size_t>(c.chosen - 1)]);
    // The flags are the writer's (it has no inputs here), every other value the row's.
    CurrentProfile values = in().profileTable.rows[static_cast<size_t>(c.chosen - 1)].values;
    values.hasAudio = values.hasVideo = VARIANT_FALSE;
    EXPECT_TRUE(SameValues(in().currentProfile, values));
  }
}

TEST_F(ProfileTableTest, TheWritersFirstAudioAndVideoInputsAreTakenAndThePropertiesReportTheProfile) {
  LoadSystemList();
  // Profile 9 has video only; the writer nevertheless offers audio, and two of each kind.
  const CurrentProfile row = in().profileTable.rows[8].values;
  // Guards the assumption about the list's order: number 9 is row 8, and the checks below need it
  // to be a profile without audio.
  ASSERT_TRUE(row.hasVideo && !row.hasAudio);
  // The MPEG audio input precedes the first WMMEDIATYPE_Audio one and must be passed over. The
  // second input of each kind has different numbers, so taking it by mistake would show.
  UseWriter({{WMMEDIATYPE_Video, wmvfile_test::VideoInfoBlock(640, 480)},
             {QOVMEDIATYPE_Mpeg1Audio, wmvfile_test::WaveFormatBlock(1, 11025)},
             {WMMEDIATYPE_Audio, wmvfile_test::WaveFormatBlock(2, 44100)},
             {WMMEDIATYPE_Audio, wmvfile_test::WaveFormatBlock(1, 8000)},
             {WMMEDIATYPE_Video, wmvfile_test::VideoInfoBlock(100, 100)}});
  // A stale name, which the selection has to replace with the version 9 name checked below.
  in().videoCodecName = qovcom::BstrOwner::FromText(u"Windows Media Video V7");
  ASSERT_EQ(file()->SetWMVProfileNum(9), S_OK);

  // Two calls, then four for each of the five inputs, 22 in all. GetMediaType comes in pairs: the
  // first asks for the size, the second fills a buffer of that size. The walk does not stop once
  // one input of each kind is found.
  const CallLog expectedCalls = {"SetProfile",    "GetInputCount", "GetInputProps", "GetType",      "GetMediaType",
                                 "GetMediaType",  "GetInputProps", "GetType",       "GetMediaType", "GetMediaType",
                                 "GetInputProps", "GetType",       "GetMediaType",  "GetMediaType", "GetInputProps",
                                 "GetType",       "GetMediaType",  "GetMediaType",  "GetInputProps", "GetType",
                                 "GetMediaType",  "GetMediaType"};
  EXPECT_EQ(calls_, expectedCalls);
  EXPECT_EQ(in().file.sourceWaveFormat.nChannels, 2);
  EXPECT_EQ(in().file.sourceWaveFormat.nSamplesPerSec, 44100u);
  EXPECT_EQ(in().file.sourceVideoHeader.biWidth, 640);
  EXPECT_EQ(in().file.sourceVideoHeader.biHeight, 480);

  VARIANT_BOOL hasAudio = VARIANT_FALSE, hasVideo = VARIANT_FALSE;
  LONG width = 0, height = 0, videoBitrate = 0, audioFrequency = -1, number = 0;
  double frameRate = 0;
  BSTR videoCodec = nullptr, audioCodec = nullptr;
  ASSERT_EQ(file()->get_hasAudio(&hasAudio), S_OK);
  ASSERT_EQ(file()->get_hasVideo(&hasVideo), S_OK);
  ASSERT_EQ(file()->get_videoWidth(&width), S_OK);
  ASSERT_EQ(file()->get_videoHeight(&height), S_OK);
  ASSERT_EQ(file()->get_videoBitrate(&videoBitrate), S_OK);
  ASSERT_EQ(file()->get_videoFrameRate(&frameRate), S_OK);
  ASSERT_EQ(file()->get_audioFrequency(&audioFrequency), S_OK);
  ASSERT_EQ(file()->GetWMVProfileNum(&number), S_OK);
  ASSERT_EQ(file()->get_videoCodecName(&videoCodec), S_OK);
  ASSERT_EQ(file()->get_audioCodecName(&audioCodec), S_OK);
  EXPECT_EQ(hasAudio, VARIANT_TRUE);
  EXPECT_EQ(hasVideo, VARIANT_TRUE);
  // Size, rate and bitrate (in bit/s) are the row's, not the writer input's.
  EXPECT_EQ(width, row.videoWidth);
  EXPECT_EQ(height, row.videoHeight);
  EXPECT_EQ(videoBitrate, row.videoBitrate);
  // Rules out kbit/s, the unit this property uses while a file is open for reading.
  EXPECT_GT(videoBitrate, 10000);
  EXPECT_EQ(frameRate, row.videoFrameRate);
  // The row has no audio, so 0 is reported although the writer's input has 44100. The variable
  // starts at -1 to show that the 0 was really written.
  EXPECT_EQ(audioFrequency, 0);
  EXPECT_EQ(number, 9);
  EXPECT_EQ(BstrToU16(videoCodec), u"Windows Media Video 9");
  EXPECT_EQ(BstrToU16(audioCodec), u"Windows Media Audio 9");
  SysFreeString(videoCodec);
  SysFreeString(audioCodec);

  // An audio profile whose writer offers no input: both flags false, the channels the row's.
  const CurrentProfile audioRow = in().profileTable.rows[10].values;
  ASSERT_TRUE(audioRow.hasAudio && !audioRow.hasVideo);
  UseWriter({});
  ASSERT_EQ(file()->SetWMVProfileNum(11), S_OK);
  LONG channels = 0;
  ASSERT_EQ(file()->get_hasAudio(&hasAudio), S_OK);
  ASSERT_EQ(file()->get_audioChannels(&channels), S_OK);
  EXPECT_EQ(hasAudio, VARIANT_FALSE);
  // The property maps 4 to 8 interleaved channels to other values, 6 to 9 for example, so this
  // equality needs a profile whose channel count maps to itself, such as 1 or 2.
  EXPECT_EQ(channels, audioRow.audioChannels);
}

TEST_F(ProfileTableTest, AFailingWriterOrUnreadableInputFormatGives40AndKeepsTheSelection) {
  LoadSystemList();
  std::vector<uint8_t> shortVideo = wmvfile_test::VideoInfoBlock(320, 240);
  // VIDEOINFOHEADER has 48 bytes before its 40-byte picture header, so 60 bytes end 12 bytes into
  // that header. Width and height would still lie inside the block, yet the width must stay 0: an
  // incomplete header is not taken in part.
  shortVideo.resize(60);
  // SetProfile and GetInputCount fail before any input is looked at, so those cases need none; the
  // later calls are made per input and need one. In the last case the number 88 is the format size
  // announced for a block of 20 bytes.
  const struct {
    const char* what;
    std::vector<FakeInput> inputs;
    std::string failing;
  } cases[] = {
      {"SetProfile", {}, "SetProfile"},
      {"GetInputCount", {}, "GetInputCount"},
      {"GetInputProps", {{WMMEDIATYPE_Audio, wmvfile_test::WaveFormatBlock(2, 44100)}}, "GetInputProps"},
      {"GetType", {{WMMEDIATYPE_Audio, wmvfile_test::WaveFormatBlock(2, 44100)}}, "GetType"},
      {"GetMediaType", {{WMMEDIATYPE_Audio, wmvfile_test::WaveFormatBlock(2, 44100)}}, "GetMediaType"},
      {"wave format of 10 bytes", {{WMMEDIATYPE_Audio, std::vector<uint8_t>(10, 1)}}, ""},
      {"video format without the whole picture header", {{WMMEDIATYPE_Video, shortVideo}}, ""},
      {"format size past the block", {{WMMEDIATYPE_Video, std::vector<uint8_t>(20, 1), 88}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so that finding 3 afterwards shows that the number was stored before
    // the writer failed.
    in().profileNumber = 1;
    in().file.sourceVideoHeader = BITMAPINFOHEADER{};
    UseWriter(c.inputs, c.failing);
    EXPECT_EQ(file()->SetWMVProfileNum(3), kUnexpectedError);
    EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Unexpected error.");
    // Nothing is rolled back, and nothing was read past a block.
    EXPECT_EQ(in().profileNumber, 3);
    EXPECT_EQ(in().file.sourceVideoHeader.biWidth, 0);
  }
}

TEST_F(ProfileTableTest, AProfileTextThatDoesNotLoadNeverReachesTheWriter) {
  LoadSystemList();
  UseWriter({});
  // The profile element is never closed, so the profile manager refuses the text. Only the text
  // changes; the row's values stay valid.
  in().profileTable.rows[1].profileText = qovcom::BstrOwner::FromText(u"<profile version=\"589824\"><streamconfig/>");
  EXPECT_EQ(file()->SetWMVProfileNum(2), kUnexpectedError);
  in().profileTable.rows[1].profileText.Reset();
  EXPECT_EQ(file()->SetWMVProfileNum(2), kUnexpectedError);
  // The profile is built from the text before SetProfile is called, so a bad text and a null one
  // both stop short of the writer.
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(in().profileNumber, 2);
}

TEST_F(ProfileTableTest, ChoosingNeedsAClosedObjectWhileLoadingWorksInEveryState) {
  LoadSystemList();
  UseWriter({});
  ASSERT_EQ(file()->SetWMVProfileNum(3), S_OK);
  // A copy, not a reference: it has to keep the values of profile 3 for the comparison after each
  // load.
  const CurrentProfile chosen = in().currentProfile;
  for (int32_t state : {qovwmv::kFileReading, qovwmv::kFileWriting}) {
    SCOPED_TRACE(state);
    in().state = state;
    // Drops the calls of the successful selection above, which would otherwise make the check for
    // an empty log fail.
    calls_.clear();
    EXPECT_EQ(file()->SetWMVProfileNum(1), kInvalidOperation);
    EXPECT_EQ(file()->SetWMVProfileNum(1001), kInvalidOperation);
    // The new list still has one row, so the second round again meets the state check and not the
    // empty-table error.
    ASSERT_EQ(Load(WriteList("one.prx", List({Profile("one", kBothStreams)}))), S_OK);
    EXPECT_EQ(in().profileTable.count(), 1);
    // Loading replaces the rows but not the selection: number 3 stays, though the table now has a
    // single row.
    EXPECT_EQ(in().profileNumber, 3);
    EXPECT_TRUE(SameValues(in().currentProfile, chosen));
    EXPECT_TRUE(calls_.empty());
  }
  // The state was set by hand with no file open behind it, so it is put back before the fixture
  // tears the object down.
  in().state = qovwmv::kFileClosed;
}

}  // namespace
