// Building profiles from the pending values on this system's runtime: the codecs found at
// creation (no "Windows Media Video 9" here, so version 9 falls back to V7), each profile
// version with its codec and streams, the audio format chosen from the runtime's real formats
// and from a stand-in list, and where AddProfile and UpdateProfile write.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio_format_choice.h"
#include "built_profile_view.h"
#include "profile_builder.h"
#include "profile_manager_fixture.h"
#include "qovcom/errorinfo.h"

namespace {

using profile_test::AudioFormatsOf;
using profile_test::ExpectedFormat;
using profile_test::OwnedBstr;
using profile_test::ProfileManagerTest;
using profile_test::ProfileView;
using profile_test::ViewOfDocument;
using qovwmv::PendingProfile;
using qovwmv::ProbedAudioFormat;

// A failed ASSERT_EQ returns from this helper only. The calling test is marked as failed but
// carries on with its next statement.
void PutName(IQovProfileManager* manager, std::u16string_view name) {
  OwnedBstr text(name);
  ASSERT_EQ(manager->put_profileName(text.get()), S_OK);
}

TEST_F(ProfileManagerTest, CreationFindsTheLayersCodecsByTheirNames) {
  ComPtr<IQovProfileManager> manager = Created();
  ASSERT_TRUE(manager);
  ComPtr<IQovProfileManager> direct = Direct();
  const qovwmv::CodecChoice& codecs = Object(direct.Get()).codecs();
  EXPECT_EQ(codecs.videoCodecCount, 2u);
  EXPECT_EQ(codecs.audioCodecCount, 1u);
  // "Windows Media Video V7" and "V8" are installed, "Windows Media Video 9" is not; of the
  // audio codecs only "Windows Media Audio 9".
  EXPECT_EQ(codecs.wmvCodecIndex, (std::array<int32_t, 3>{0, 1, -1}));
  // Both arrays have one place for each wanted codec name, with version 9 last, and hold the index
  // of the installed codec or -1 when that name was not found. The single audio codec has index 0
  // and is the version 9 one, so only the last place is filled.
  EXPECT_EQ(codecs.wmaCodecIndex, (std::array<int32_t, 3>{-1, -1, 0}));
}

TEST_F(ProfileManagerTest, EachProfileVersionBuildsWithItsCodecOrTheFallback) {
  struct Case {
    LONG profileVersion;
    VARIANT_BOOL hasAudio;
    VARIANT_BOOL hasVideo;
    WMT_VERSION version;
    LONG versionRead;
    GUID videoSubtype;
  };
  // The versions 7 and -1 lie outside 0 to 2. Both build as version 9 and read back as 2, so an
  // unknown number ends up as the newest version and is not refused.
  const std::vector<Case> cases = {
      {2, VARIANT_TRUE, VARIANT_TRUE, WMT_VER_9_0, 2, WMMEDIASUBTYPE_WMV1},  // no version 9 codec: V7
      {7, VARIANT_TRUE, VARIANT_TRUE, WMT_VER_9_0, 2, WMMEDIASUBTYPE_WMV1},
      {1, VARIANT_FALSE, VARIANT_TRUE, WMT_VER_8_0, 1, WMMEDIASUBTYPE_WMV2},
      {0, VARIANT_FALSE, VARIANT_TRUE, WMT_VER_7_0, 0, WMMEDIASUBTYPE_WMV1},
      {0, VARIANT_TRUE, VARIANT_FALSE, WMT_VER_7_0, 0, GUID_NULL},  // the version 9 audio codec for all
      {-1, VARIANT_FALSE, VARIANT_FALSE, WMT_VER_9_0, 2, GUID_NULL},
  };
  const auto formats = AudioFormatsOf(0);
  // The test puts no audio values, so 44100 Hz, 2 channels and 64040 bit/s are the start values of
  // a new object, and the expected format is worked out from them.
  const int32_t expectedFormat = ExpectedFormat(formats, 44100, 2, 64040);
  // The index is cast to size_t below, where a negative value would become a huge one and read far
  // outside the formats.
  ASSERT_GE(expectedFormat, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.profileVersion << " audio " << c.hasAudio << " video "
                                    << c.hasVideo);
    // A new manager for each case starts with an empty list and the start values, so count 1 and
    // slot 0 can only come from this case's AddProfile.
    ComPtr<IQovProfileManager> manager = Direct();
    PutName(manager.Get(), u"Built");
    ASSERT_EQ(manager->put_profileVersion(c.profileVersion), S_OK);
    ASSERT_EQ(manager->put_hasAudio(c.hasAudio), S_OK);
    ASSERT_EQ(manager->put_hasVideo(c.hasVideo), S_OK);
    ASSERT_EQ(manager->AddProfile(), S_OK);
    const auto& object = Object(manager.Get());
    ASSERT_EQ(object.list().count, 1);
    // The video codec is chosen even when the profile has no video stream: the two cases with
    // GUID_NULL expect index 0 as well. The audio format below is likewise chosen without an audio
    // stream.
    EXPECT_EQ(object.codecs().videoCodecIndex, c.videoSubtype == WMMEDIASUBTYPE_WMV2 ? 1 : 0);
    EXPECT_EQ(object.codecs().audioFormatIndex, expectedFormat);

    // The slot holds the pending values, the bitrate rounded to whole kilobits even without
    // an audio stream.
    const qovwmv::ProfileEntry& slot = object.list().slots[0];
    EXPECT_EQ(slot.hasAudio, c.hasAudio ? 1 : 0);
    EXPECT_EQ(slot.hasVideo, c.hasVideo ? 1 : 0);
    EXPECT_EQ(slot.audioBitrate, 64000);
    // The rounding is written back to the pending values too: 64040 becomes 64000 there, and a
    // later build starts from the rounded number.
    EXPECT_EQ(object.pending().audioBitrate, 64000);
    EXPECT_EQ(slot.videoSecPerKey, 6);
    EXPECT_EQ(slot.videoWidth, 320);

    // No case expects -1, so a getter that returned S_OK without writing its result would fail the
    // comparison.
    LONG version = -1;
    EXPECT_EQ(manager->get_profileVersion(&version), S_OK);
    EXPECT_EQ(version, c.versionRead);
    BSTR name = nullptr;
    EXPECT_EQ(manager->get_profileName(&name), S_OK);
    // A null BSTR is a valid empty string in COM, but constructing a u16string from a null pointer
    // is undefined, hence the substitute. The getter hands the string over to the caller, who
    // frees it.
    EXPECT_EQ(std::u16string(name ? name : u""), u"Built");
    SysFreeString(name);

    const ProfileView view = ViewOfDocument(*slot.profileText);
    EXPECT_EQ(view.version, c.version);
    EXPECT_EQ(view.description, u"Description name");
    // VARIANT_TRUE is -1, so each flag is compared with 0 first and then counts as exactly one
    // stream. The assertion also guards the indexing of the streams below.
    ASSERT_EQ(view.streams.size(), std::size_t{c.hasAudio != 0} + std::size_t{c.hasVideo != 0});
    // Audio comes before video in the document. With both streams the video is at index 1 and has
    // number 2; without audio it moves to index 0 and has number 1.
    std::size_t at = 0;
    if (c.hasAudio) {
      const auto& audio = view.streams[at++];
      EXPECT_EQ(audio.number, 1);
      EXPECT_EQ(audio.name, u"Audio Stream");
      EXPECT_EQ(audio.connection, u"Audio");
      EXPECT_EQ(audio.language, u"en-us");
      EXPECT_EQ(audio.bufferWindow, 3000u);
      EXPECT_EQ(audio.subtype, WMMEDIASUBTYPE_WMAudioV8);
      // The stream carries the bitrate of the chosen format itself, not the rounded 64000 that the
      // slot and the pending values hold.
      EXPECT_EQ(audio.bitrate, formats[static_cast<std::size_t>(expectedFormat)].bitrate);
      EXPECT_EQ(audio.wave.nSamplesPerSec, formats[static_cast<std::size_t>(expectedFormat)].wave.nSamplesPerSec);
    }
    if (c.hasVideo) {
      const auto& video = view.streams[at++];
      EXPECT_EQ(video.number, c.hasAudio ? 2 : 1);
      EXPECT_EQ(video.name, u"Video Stream");
      EXPECT_EQ(video.connection, u"Video");
      EXPECT_EQ(video.language, u"en-us");
      EXPECT_EQ(video.subtype, c.videoSubtype);
      EXPECT_EQ(video.bitrate, 300000u);
      EXPECT_EQ(video.bufferWindow, 3000u);
      EXPECT_EQ(video.video.rcTarget.right, 320);
      EXPECT_EQ(video.video.rcTarget.bottom, 240);
      // Times are in units of 100 ns. A frame of 400000 units is 10000000 / 25, so 25 frames a
      // second, and the 6 seconds per key frame become a spacing of 60000000.
      EXPECT_EQ(video.video.AvgTimePerFrame, 400000);
      EXPECT_EQ(video.keyFrameSpacing, 60000000);
      EXPECT_EQ(video.quality, 100u);
    }
  }
}

