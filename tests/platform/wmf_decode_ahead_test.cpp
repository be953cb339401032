// A video stream read alone is decoded one object ahead on a worker thread; read beside
// another selected stream it is decoded on the caller's thread. Both give the same samples: the
// same pictures, in the same order, with the same times, durations and flags, from the start,
// after a seek, and across switching the other stream on and off.
#include <gtest/gtest.h>

#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

struct Reading {
  ComPtr<IWMSyncReader> reader;
  WORD video = 0, audio = 0;
};

// A reader of the file with the video stream selected, alone or beside the audio stream.
Reading Open(const std::string& path, bool videoAlone) {
  Reading r;
  r.reader = OpenReader(path);
  if (!r.reader) return r;
  r.video = StreamOfOutput(r.reader.Get(), OutputOfType(r.reader.Get(), WMMEDIATYPE_Video));
  r.audio = StreamOfOutput(r.reader.Get(), OutputOfType(r.reader.Get(), WMMEDIATYPE_Audio));
  WORD streams[] = {r.video, r.audio};
  WMT_STREAM_SELECTION selections[] = {WMT_ON, videoAlone ? WMT_OFF : WMT_ON};
  EXPECT_EQ(r.reader->SetStreamsSelected(2, streams, selections), S_OK);
  return r;
}

// Up to `count` video samples (all when count is 0).
std::vector<Sample> Take(const Reading& r, size_t count = 0) {
  std::vector<Sample> samples;
  while (count == 0 || samples.size() < count) {
    Sample sample;
    const HRESULT hr = NextSample(r.reader.Get(), r.video, sample);
    if (hr == NS_E_NO_MORE_SAMPLES) break;
    EXPECT_EQ(hr, S_OK);
    if (FAILED(hr)) break;
    samples.push_back(std::move(sample));
  }
  return samples;
}

void ExpectSame(const std::vector<Sample>& ahead, const std::vector<Sample>& inline_) {
  ASSERT_EQ(ahead.size(), inline_.size());
  for (size_t i = 0; i < ahead.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    EXPECT_EQ(ahead[i].time, inline_[i].time);
    EXPECT_EQ(ahead[i].duration, inline_[i].duration);
    EXPECT_EQ(ahead[i].flags, inline_[i].flags);
    ASSERT_TRUE(ahead[i].bytes == inline_[i].bytes);
  }
}

TEST(WmfDecodeAhead, FromTheStartAndAfterASeekTheSamplesAreThoseOfTheCallersThread) {
  for (const char* fixture : {"long_gop", "wmv1_wmav1"}) {
    SCOPED_TRACE(fixture);
    const std::string path = Fixture(fixture);
    ASSERT_FALSE(path.empty());
    const Reading ahead = Open(path, true), inline_ = Open(path, false);
    ASSERT_TRUE(ahead.reader && inline_.reader);
    const std::vector<Sample> first = Take(ahead);
    ASSERT_GT(first.size(), 40u);
    ExpectSame(first, Take(inline_));

    // Back to the start, then part way in after a few pictures: each seek drops what the
    // worker had decoded for the old position.
    for (const Reading* r : {&ahead, &inline_}) ASSERT_EQ(r->reader->SetRange(0, 0), S_OK);
    const std::vector<Sample> early = Take(ahead, 7);
    ExpectSame(early, Take(inline_, 7));
    const QWORD middle = first[first.size() / 2].time;
    for (const Reading* r : {&ahead, &inline_}) ASSERT_EQ(r->reader->SetRange(middle, 0), S_OK);
    ExpectSame(Take(ahead), Take(inline_));
  }
}

// Switching the audio stream on while the video runs ahead brings the decoding back to the
// caller's thread without losing or repeating a picture, and switching it off again sends it
// ahead once more.
TEST(WmfDecodeAhead, SwitchingTheOtherStreamOnAndOffLosesNoPicture) {
  const std::string path = Fixture("long_gop");
  ASSERT_FALSE(path.empty());
  const Reading switching = Open(path, true), inline_ = Open(path, false);
  ASSERT_TRUE(switching.reader && inline_.reader);
  std::vector<Sample> got = Take(switching, 10);
  for (const WMT_STREAM_SELECTION selection : {WMT_ON, WMT_OFF}) {
    WORD audio = switching.audio;
    WMT_STREAM_SELECTION s = selection;
    ASSERT_EQ(switching.reader->SetStreamsSelected(1, &audio, &s), S_OK);
    for (Sample& sample : Take(switching, 25)) got.push_back(std::move(sample));
  }
  for (Sample& sample : Take(switching)) got.push_back(std::move(sample));
  ExpectSame(got, Take(inline_));
}

// Closing and releasing a reader whose worker is decoding ahead stops the worker.
TEST(WmfDecodeAhead, ClosingWhileAheadStopsTheWorker) {
  const std::string path = Fixture("long_gop");
  ASSERT_FALSE(path.empty());
  const long before = wmf::ObjectCounts().Objects();
  for (int round = 0; round < 3; ++round) {
    Reading r = Open(path, true);
    ASSERT_TRUE(r.reader);
    EXPECT_EQ(Take(r, 5).size(), 5u);
    if (round == 1) {
      EXPECT_EQ(r.reader->Close(), S_OK);
    }
    r.reader = nullptr;
  }
  EXPECT_EQ(wmf::ObjectCounts().Objects(), before);
}

}  // namespace
