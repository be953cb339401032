// SetRange against ffprobe's key frames and ffmpeg's pictures: delivery starts at the latest key
// frame at or before the start, flagged as a discontinuity, and the pictures from there equal
// ffmpeg's decode of the whole file; a range ends where it says; a broadcast file only goes back
// to its start.
#include <gtest/gtest.h>

#include <algorithm>

#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

constexpr QWORD kMs = 10000;

struct Video {
  ComPtr<IWMSyncReader> reader;
  WORD stream = 0;
  int output = -1;
};

Video OpenVideoOnly(const std::string& path) {
  Video v;
  v.reader = OpenReader(path);
  if (!v.reader) return v;
  v.output = OutputOfType(v.reader.Get(), WMMEDIATYPE_Video);
  if (v.output < 0) return v;
  v.stream = StreamOfOutput(v.reader.Get(), v.output);
  SelectOnly(v.reader.Get(), v.stream);
  return v;
}

TEST(WmfSeek, StartsAtTheKeyFrameAtOrBeforeAndMatchesFfmpegFromThere) {
  const std::string path = Fixture("long_gop");
  ASSERT_FALSE(path.empty());
  Video v = OpenVideoOnly(path);
  ASSERT_TRUE(v.reader);
  ASSERT_GE(v.output, 0);
  const auto packets = ProbeOf(path, "packet", v.output);
  std::vector<long long> times, keyTimes;
  for (const auto& p : packets) {
    times.push_back(p.Int("pts"));
    if (p.Get("flags").rfind('K', 0) == 0) keyTimes.push_back(p.Int("pts"));
  }
  ASSERT_GE(keyTimes.size(), 5u);
  const int width = 160, height = 120;
  const size_t pictureBytes = width * height * 3;
  const std::string pictures = FfmpegPictures(path);
  ASSERT_EQ(pictures.size(), pictureBytes * times.size());

  const long long targetsMs[] = {0, 500, keyTimes[1], keyTimes[1] + 1, keyTimes[2] - 1, 5000, times.back(), 100000};
  for (long long target : targetsMs) {
    SCOPED_TRACE("start " + std::to_string(target) + " ms");
    ASSERT_EQ(v.reader->SetRange(static_cast<QWORD>(target) * kMs, 0), S_OK);
    // The latest key frame at or before the start; the first one for an earlier start.
    long long expected = keyTimes[0];
    for (long long k : keyTimes)
      if (k <= target) expected = k;
    const size_t first = static_cast<size_t>(std::find(times.begin(), times.end(), expected) - times.begin());
    for (size_t i = first; i < std::min(first + 40, times.size()); ++i) {
      SCOPED_TRACE("picture " + std::to_string(i));
      Sample s;
      ASSERT_EQ(NextSample(v.reader.Get(), v.stream, s), S_OK);
      EXPECT_EQ(static_cast<long long>(s.time / kMs), times[i]);
      EXPECT_EQ((s.flags & WM_SF_DISCONTINUITY) != 0, i == first);
      if (i == first) {
        EXPECT_NE(s.flags & WM_SF_CLEANPOINT, 0u);
      }
      const std::vector<uint8_t> topDown = TopDown(s.bytes, width, height);
      ASSERT_EQ(std::memcmp(topDown.data(), pictures.data() + pictureBytes * i, pictureBytes), 0);
    }
  }
}

