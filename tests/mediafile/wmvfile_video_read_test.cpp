// The video read on readers of the tests' own that give exact sample times: the delivery
// patterns of frame-rate adaptation, sample and hold, the end of the pictures, the client's
// array checked before it is written, and SkipVideo.
#include <algorithm>
#include <cmath>
#include <vector>

#include "wmvfile_read_fixture.h"

namespace wmvfile_test {
namespace {

using fake_wmf::FakeMedia;
using fake_wmf::VideoStream;

constexpr int kWidth = 8;
constexpr int kHeight = 6;
constexpr int kPictureBytes = 4 * kWidth * kHeight;  // the default array colour space is BGRA

// A seekable video-only file of `count` pictures starting at k × D and lasting D each.
std::shared_ptr<FakeMedia> EvenVideo(QWORD D, int count) {
  auto media = std::make_shared<FakeMedia>();
  media->duration = D * static_cast<QWORD>(count);
  media->streams.push_back(VideoStream(1, kWidth, kHeight, D, D, count, static_cast<REFERENCE_TIME>(D)));
  return media;
}

struct PatternCase {
  const char* name;
  QWORD D;       // sample spacing and duration, 100-ns units
  double A;      // array frame rate; 0 stands for the file's own rate
  std::vector<int> delivered;
};

class VideoPatternTest : public WMVFileReadTest, public ::testing::WithParamInterface<PatternCase> {};

// Read picture by picture from the start, the source pictures delivered follow these patterns
// exactly.
TEST_P(VideoPatternTest, DeliversTheSourcePicturesOfThePattern) {
  const PatternCase& c = GetParam();
  ASSERT_EQ(OpenFake(EvenVideo(c.D, 90)), S_OK);
  EXPECT_DOUBLE_EQ(in().file.sourceFrameRate, 1e7 / static_cast<double>(c.D));
  if (c.A != 0) SetArrayRate(c.A);
  EXPECT_EQ(DeliveredIndexes(c.delivered.size()), c.delivered);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, VideoPatternTest,
    ::testing::Values(
        PatternCase{"EqualRates", 333333, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        PatternCase{"Half", 333333, 15, {0, 2, 5, 6, 9, 12, 12, 14, 17, 18, 21, 24, 24}},
        PatternCase{"SlightlyBelow", 333333, 30.0, {0, 1, 3, 3, 4, 5, 6}},
        PatternCase{"Third", 333333, 10, {0, 6, 9, 12, 15, 18}},
        PatternCase{"Double", 666667, 30, {0, 0, 0, 1, 1, 2, 2, 3, 3}},
        PatternCase{"TwentyFiveToThirty", 400000, 30, {0, 0, 1, 2, 3, 4, 4, 5, 6}}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

// The positions after each delivery: o counts the array pictures, the video time is o / A.
TEST_F(WMVFileReadTest, PositionsFollowTheArrayPictures) {
  ASSERT_EQ(OpenFake(EvenVideo(400000, 50)), S_OK);
  SetArrayRate(30);
  for (int i = 1; i <= 7; ++i) {
    Array picture;
    ASSERT_EQ(file_->ReadVideo(picture.Out()), S_OK);
    EXPECT_EQ(in().video.arrayFrameIndex, i);
    EXPECT_EQ(in().video.videoTimeMs, static_cast<int32_t>(i * 1000.0 / 30));
  }
  EXPECT_EQ(in().video.sourceFrameIndex, 5);  // 0 0 1 2 3 4 4: pictures 0 to 4 taken, two repeats
}

// A sample that begins after the current time is held: the picture before it stands in for
// it, and it is delivered when its time comes. Before the first sample that is the empty
// (zero) picture.
TEST_F(WMVFileReadTest, HoldsAPictureThatIsNotDueYet) {
  auto media = EvenVideo(400000, 20);
  // Pictures 0..9 at 0..360 ms, then a gap: picture 10 starts at 600 ms instead of 400 ms.
  for (size_t k = 10; k < media->streams[0].samples.size(); ++k) media->streams[0].samples[k].time += 2000000;
  media->duration += 2000000;
  ASSERT_EQ(OpenFake(media), S_OK);
  std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 9, 10, 11};
  EXPECT_EQ(DeliveredIndexes(expected.size()), expected);

  auto late = EvenVideo(400000, 10);
  for (auto& sample : late->streams[0].samples) sample.time += 800000;  // everything 80 ms late
  file_->CloseFile();
  in().audioReader = fake_wmf::CreateFakeReader(late);
  in().videoReader = fake_wmf::CreateFakeReader(late);
  ASSERT_EQ(OpenPath(file_.Get(), "late.wmv"), S_OK);
  Array picture;
  ASSERT_EQ(file_->ReadVideo(picture.Out()), S_OK);
  ASSERT_EQ(picture.Total(), static_cast<size_t>(kPictureBytes));
  for (size_t i = 0; i < picture.Total(); ++i) ASSERT_EQ(picture.bytes()[i], 0) << i;
  // Still before the first sample at 40 ms, then picture 0 at its time (80 ms), then picture 1.
  EXPECT_EQ(DeliveredIndexes(3), (std::vector<int>{-1, 0, 1}));
}

// The held picture, delivered again, keeps the bytes it had when first delivered, also when a
// picture setting changes in between: here the border grey of a letterboxed picture.
TEST_F(WMVFileReadTest, HeldPictureKeepsItsBytesAcrossASettingChange) {
  auto media = EvenVideo(400000, 20);
  for (size_t k = 10; k < media->streams[0].samples.size(); ++k) media->streams[0].samples[k].time += 2000000;
  media->duration += 2000000;
  ASSERT_EQ(OpenFake(media), S_OK);
  auto setKey = [&](const char16_t* name, LONG number) {
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = number;
    BSTR key = SysAllocString(name);
    EXPECT_EQ(file_->SetAdditionalParam(key, value), S_OK);
    SysFreeString(key);
  };
  setKey(u"BorderGrayScale", 77);
  setKey(u"ArrayAspectRatioX", 22);
  setKey(u"ArrayAspectRatioY", 9);
  auto readBytes = [&]() {
    Array picture;
    EXPECT_EQ(file_->ReadVideo(picture.Out()), S_OK);
    return std::vector<uint8_t>(picture.bytes(), picture.bytes() + picture.Total());
  };
  std::vector<uint8_t> ninth;
  for (int i = 0; i < 10; ++i) ninth = readBytes();
  ASSERT_EQ(ninth.size(), static_cast<size_t>(kPictureBytes));
  ASSERT_NE(std::count(ninth.begin(), ninth.end(), uint8_t{77}), 0) << "the picture has a border";
  setKey(u"BorderGrayScale", 200);
  EXPECT_EQ(readBytes(), ninth) << "the held picture delivered again";
  EXPECT_EQ(readBytes(), ninth);
}

// Nothing to deliver is an empty array with success: a closed object, a file without video,
// and after the last picture.
TEST_F(WMVFileReadTest, ReadVideoGivesAnEmptyArrayWhenNothingIsLeft) {
  Array closed;
  ASSERT_EQ(file_->ReadVideo(closed.Out()), S_OK);
  ASSERT_NE(closed.get(), nullptr);
  EXPECT_EQ(closed.get()->cDims, 1);
  EXPECT_EQ(closed.Count(), 0u);

  ASSERT_EQ(OpenFake(EvenVideo(400000, 5)), S_OK);
  EXPECT_EQ(DeliveredIndexes(100), (std::vector<int>{0, 1, 2, 3, 4}));
  Array after;
  ASSERT_EQ(file_->ReadVideo(after.Out()), S_OK);
  EXPECT_EQ(after.Count(), 0u);
  ASSERT_EQ(file_->CloseFile(), S_OK);

  auto audioOnly = std::make_shared<FakeMedia>();
  audioOnly->duration = 10000000;
  audioOnly->streams.push_back(fake_wmf::PcmStream(1, 44100, 2, 16, 10, 4410, 0));
  ASSERT_EQ(OpenFake(audioOnly), S_OK);
  Array none;
  ASSERT_EQ(file_->ReadVideo(none.Out()), S_OK);
  EXPECT_EQ(none.Count(), 0u);
  VARIANT_BOOL delivered = VARIANT_TRUE;
  std::vector<uint8_t> unused(16);
  EXPECT_EQ(file_->ReadVideoFast(unused.data(), &delivered), S_OK);
  EXPECT_EQ(delivered, VARIANT_FALSE);
}

// When the reader runs out before the file's picture count is reached, the fast read answers
// false; at equal rates the array position still advances by one per call.
TEST_F(WMVFileReadTest, ReaderRunningOutGivesFalseAndTheArrayPositionAdvances) {
  auto media = EvenVideo(400000, 10);
  media->duration = 400000ull * 20;  // the header promises 20 pictures
  ASSERT_EQ(OpenFake(media), S_OK);
  EXPECT_EQ(DeliveredIndexes(100).size(), 10u);
  const int32_t o = in().video.arrayFrameIndex;
  SAFEARRAYBOUND bounds[3] = {{4, 0}, {kWidth, 0}, {kHeight, 0}};
  Array picture(SafeArrayCreate(VT_UI1, 3, bounds));
  VARIANT_BOOL delivered = VARIANT_TRUE;
  ASSERT_EQ(file_->ReadVideoFast(reinterpret_cast<BYTE*>(picture.get()), &delivered), S_OK);
  EXPECT_EQ(delivered, VARIANT_FALSE);
  EXPECT_EQ(in().video.arrayFrameIndex, o + 1);
  EXPECT_EQ(in().lastResult, NS_E_NO_MORE_SAMPLES);
}

// A sample shorter than a file picture is not converted (the converter would read past it):
// the read delivers nothing.
TEST_F(WMVFileReadTest, ShortSampleIsNotConverted) {
  auto media = EvenVideo(400000, 3);
  media->streams[0].samples[1].bytes.resize(10);
  ASSERT_EQ(OpenFake(media), S_OK);
  Array first, second;
  ASSERT_EQ(file_->ReadVideo(first.Out()), S_OK);
  EXPECT_EQ(first.get()->cDims, 3);
  ASSERT_EQ(file_->ReadVideo(second.Out()), S_OK);
  EXPECT_EQ(second.Count(), 0u);
}

// The client's array of ReadVideoFast is taken on trust only as far as it can be checked: it
// must be a byte array of at least the array format's bytes, else nothing is written, nothing
// advances and the answer is error 8.
TEST_F(WMVFileReadTest, ReadVideoFastRefusesAnArrayThatCannotHoldAPicture) {
  ASSERT_EQ(OpenFake(EvenVideo(400000, 10)), S_OK);
  struct Case {
    const char* name;
    VARTYPE type;
    ULONG elements;
  };
  const Case cases[] = {
      {"one byte short", VT_UI1, kPictureBytes - 1},
      {"16-bit elements", VT_I2, kPictureBytes},
      {"empty", VT_UI1, 0},
  };
  for (const Case& c : cases) {
    Array array(SafeArrayCreateVector(c.type, 0, c.elements));
    if (c.elements) std::memset(array.get()->pvData, 0xEE, c.elements * array.get()->cbElements);
    VARIANT_BOOL delivered = VARIANT_TRUE;
    EXPECT_EQ(file_->ReadVideoFast(reinterpret_cast<BYTE*>(array.get()), &delivered), WMVFileResult::InvalidArgument) << c.name;
    EXPECT_EQ(delivered, VARIANT_FALSE) << c.name;
    for (ULONG i = 0; i < c.elements * array.get()->cbElements; ++i)
      ASSERT_EQ(array.bytes()[i], 0xEE) << c.name;
  }
  VARIANT_BOOL delivered = VARIANT_TRUE;
  EXPECT_EQ(file_->ReadVideoFast(nullptr, &delivered), WMVFileResult::InvalidArgument);
  EXPECT_EQ(in().video.arrayFrameIndex, 0);
  EXPECT_EQ(in().video.sourceFrameIndex, 0);

  // Exactly the array format's bytes, in one dimension, is enough.
  Array exact(SafeArrayCreateVector(VT_UI1, 0, kPictureBytes));
  ASSERT_EQ(file_->ReadVideoFast(reinterpret_cast<BYTE*>(exact.get()), &delivered), S_OK);
  EXPECT_EQ(delivered, VARIANT_TRUE);
  EXPECT_EQ(fake_wmf::PictureIndex(exact.bytes()), 0);
  EXPECT_EQ(file_->ReadVideoFast(reinterpret_cast<BYTE*>(exact.get()), nullptr), WMVFileResult::InvalidArgument);
}

// Without its reader (a replacement that could not be made), the read fails as unexpected
// instead of using the missing reader.
TEST_F(WMVFileReadTest, MissingVideoReaderIsAnUnexpectedError) {
  ASSERT_EQ(OpenFake(EvenVideo(400000, 10)), S_OK);
  in().videoReader = nullptr;
  Array picture;
  EXPECT_EQ(file_->ReadVideo(picture.Out()), WMVFileResult::Unexpected);
  EXPECT_EQ(picture.get(), nullptr);
}

// A picture array that cannot be made is a memory error, not a crash.
TEST_F(WMVFileReadTest, ReadVideoReportsAPictureArrayThatCannotBeMade) {
  ASSERT_EQ(OpenFake(EvenVideo(400000, 10)), S_OK);
  // 4 × 40000 × 40000 bytes: beyond what an array can hold.
  in().frameConverter->targetFormat.width = 40000;
  in().frameConverter->targetFormat.height = 40000;
  Array picture;
  EXPECT_EQ(file_->ReadVideo(picture.Out()), WMVFileResult::Memory);
  EXPECT_EQ(picture.get(), nullptr);
  EXPECT_EQ(in().video.sourceFrameIndex, 0);
}

struct SkipCase {
  LONG skip;
  int nextDelivered;  // -1: nothing
};

// SkipVideo reads and throws pictures away; a count of n or more from the start leaves exactly
// the last picture; a negative count is error 7.
TEST_F(WMVFileReadTest, SkipVideoLeavesThePicturesAfterIt) {
  const SkipCase cases[] = {{0, 0}, {1, 1}, {5, 5}, {9, 9}, {10, 9}, {1000, 9}};
  for (const SkipCase& c : cases) {
    ASSERT_EQ(OpenFake(EvenVideo(400000, 10)), S_OK);
    ASSERT_EQ(file_->SkipVideo(c.skip), S_OK) << c.skip;
    const std::vector<int> rest = DeliveredIndexes(100);
    ASSERT_FALSE(rest.empty()) << c.skip;
    EXPECT_EQ(rest.front(), c.nextDelivered) << c.skip;
    EXPECT_EQ(rest.back(), 9) << c.skip;
    ASSERT_EQ(file_->CloseFile(), S_OK);
  }
  ASSERT_EQ(OpenFake(EvenVideo(400000, 10)), S_OK);
  EXPECT_EQ(file_->SkipVideo(-1), WMVFileResult::InvalidOperation);
  EXPECT_EQ(in().video.sourceFrameIndex, 0);
  // Outside state 1 there is nothing to skip.
  ASSERT_EQ(file_->CloseFile(), S_OK);
  EXPECT_EQ(file_->SkipVideo(3), S_OK);
}

// Skipping runs through the same frame-rate adaptation as reading: at a lower array rate the
// skipped array pictures drop source pictures as the reads would.
TEST_F(WMVFileReadTest, SkipVideoAdaptsLikeTheReads) {
  ASSERT_EQ(OpenFake(EvenVideo(333333, 90)), S_OK);
  SetArrayRate(15);
  ASSERT_EQ(file_->SkipVideo(4), S_OK);  // 0, 2, 5, 6 thrown away
  EXPECT_EQ(DeliveredIndexes(3), (std::vector<int>{9, 12, 12}));
}

// A rate that is not a number reads nothing and leaves the positions defined. SetVideoArrayFormat
// refuses such a rate; the read stays defined without that check.
TEST_F(WMVFileReadTest, NotANumberRateReadsNothingAfterTheFirstPicture) {
  ASSERT_EQ(OpenFake(EvenVideo(400000, 10)), S_OK);
  in().arrays.frameRate = std::nan("");
  EXPECT_EQ(DeliveredIndexes(5), (std::vector<int>{0}));
  EXPECT_EQ(in().video.arrayFrameIndex, 1);
}

}  // namespace
}  // namespace wmvfile_test
