// Where a file leaves out what the reader must know about time: a file written to a pipe has no
// duration in its header, and ffmpeg's files give no frame duration and only whole-millisecond
// times. The reader takes the duration from the end of the data and the frame time from the
// first pictures' times.
#include <gtest/gtest.h>

#include "wmf_frame_grid.h"
#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

// Times of `count` pictures at `numerator` / `denominator` frames/s from `startMs`, rounded to
// whole ms (halves up) as ffmpeg stores them.
std::vector<int64_t> RoundedTimes(int64_t numerator, int64_t denominator, int count, int64_t startMs) {
  std::vector<int64_t> times;
  for (int64_t k = 0; k < count; ++k)
    times.push_back((startMs + (2 * k * 1000 * denominator + numerator) / (2 * numerator)) * 10000);
  return times;
}

struct GridCase {
  const char* name;
  int64_t numerator, denominator;
  int64_t startMs;
  int64_t expectedDuration;
};

TEST(WmfFrameGrid, WholeMillisecondTimesGiveTheCommonRateTheyWereRoundedFrom) {
  const GridCase cases[] = {
      {"15", 15, 1, 0, 666667},          {"24", 24, 1, 0, 416667},        {"25", 25, 1, 0, 400000},
      {"29.97", 30000, 1001, 0, 333667}, {"30", 30, 1, 0, 333333},        {"60", 60, 1, 0, 166667},
      {"23.976", 24000, 1001, 0, 417083}, {"29.97 from 46 ms", 30000, 1001, 46, 333667},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = static_cast<int>(2 * c.numerator / c.denominator);
    const std::vector<int64_t> times = RoundedTimes(c.numerator, c.denominator, count, c.startMs);
    const wmf::FrameGrid grid = wmf::FrameGridOf(times);
    EXPECT_TRUE(grid.onCommonRate);
    EXPECT_EQ(grid.frameDuration, c.expectedDuration);
    // Each stored time goes back to its grid point, within the millisecond it was rounded to,
    // and the pictures then follow each other by exactly the frame time.
    for (int k = 0; k < count; ++k) {
      asf::MediaObject object;
      object.presentationTime = times[k];
      object.duration = 330000;
      grid.Refine(object);
      EXPECT_EQ(object.presentationTime, times.front() + k * c.expectedDuration) << "picture " << k;
      EXPECT_EQ(object.duration, c.expectedDuration);
    }
  }
}

TEST(WmfFrameGrid, IrregularTimesGiveTheirMeanSpacingAndKeepTheirOwnTimes) {
  const std::vector<int64_t> times = {0, 300000, 700000, 1000000, 1500000};
  const wmf::FrameGrid grid = wmf::FrameGridOf(times);
  EXPECT_FALSE(grid.onCommonRate);
  EXPECT_EQ(grid.frameDuration, 375000);
  asf::MediaObject object;
  object.presentationTime = 700000;
  object.duration = 300000;
  grid.Refine(object);
  EXPECT_EQ(object.presentationTime, 700000);
  EXPECT_EQ(object.duration, 300000);
  // One picture, or none, tells no frame time.
  EXPECT_EQ(wmf::FrameGridOf(std::vector<int64_t>{0}).frameDuration, 0);
  EXPECT_EQ(wmf::FrameGridOf(std::vector<int64_t>{}).frameDuration, 0);
}

// A declared frame time that is not whole milliseconds: stored times truncated (as our writer
// stores them) or rounded to the millisecond go back to its grid points; a whole-millisecond
// frame time or times off the grid leave the stored times alone.
TEST(WmfFrameGrid, DeclaredFrameTimeReadsRoundedTimesAsItsGridPoints) {
  const std::vector<int64_t> truncated = {0, 330000, 660000, 1000000, 1330000, 1660000, 2000000};
  const std::vector<int64_t> rounded = RoundedTimes(30, 1, 7, 0);
  for (const auto* times : {&truncated, &rounded}) {
    const wmf::FrameGrid grid = wmf::DeclaredFrameGrid(*times, 333333);
    ASSERT_TRUE(grid.onCommonRate);
    for (int k = 0; k < 7; ++k) {
      asf::MediaObject object;
      object.presentationTime = (*times)[k];
      grid.Refine(object);
      EXPECT_EQ(object.presentationTime, k * 333333) << "picture " << k;
      EXPECT_EQ(object.duration, 333333);
    }
  }
  EXPECT_FALSE(wmf::DeclaredFrameGrid(RoundedTimes(25, 1, 7, 0), 400000).onCommonRate);
  EXPECT_FALSE(wmf::DeclaredFrameGrid(std::vector<int64_t>{0, 330000, 900000}, 333333).onCommonRate);
}

