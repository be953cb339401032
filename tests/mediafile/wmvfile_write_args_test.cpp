// What writing refuses and what it leaves: states, client arrays that are not what they claim,
// unusable formats and rates at CreateFile, a file that cannot be created, profiles without a
// stream, partial sample frames; and the millisecond arithmetic of the frame-rate rule.
#include <filesystem>
#include <limits>

#include "write_arithmetic.h"
#include "wmvfile_write_fixture.h"

namespace wmvfile_test {
namespace {

TEST(WriteArithmetic, DropTimesAreTakenFromTheReciprocalRate) {
  struct Case {
    double rate;
    int frame;
    double dropMs, startMs;
  };
  for (const Case& c : {Case{30, 111, 3699, 3700}, Case{25, 201, 8040, 8039}, Case{30, 3, 100, 100}}) {
    EXPECT_EQ(qovwmv::DropFrameStartMs(c.frame, c.rate), c.dropMs) << c.rate << " " << c.frame;
    EXPECT_EQ(qovwmv::FrameStartMs(c.frame, c.rate), c.startMs) << c.rate << " " << c.frame;
  }
  EXPECT_EQ(qovwmv::WriterRowBytes(100), 304);
  EXPECT_EQ(qovwmv::WriterRowBytes(320), 960);
}

TEST_F(WriteTest, WritingNeedsACreatedFile) {
  GiveProfile(RawVideo(32, 16, 30), PcmAudio(8000, 1));
  EXPECT_EQ(WritePicture(BgraPicture(32, 16, 0, false)), WMVFileResult::InvalidOperation);
  EXPECT_EQ(WriteSound(PcmBlock(0, 10, 1, 8000)), WMVFileResult::InvalidOperation);
  ASSERT_EQ(Create(dir_.File("a.wmv")), S_OK);
  EXPECT_EQ(Create(dir_.File("b.wmv")), WMVFileResult::InvalidOperation);
  EXPECT_EQ(TakeErrorDescription(), u"Invalid operation.");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("b.wmv")));
  ASSERT_EQ(file()->CloseFile(), S_OK);
  EXPECT_EQ(WritePicture(BgraPicture(32, 16, 0, false)), WMVFileResult::InvalidOperation);
}

// Arrays that are not what the method reads are refused with "Invalid argument." and write
// nothing, instead of being read past their end.
TEST_F(WriteTest, ArraysThatCannotBeReadAreRefused) {
  GiveProfile(RawVideo(32, 16, 30), PcmAudio(8000, 2));
  const std::string path = dir_.File("args.wmv");
  ASSERT_EQ(Create(path), S_OK);

  const auto array = [](VARTYPE type, std::vector<SAFEARRAYBOUND> bounds) {
    return qovcom::SafeArrayOwner(SafeArrayCreate(type, static_cast<UINT>(bounds.size()), bounds.data()));
  };
  struct Case {
    const char* what;
    qovcom::SafeArrayOwner value;
  };
  Case pictures[] = {
      {"no array", qovcom::SafeArrayOwner()},
      {"16-bit elements", array(VT_I2, {{4, 0}, {32, 0}, {16, 0}})},
      {"two dimensions", array(VT_UI1, {{32 * 4, 0}, {16, 0}})},
      // Bounds claim 32 x 16 from index 0, the data holds 32 x 8.
      {"fewer rows than the bounds", array(VT_UI1, {{4, 0}, {32, 0}, {8, 8}})},
      {"3 bytes a pixel for BGRA", array(VT_UI1, {{3, 0}, {32, 0}, {16, 0}})},
  };
  for (const Case& c : pictures) {
    EXPECT_EQ(WritePicture(c.value), WMVFileResult::InvalidArgument) << c.what;
    EXPECT_EQ(TakeErrorDescription(), u"Invalid argument.") << c.what;
  }
  EXPECT_EQ(file()->WriteVideo(nullptr), WMVFileResult::InvalidArgument);
  EXPECT_EQ(file()->WriteVideoFast(nullptr), WMVFileResult::InvalidArgument);

  Case blocks[] = {
      {"no array", qovcom::SafeArrayOwner()},
      {"bytes", array(VT_UI1, {{100, 0}})},
      {"32-bit values", array(VT_I4, {{100, 0}})},
      {"two dimensions", array(VT_I2, {{2, 0}, {50, 0}})},
      {"upper bound past the data", array(VT_I2, {{100, 10}})},
  };
  for (const Case& c : blocks) EXPECT_EQ(WriteSound(c.value), WMVFileResult::InvalidArgument) << c.what;
  EXPECT_EQ(file()->WriteAudio(nullptr), WMVFileResult::InvalidArgument);

  EXPECT_EQ(Property(&IWMVFile::get_videoFramesCount), 0);
  EXPECT_EQ(Property(&IWMVFile::get_audioCurrentSample), 0);
  // WriteVideoFast takes the descriptor itself.
  const qovcom::SafeArrayOwner good = BgraPicture(32, 16, 0, false);
  EXPECT_EQ(file()->WriteVideoFast(reinterpret_cast<BYTE*>(good.Get())), S_OK);
  ASSERT_EQ(file()->CloseFile(), S_OK);
  EXPECT_EQ(VideoPacketTimesMs(path).size(), 1u);
}