TEST_F(ProfileManagerTest, TheAudioFormatIsTheClosestOfTheLayersFormats) {
  const auto formats = AudioFormatsOf(0);
  // With a single format every request would give the same answer and the cases would prove
  // nothing.
  ASSERT_GT(formats.size(), 1u);
  struct Case {
    LONG rate, channels, bitrate;
  };
  // Some requests are far from ordinary, such as 500000 bit/s or a bitrate of 0. They must still
  // build, with the nearest format in place of a refusal.
  const std::vector<Case> cases = {{44100, 2, 64040}, {22050, 1, 24000}, {48000, 2, 500000}, {8000, 1, 0},
                                   {32000, 2, 40999}, {44100, 1, 48000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch " << c.bitrate << " bit/s");
    ComPtr<IQovProfileManager> manager = Direct();
    PutName(manager.Get(), u"a");
    // Without video the audio stream is the only one, so it can be read as streams[0] below.
    manager->put_hasVideo(VARIANT_FALSE);
    manager->put_audioFrequency(c.rate);
    manager->put_audioChannels(c.channels);
    manager->put_audioBitrate(c.bitrate);
    ASSERT_EQ(manager->AddProfile(), S_OK);
    const auto& object = Object(manager.Get());
    // The expected index refers to the list from AudioFormatsOf, so the object has to number its
    // formats in the same order for the two to agree.
    const int32_t expected = ExpectedFormat(formats, c.rate, c.channels, c.bitrate);
    EXPECT_EQ(object.codecs().audioFormatIndex, expected);
    const ProfileView view = ViewOfDocument(*object.list().slots[0].profileText);
    ASSERT_EQ(view.streams.size(), 1u);
    const auto& chosen = formats[static_cast<std::size_t>(expected)];
    EXPECT_EQ(view.streams[0].bitrate, chosen.bitrate);
    EXPECT_EQ(view.streams[0].wave.nChannels, chosen.wave.nChannels);
    EXPECT_EQ(view.streams[0].wave.nSamplesPerSec, chosen.wave.nSamplesPerSec);
  }
  // The start values find the layer's stereo 44100 Hz format of about 64 kbit/s.
  const auto& start = formats[static_cast<std::size_t>(ExpectedFormat(formats, 44100, 2, 64040))];
  EXPECT_EQ(start.wave.nChannels, 2);
  EXPECT_EQ(start.wave.nSamplesPerSec, 44100u);
  // The tolerance lets the layer's format have an uneven bitrate, such as 64016, and still count
  // as its 64 kbit/s format.
  EXPECT_NEAR(start.bitrate, 64000, 1000);
}

// The scores follow from the list: 48000 - 44100 = 3900, wrong channels cost 1000, and 44100 -
// 22050 = 22050. The last two formats score 0 although 64016 differs from 64040, because both
// count as 64 kbit/s. The lowest score wins.
TEST(AudioFormatChoiceTest, StandInFormatsShowTheScoresTiesAndAFailingProbe) {
  // Pending R = 44100, C = 2, B = 64040 against the scores 3900, 1000, 22050 and 0.
  const std::vector<ProbedAudioFormat> formats = {
      {64000, 2, 48000}, {64000, 1, 44100}, {64000, 2, 22050}, {64016, 2, 44100}, {64016, 2, 44100}};
  struct Case {
    const char* what;
    std::vector<ProbedAudioFormat> list;
    int failAt;
    int32_t chosen;
    int32_t bitrateAfter;
  };
  // In the third case the rate is 45101 - 44100 = 1001 off, just more than the 1000 for wrong
  // channels, so index 1 wins. The last column shows when rounding happens: after the first probe
  // that succeeds, and not at all when there is none.
  const std::vector<Case> cases = {
      {"the exact format", formats, -1, 3, 64000},
      {"the tie goes to the lower index", {formats[1], formats[3], formats[4]}, -1, 1, 64000},
      {"wrong channels beat 1001 Hz off", {{64000, 2, 45101}, formats[1]}, -1, 1, 64000},
      {"a failing probe keeps the former choice", formats, 2, 9, 64000},
      {"a failing first probe rounds nothing", formats, 0, 9, 64040},
      {"no formats", {}, -1, 9, 64040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PendingProfile pending;
    // No list here has more than five formats, so 9 cannot be the result of a choice. Finding it
    // afterwards means the former index was left alone.
    int32_t formatIndex = 9;
    qovwmv::ChooseAudioFormat(
        static_cast<uint32_t>(c.list.size()),
        [&](uint32_t index, ProbedAudioFormat* format) {
          // A failAt of -1 matches no index. With 2, formats 0 and 1 have already been scored, yet
          // neither may be stored, and the exact match at index 3 must not be reached.
          if (static_cast<int>(index) == c.failAt) return false;
          *format = c.list[index];
          return true;
        },
        &pending, &formatIndex);
    EXPECT_EQ(formatIndex, c.chosen);
    EXPECT_EQ(pending.audioBitrate, c.bitrateAfter);
  }
}

// The description of the error record published last; empty when there is none.
std::u16string PublishedError() {
  ComPtr<IErrorInfo> record;
  // GetErrorInfo returns S_FALSE, which is a success code, when no record is set, so the result is
  // compared with S_OK. By the COM rules the call also takes the record off the thread, and a
  // second call would find nothing.
  if (GetErrorInfo(0, record.ReleaseAndGetAddressOf()) != S_OK || !record) return u"";
  BSTR description = nullptr;
  record->GetDescription(&description);
  std::u16string text = description ? description : u"";
  SysFreeString(description);
  return text;
}

TEST_F(ProfileManagerTest, WithoutTheWantedCodecsTheBuildReportsAndGoesOn) {
  // A stand-in for a system with no codec of the three names: the build publishes the error
  // record, keeps the video codec of the last build, takes audio codec 0 with the format
  // chosen before, and still stores the profile.
  PendingProfile pending;
  // The name is needed because the runtime refuses a profile without one, and the build would then
  // fail for another reason than the missing codecs.
  pending.profileName = u"none installed";
  qovwmv::CodecChoice codecs;
  // The values 1 and 2 differ from 0 on purpose: finding them afterwards shows that they were kept
  // and not reset.
  codecs.videoCodecIndex = 1;
  codecs.audioFormatIndex = 2;
  qovwmv::ProfileEntry slot;
  // An error record left on this thread by earlier calls would otherwise be taken for one from
  // this build.
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(qovwmv::BuildProfile(&pending, &codecs, &slot), S_OK);
  EXPECT_EQ(PublishedError(), u"Unknown Error");
  EXPECT_EQ(codecs.videoCodecIndex, 1);
  EXPECT_EQ(codecs.audioCodecIndex, 0);
  EXPECT_EQ(codecs.audioFormatIndex, 2);
  EXPECT_EQ(pending.audioBitrate, 64040);  // no format was scored
  const ProfileView view = ViewOfDocument(*slot.profileText);
  ASSERT_EQ(view.streams.size(), 2u);
  EXPECT_EQ(view.streams[1].subtype, WMMEDIASUBTYPE_WMV2);
  EXPECT_EQ(view.streams[0].bitrate, AudioFormatsOf(0)[2].bitrate);

  // With the codecs there, a build publishes nothing.
  codecs.wmvCodecIndex = {0, 1, -1};
  codecs.wmaCodecIndex = {-1, -1, 0};
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(qovwmv::BuildProfile(&pending, &codecs, &slot), S_OK);
  EXPECT_EQ(PublishedError(), u"");
  // The index kept at 1 by the first build is now replaced: the pending version wants the version
  // 9 codec, which is absent, and falls back to V7 at index 0.
  EXPECT_EQ(codecs.videoCodecIndex, 0);
}

TEST_F(ProfileManagerTest, OutlandishPendingValuesBuildOrFailClearly) {
  struct Case {
    const char* what;
    double frameRate;
    LONG width, bitrate, secPerKey, frequency;
  };
  // The frame duration is 10000000 divided by the rate, so a rate of 0 or NaN gives no number that
  // fits an integer, and 1e300 gives one close to 0. A key spacing of 0x7FFFFFFF seconds is about
  // 2.1e16 units of 100 ns, which needs 64 bits.
  const std::vector<Case> cases = {
      {"no frame rate", 0.0, 320, 300000, 6, 44100},       {"not a number", std::nan(""), 320, 300000, 6, 44100},
      {"negative sizes", -25.0, -320, -1, -6, -44100},     {"no picture", 25.0, 0, 0, 0, 0},
      {"extremes", 1e300, 0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<IQovProfileManager> manager = Direct();
    PutName(manager.Get(), u"odd");
    manager->put_videoFrameRate(c.frameRate);
    manager->put_videoWidth(c.width);
    manager->put_videoHeight(c.width);
    manager->put_videoBitrate(c.bitrate);
    manager->put_videoSecPerKey(c.secPerKey);
    manager->put_audioFrequency(c.frequency);
    manager->put_audioBitrate(c.bitrate);
    const HRESULT hr = manager->AddProfile();
    // Either outcome is accepted, but an error code is not. The stored count must agree with it: a
    // refused profile leaves the list empty.
    EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
    EXPECT_EQ(Object(manager.Get()).list().count, hr == S_OK ? 1 : 0);
    if (hr == S_OK) ViewOfDocument(*Object(manager.Get()).list().slots[0].profileText);
  }
}

TEST_F(ProfileManagerTest, AddAndUpdateWriteOnlyTheirSlot) {
  ComPtr<IQovProfileManager> manager = Direct();
  // This refers to the manager's own list, so the checks below see each change without fetching it
  // again.
  const auto& list = Object(manager.Get()).list();
  // Without a name the runtime refuses the profile: nothing is stored.
  EXPECT_EQ(manager->AddProfile(), S_FALSE);
  EXPECT_EQ(list.count, 0);
  EXPECT_FALSE(list.slots[0].profileText);

  const std::u16string names[] = {u"p1", u"p2", u"p3"};
  for (LONG bitrate : {100000, 200000, 300000}) {
    // The bitrates pick the names: 100000 gives index 0 and 300000 gives index 2.
    PutName(manager.Get(), names[bitrate / 100000 - 1]);
    manager->put_videoBitrate(bitrate);
    ASSERT_EQ(manager->AddProfile(), S_OK);
  }
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(ViewOfDocument(*list.slots[1].profileText).name, u"p2");

  manager->put_videoBitrate(555000);
  PutName(manager.Get(), u"behind");
  // Slot 5 lies behind the three listed profiles. It is written, but the count stays at 3 and the
  // slots between stay empty, so updating never lengthens the list.
  ASSERT_EQ(manager->UpdateProfile(5), S_OK);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.slots[5].videoBitrate, 555000);
  EXPECT_EQ(ViewOfDocument(*list.slots[5].profileText).name, u"behind");
  EXPECT_FALSE(list.slots[3].profileText);

  ASSERT_EQ(manager->UpdateProfile(1), S_OK);
  EXPECT_EQ(ViewOfDocument(*list.slots[1].profileText).name, u"behind");
  EXPECT_EQ(list.slots[1].videoBitrate, 555000);

  // The text is copied, because a reference would follow the slot and could not reveal a change.
  const std::u16string firstText = *list.slots[0].profileText;
  // No slot has a video bitrate of 1, so finding it in any of them would mean that one of the two
  // updates outside the slots had written somewhere. Both still return S_OK.
  manager->put_videoBitrate(1);
  EXPECT_EQ(manager->UpdateProfile(-1), S_OK);
  EXPECT_EQ(manager->UpdateProfile(1000), S_OK);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(*list.slots[0].profileText, firstText);
  for (const auto& slot : list.slots) EXPECT_NE(slot.videoBitrate, 1);

  // A full list takes no more profiles.
  std::string full = "<PRX>";
  for (int index = 0; index < qovwmv::kMaxStoredProfiles; ++index) full += "<profile/>";
  profile_test::WriteFile(FilePath("full.prx"), full + "</PRX>");
  // A list of exactly kMaxStoredProfiles still loads with S_OK and replaces the three profiles
  // added before.
  ASSERT_EQ(Load(manager.Get(), FilePath("full.prx")), S_OK);
  EXPECT_EQ(manager->AddProfile(), S_FALSE);
  EXPECT_EQ(list.count, qovwmv::kMaxStoredProfiles);
}

}  // namespace