// The "Duration" attribute of a reader's file.
QWORD DurationOf(IWMSyncReader* reader) {
  ComPtr<IWMHeaderInfo3> info;
  EXPECT_EQ(reader->QueryInterface(IID_IWMHeaderInfo3, reinterpret_cast<void**>(info.ReleaseAndGetAddressOf())), S_OK);
  WORD count = 0;
  EXPECT_EQ(info->GetAttributeCount(0, &count), S_OK);
  for (WORD i = 0; i < count; ++i) {
    WORD stream = 0, nameLength = 64, valueLength = 8;
    char16_t name[64] = {};
    QWORD value = 0;
    WMT_ATTR_DATATYPE type{};
    if (info->GetAttributeByIndex(i, &stream, reinterpret_cast<WCHAR*>(name), &nameLength, &type,
                                  reinterpret_cast<BYTE*>(&value), &valueLength) == S_OK &&
        std::u16string(name) == u"Duration")
      return value;
  }
  ADD_FAILURE() << "no Duration attribute";
  return 0;
}

// A file written to a pipe has the duration of the same content written to a file, and its
// video output announces the frame time of its pictures.
TEST(WmfFrameTime, APipeWrittenFileTakesItsDurationFromItsData) {
  for (const char* pair : {"wmv2_wmav2|pipe", "long_gop|long_gop_pipe"}) {
    const std::string names(pair);
    const std::string plain = Fixture(names.substr(0, names.find('|')));
    const std::string piped = Fixture(names.substr(names.find('|') + 1));
    ASSERT_FALSE(plain.empty() || piped.empty());
    ComPtr<IWMSyncReader> plainReader = OpenReader(plain);
    ComPtr<IWMSyncReader> pipedReader = OpenReader(piped);
    ASSERT_TRUE(plainReader && pipedReader);
    const QWORD expected = DurationOf(plainReader.Get());
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(DurationOf(pipedReader.Get()), expected) << names;

    const int output = OutputOfType(pipedReader.Get(), WMMEDIATYPE_Video);
    ASSERT_GE(output, 0);
    EXPECT_EQ(OutputType(pipedReader.Get(), static_cast<DWORD>(output)).Format<VIDEOINFOHEADER>().AvgTimePerFrame,
              400000);
  }
}

// ffmpeg stores 29.97 frames/s as 0, 33, 67, 100 ms...: the output announces 333,667 and each
// sample comes on its grid point, one frame time after the one before.
TEST(WmfFrameTime, AnNtscFileAnnouncesItsFrameTimeAndItsSamplesFollowIt) {
  ComPtr<IWMSyncReader> reader = OpenReader(Fixture("ntsc"));
  ASSERT_TRUE(reader);
  const int output = OutputOfType(reader.Get(), WMMEDIATYPE_Video);
  ASSERT_GE(output, 0);
  EXPECT_EQ(OutputType(reader.Get(), static_cast<DWORD>(output)).Format<VIDEOINFOHEADER>().AvgTimePerFrame, 333667);
  const WORD stream = StreamOfOutput(reader.Get(), output);
  SelectOnly(reader.Get(), stream);
  const std::vector<Sample> samples = ReadAll(reader.Get(), stream);
  ASSERT_GT(samples.size(), 50u);
  for (size_t k = 1; k < samples.size(); ++k) {
    EXPECT_EQ(samples[k].time - samples[k - 1].time, 333667u) << "sample " << k;
    EXPECT_EQ(samples[k - 1].duration, 333667u) << "sample " << k - 1;
  }
}

}  // namespace