TEST(WmfSeek, ARangeEndsAtItsEndAndCompressedReadingSeeksToo) {
  const std::string path = Fixture("long_gop");
  ASSERT_FALSE(path.empty());
  Video v = OpenVideoOnly(path);
  ASSERT_TRUE(v.reader);
  ASSERT_EQ(v.reader->SetRange(3000 * kMs, 1000 * kMs), S_OK);
  std::vector<Sample> samples = ReadAll(v.reader.Get(), v.stream);
  ASSERT_FALSE(samples.empty());
  EXPECT_LE(samples.front().time, 3000 * kMs);
  EXPECT_LT(samples.back().time, 4000 * kMs);
  EXPECT_GE(samples.back().time + samples.back().duration, 4000 * kMs - samples.back().duration);

  // Compressed, the first sample is the stored key frame itself.
  ASSERT_EQ(v.reader->SetReadStreamSamples(v.stream, TRUE), S_OK);
  ASSERT_EQ(v.reader->SetRange(3000 * kMs, 0), S_OK);
  Sample key;
  ASSERT_EQ(NextSample(v.reader.Get(), v.stream, key), S_OK);
  EXPECT_EQ(key.time, samples.front().time);
  EXPECT_NE(key.flags & WM_SF_CLEANPOINT, 0u);
  const auto packets = ProbeOf(path, "packet", v.output);
  auto it = std::find_if(packets.begin(), packets.end(),
                         [&](const auto& p) { return p.Int("pts") == static_cast<long long>(key.time / kMs); });
  ASSERT_NE(it, packets.end());
  EXPECT_EQ(static_cast<long long>(key.bytes.size()), it->Int("size"));
}

TEST(WmfSeek, AudioLandsOnTheBlockAtOrBeforeTheStart) {
  for (const char* fixture : {"long_gop", "audio_only"}) {  // with an index, and found by reading
    SCOPED_TRACE(fixture);
    const std::string path = Fixture(fixture);
    ASSERT_FALSE(path.empty());
    ComPtr<IWMSyncReader> reader = OpenReader(path);
    ASSERT_TRUE(reader);
    const int output = OutputOfType(reader.Get(), WMMEDIATYPE_Audio);
    ASSERT_GE(output, 0);
    const WORD stream = StreamOfOutput(reader.Get(), output);
    SelectOnly(reader.Get(), stream);
    std::vector<long long> times;
    for (const auto& p : ProbeOf(path, "packet", output)) times.push_back(p.Int("pts"));
    for (long long target : {0LL, 777LL, 1500LL, times.back() + 5}) {
      SCOPED_TRACE("start " + std::to_string(target));
      long long expected = times[0];
      for (long long t : times)
        if (t <= target) expected = t;
      // Compressed, the first block is the stored one at or before the start.
      ASSERT_EQ(reader->SetReadStreamSamples(stream, TRUE), S_OK);
      ASSERT_EQ(reader->SetRange(static_cast<QWORD>(target) * kMs, 0), S_OK);
      Sample s;
      ASSERT_EQ(NextSample(reader.Get(), stream, s), S_OK);
      EXPECT_EQ(static_cast<long long>(s.time / kMs), expected);
      EXPECT_EQ(s.flags, WM_SF_CLEANPOINT | WM_SF_DISCONTINUITY);
      // Decoded, the first PCM comes from there on: the decoder may need a block or two first.
      ASSERT_EQ(reader->SetReadStreamSamples(stream, FALSE), S_OK);
      ASSERT_EQ(reader->SetRange(static_cast<QWORD>(target) * kMs, 0), S_OK);
      const HRESULT hr = NextSample(reader.Get(), stream, s);
      if (expected == times.back()) {
        EXPECT_TRUE(hr == S_OK || hr == NS_E_NO_MORE_SAMPLES);
        continue;
      }
      ASSERT_EQ(hr, S_OK);
      EXPECT_GE(static_cast<long long>(s.time / kMs), expected);
      EXPECT_LE(static_cast<long long>(s.time / kMs), expected + 100);
      EXPECT_EQ(s.flags, WM_SF_CLEANPOINT | WM_SF_DISCONTINUITY);
    }
  }
}