// Formats that cannot be written fail at CreateFile with a clear error, and leave no file.
TEST_F(WriteTest, UnusableFormatsFailAtCreateFile) {
  struct Case {
    const char* what;
    double arrayRate;
    WORD channels;
    HRESULT result;
    const char16_t* message;
  };
  const Case cases[] = {
      {"rate 0", 0.0, 2, WMVFileResult::InvalidArgument, u"Invalid argument."},
      {"negative rate", -25.0, 2, WMVFileResult::InvalidArgument, u"Invalid argument."},
      {"rate not a number", std::numeric_limits<double>::quiet_NaN(), 2, WMVFileResult::InvalidArgument,
       u"Invalid argument."},
      {"infinite rate", std::numeric_limits<double>::infinity(), 2, WMVFileResult::InvalidArgument, u"Invalid argument."},
      {"no channels", 30.0, 0, WMVFileResult::AudioUnsupported, u"Audio format unsupported."},
  };
  for (const Case& c : cases) {
    GiveProfile(RawVideo(32, 16, 30), PcmAudio(8000, 2));
    in().arrays.frameRate = c.arrayRate;
    in().file.sourceWaveFormat.nChannels = c.channels;
    const std::string path = dir_.File("unusable.wmv");
    EXPECT_EQ(Create(path), c.result) << c.what;
    EXPECT_EQ(TakeErrorDescription(), c.message) << c.what;
    EXPECT_EQ(in().state, qovwmv::kFileClosed) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
  }
}

// A file that cannot be created gives "File access error.", leaves state 0 and nothing on disk.
TEST_F(WriteTest, FileThatCannotBeCreatedLeavesNothing) {
  GiveProfile(RawVideo(32, 16, 30), PcmAudio(8000, 1));
  const std::string missing = dir_.File("no/such/dir/out.wmv");
  EXPECT_EQ(Create(missing), WMVFileResult::FileAccess);
  EXPECT_EQ(TakeErrorDescription(), u"File access error.");
  EXPECT_EQ(in().state, qovwmv::kFileClosed);
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(file()->CreateFile(nullptr), WMVFileResult::FileAccess);
  // The object still writes a file afterwards.
  const std::string path = dir_.File("after.wmv");
  ASSERT_EQ(Create(path), S_OK);
  ASSERT_EQ(WritePicture(BgraPicture(32, 16, 0, false)), S_OK);
  ASSERT_EQ(file()->CloseFile(), S_OK);
  EXPECT_EQ(VideoPacketTimesMs(path).size(), 1u);
}

// A profile without a stream of the kind takes the writes with S_OK and changes nothing; a
// stereo block with an odd number of values counts whole sample frames only.
TEST_F(WriteTest, MissingStreamsAndPartialSampleFrames) {
  GiveProfile(std::nullopt, PcmAudio(44100, 2));
  ASSERT_EQ(Create(dir_.File("audio.wmv")), S_OK);
  EXPECT_EQ(WritePicture(BgraPicture(32, 16, 0, false)), S_OK);
  EXPECT_EQ(Property(&IWMVFile::get_videoFramesCount), 0);
  EXPECT_EQ(Property(&IWMVFile::get_videoCurrentTime), 0);
  // A profile that claims video while the writer has no video input: still nothing written.
  in().currentProfile.hasVideo = VARIANT_TRUE;
  EXPECT_EQ(WritePicture(BgraPicture(320, 240, 0, false)), S_OK);
  EXPECT_EQ(Property(&IWMVFile::get_videoFramesCount), 0);
  qovcom::SafeArrayOwner odd(SafeArrayCreateVector(VT_I2, 0, 88201));
  ASSERT_EQ(WriteSound(odd), S_OK);
  EXPECT_EQ(Property(&IWMVFile::get_audioCurrentSample), 44100);
  EXPECT_EQ(Property(&IWMVFile::get_audioDuration), 1000);
  ASSERT_EQ(file()->CloseFile(), S_OK);

  GiveProfile(RawVideo(32, 16, 30), std::nullopt);
  ASSERT_EQ(Create(dir_.File("video.wmv")), S_OK);
  EXPECT_EQ(WriteSound(PcmBlock(0, 100, 2, 44100)), S_OK);
  EXPECT_EQ(Property(&IWMVFile::get_audioCurrentSample), 0);
  EXPECT_EQ(Property(&IWMVFile::get_audioCurrentTime), 0);
  ASSERT_EQ(file()->CloseFile(), S_OK);
}

}  // namespace
}  // namespace wmvfile_test