// With both streams selected the seek goes by the video's key frames, and the audio starts with
// its block that holds the start (not at the key frame, which may be a second earlier).
TEST(WmfSeek, WithVideoAndAudioSelectedEachStartsAtItsOwnPlace) {
  const std::string path = Fixture("long_gop");
  ASSERT_FALSE(path.empty());
  ComPtr<IWMSyncReader> reader = OpenReader(path);
  ASSERT_TRUE(reader);
  const int videoOutput = OutputOfType(reader.Get(), WMMEDIATYPE_Video);
  const int audioOutput = OutputOfType(reader.Get(), WMMEDIATYPE_Audio);
  const WORD video = StreamOfOutput(reader.Get(), videoOutput), audio = StreamOfOutput(reader.Get(), audioOutput);
  ASSERT_EQ(reader->SetReadStreamSamples(audio, TRUE), S_OK);
  std::vector<long long> keyTimes, audioTimes;
  for (const auto& p : ProbeOf(path, "packet", videoOutput))
    if (p.Get("flags").rfind('K', 0) == 0) keyTimes.push_back(p.Int("pts"));
  for (const auto& p : ProbeOf(path, "packet", audioOutput)) audioTimes.push_back(p.Int("pts"));
  for (long long target : {1000LL, 2500LL, 6100LL}) {
    SCOPED_TRACE("start " + std::to_string(target));
    ASSERT_EQ(reader->SetRange(static_cast<QWORD>(target) * kMs, 0), S_OK);
    long long key = keyTimes[0], block = audioTimes[0];
    for (long long k : keyTimes)
      if (k <= target) key = k;
    for (long long t : audioTimes)
      if (t <= target) block = t;
    ASSERT_LT(key, block);  // the key frame lies well before the start
    Sample v, a;
    ASSERT_EQ(NextSample(reader.Get(), video, v), S_OK);
    ASSERT_EQ(NextSample(reader.Get(), audio, a), S_OK);
    EXPECT_EQ(static_cast<long long>(v.time / kMs), key);
    EXPECT_EQ(static_cast<long long>(a.time / kMs), block);
  }
}

TEST(WmfSeek, ABroadcastFileOnlyGoesBackToItsStart) {
  const std::string path = Fixture("long_gop_pipe");
  ASSERT_FALSE(path.empty());
  Video v = OpenVideoOnly(path);
  ASSERT_TRUE(v.reader);
  ASSERT_GE(v.output, 0);
  std::vector<Sample> firstPictures;
  for (int i = 0; i < 30; ++i) {
    Sample s;
    ASSERT_EQ(NextSample(v.reader.Get(), v.stream, s), S_OK);
    firstPictures.push_back(std::move(s));
  }
  // Refused starts leave the reading where it was.
  for (QWORD start : {QWORD{1}, 500 * kMs, 4000 * kMs}) EXPECT_EQ(v.reader->SetRange(start, 0), NS_E_INVALID_REQUEST);
  Sample next;
  ASSERT_EQ(NextSample(v.reader.Get(), v.stream, next), S_OK);
  EXPECT_GT(next.time, firstPictures.back().time);
  // Back to the start: the same pictures again.
  ASSERT_EQ(v.reader->SetRange(0, 0), S_OK);
  for (size_t i = 0; i < firstPictures.size(); ++i) {
    Sample s;
    ASSERT_EQ(NextSample(v.reader.Get(), v.stream, s), S_OK);
    EXPECT_EQ(s.time, firstPictures[i].time);
    EXPECT_EQ(s.bytes, firstPictures[i].bytes);
    EXPECT_EQ((s.flags & WM_SF_DISCONTINUITY) != 0, i == 0);
  }
}

TEST(WmfSeek, RefusesBadRanges) {
  ComPtr<IWMSyncReader> reader;
  ASSERT_EQ(WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(reader->SetRange(0, 0), NS_E_INVALID_REQUEST);  // no file
  const std::string path = Fixture("long_gop");
  ASSERT_FALSE(path.empty());
  reader = OpenReader(path);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->SetRange(0, -1), E_INVALIDARG);
  EXPECT_EQ(reader->SetRange(~QWORD{0}, 0), E_INVALIDARG);
  EXPECT_EQ(reader->SetRange(1000 * kMs, INT64_MAX), S_OK);  // an end past every time
}

}  // namespace
