// Seeking to a key frame, through the simple index and by reading forward in a file that has
// none; the key frames are those ffprobe reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "asf_file.h"
#include "asf_fixtures.h"
#include "ffmpeg_fixtures.h"

namespace {

// Compares key-frame seeks in ASF files with two references: the key frames ffprobe reports for
// its stream index 0, and the objects read in order from a second, freshly opened asf::File. The
// parameterized test seeks one open file to many times in a row, so after the first seek each one
// starts from wherever the previous reads stopped. The remaining tests tie index entries to packet
// offsets, seek in the audio stream, and check rewinding and refused calls. Times are in 100-ns
// units, so milliseconds from ffprobe and from the file header are multiplied by 10000.
constexpr int64_t kTicksPerMs = 10000;

// Presentation times (100-ns units) of the key frames of ffprobe's stream index 0.
std::vector<int64_t> ProbeKeyFrames(const std::string& path) {
  // A packet counts only when its flags begin with K, since rfind with position 0 looks at the
  // first character alone. A pts of 2500 ms becomes 25000000.
  std::vector<int64_t> keys;
  for (const auto& packet : ffmpeg_fixtures::ProbePackets(path)) {
    if (packet.section == "packet" && packet.Int("stream_index") == 0 && packet.Get("flags").rfind('K', 0) == 0)
      keys.push_back(packet.Int("pts") * kTicksPerMs);
  }
  return keys;
}

// The key frame a seek to `time` must land on: the latest at or before it, else the first.
int64_t ExpectedKeyFrame(const std::vector<int64_t>& keys, int64_t time) {
  // The list must not be empty and must be in ascending order, because the last match wins. With
  // keys 0, 30000000 and 60000000, time 45000000 gives 30000000, and time -1 matches nothing and
  // keeps the first key, 0.
  int64_t best = keys.front();
  for (int64_t k : keys)
    if (k <= time) best = k;
  return best;
}

// All objects of a stream in order, from a fresh open.
std::vector<asf::MediaObject> StreamObjects(const std::string& path, uint8_t stream) {
  asf::File file;
  std::vector<asf::MediaObject> objects;
  // A failed open returns an empty list, so callers must check the result before they rely on it.
  if (file.Open(path) != asf::Status::kOk) return objects;
  asf::MediaObject object;
  // Any status other than kOk ends the loop, so a read error shortens the list just as the end of
  // the file does.
  while (file.ReadNext(object) == asf::Status::kOk)
    if (object.streamNumber == stream) objects.push_back(object);
  return objects;
}

class AsfSeek : public testing::TestWithParam<std::string> {};

TEST_P(AsfSeek, LandsOnTheLatestKeyFrameAtOrBeforeTheTime) {
  const std::string path = asf_fixtures::Path(GetParam());
  ASSERT_FALSE(path.empty());
  const std::vector<int64_t> keys = ProbeKeyFrames(path);
  // Three keys are the minimum because keys[1] and keys[2] are used below.
  ASSERT_GE(keys.size(), 3u);  // a key frame every 30 pictures over 9 s
  const std::vector<asf::MediaObject> video = StreamObjects(path, 1);
  ASSERT_FALSE(video.empty());

  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk) << file.errorDetail();
  // Only long_gop carries a simple index, so the two parameters cover both ways of seeking.
  EXPECT_EQ(file.IndexFor(1) != nullptr, GetParam() == "long_gop");

  // The list brackets the key-frame boundaries: keys[1] - 1 must still land on keys[0], while
  // keys[1] and keys[1] + 1 land on keys[1]. The int64_t limits would expose overflow in time
  // arithmetic such as adding the preroll.
  std::vector<int64_t> times = {std::numeric_limits<int64_t>::min(), -5 * 10000000LL, 0, keys[1] - 1, keys[1],
                                keys[1] + 1, keys[2] - kTicksPerMs, 4 * 10000000LL + 123, keys.back(),
                                keys.back() + 10000000LL, std::numeric_limits<int64_t>::max()};
  // Adds 31 evenly spaced times, 0.333 s apart, from 0 to 99900000.
  for (int64_t t = 0; t < 10 * 10000000LL; t += 3330000) times.push_back(t);
  for (int64_t time : times) {
    SCOPED_TRACE("time " + std::to_string(time));
    int64_t landed = -1;
    ASSERT_EQ(file.SeekToKeyFrame(1, time, &landed), asf::Status::kOk) << file.errorDetail();
    const int64_t expected = ExpectedKeyFrame(keys, time);
    EXPECT_EQ(landed, expected);
    // The next video object is that key frame, followed by the stream's objects in order.
    asf::MediaObject object;
    size_t at = 0;
    int seen = 0;
    // A seek close to the end may leave fewer than five video objects, so running out of data is
    // accepted here and only one object is required after the loop.
    while (seen < 5 && file.ReadNext(object) == asf::Status::kOk) {
      if (object.streamNumber != 1) continue;
      // The first video object fixes the position in the reference list; later ones are compared
      // in step with it, so a skipped or repeated object shows up as a mismatch.
      if (seen == 0) {
        EXPECT_TRUE(object.keyFrame);
        EXPECT_EQ(object.presentationTime, expected);
        while (at < video.size() && video[at].presentationTime != expected) ++at;
        ASSERT_LT(at, video.size());
      }
      ASSERT_LT(at, video.size());
      EXPECT_EQ(object.presentationTime, video[at].presentationTime);
      EXPECT_EQ(object.data, video[at].data);
      ++at;
      ++seen;
    }
    EXPECT_GT(seen, 0);
  }
}

// The parameter doubles as the test name, so new values may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(IndexedAndNot, AsfSeek, testing::Values("long_gop", "long_gop_pipe"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(AsfSeekIndex, EveryEntryPointsAtAKeyFrameNoLaterThanItsTime) {
  const std::string path = asf_fixtures::Path("long_gop");
  ASSERT_FALSE(path.empty());
  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk);
  const asf::SimpleIndex* index = file.IndexFor(1);
  ASSERT_NE(index, nullptr);
  ASSERT_FALSE(index->entries.empty());
  const std::vector<asf::MediaObject> video = StreamObjects(path, 1);
  const int64_t preroll = static_cast<int64_t>(file.header().file.prerollMs) * kTicksPerMs;
  for (size_t i = 0; i < index->entries.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    // The packet number is widened before the multiplication so that the product is computed in 64
    // bits. With a first packet at 5000 and packets of 3200 bytes, packet 10 starts at 37000.
    const uint64_t offset =
        file.layout().firstPacketOffset + uint64_t{index->entries[i].packetNumber} * file.layout().packetSize;
    const asf::MediaObject* key = nullptr;
    for (const asf::MediaObject& object : video)
      if (object.keyFrame && object.packetOffset == offset) key = &object;
    ASSERT_NE(key, nullptr);
    // Entry times include the preroll, presentation times do not. With an interval of 10000000 and
    // a preroll of 31000000, entry 5 stands for 19000000, and the earliest entries come out
    // negative.
    const int64_t entryTime = static_cast<int64_t>(i * index->entryTimeInterval) - preroll;
    // Entries for times before the first key frame can only point at that frame, which is later
    // than they are, so it is exempt from the comparison.
    if (key != &video.front()) {
      EXPECT_LE(key->presentationTime, entryTime);
    }
    // Comparing addresses proves that the lookup picks this very entry, not a neighbour with the
    // same packet number.
    EXPECT_EQ(index->EntryFor(entryTime, preroll), &index->entries[i]);
  }
}

TEST(AsfSeek, AudioObjectsAreSeekPoints) {
  const std::string path = asf_fixtures::Path("long_gop");
  ASSERT_FALSE(path.empty());
  const std::vector<asf::MediaObject> audio = StreamObjects(path, 2);
  ASSERT_GT(audio.size(), 10u);
  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk);
  // One tick past the middle object must still land on that object, not on the following one.
  const int64_t time = audio[audio.size() / 2].presentationTime + 1;
  int64_t landed = -1;
  ASSERT_EQ(file.SeekToKeyFrame(2, time, &landed), asf::Status::kOk);
  EXPECT_EQ(landed, audio[audio.size() / 2].presentationTime);
  asf::MediaObject object;
  while (file.ReadNext(object) == asf::Status::kOk && object.streamNumber != 2) {
  }
  EXPECT_EQ(object.presentationTime, landed);
}

TEST(AsfSeek, BackToTheStartAndUnknownStreams) {
  const std::string path = asf_fixtures::Path("wmv2_wmav2");
  ASSERT_FALSE(path.empty());
  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk);
  asf::MediaObject first, object;
  ASSERT_EQ(file.ReadNext(first), asf::Status::kOk);
  // Reading to the end first makes the rewind start from an exhausted reader.
  while (file.ReadNext(object) == asf::Status::kOk) {
  }
  ASSERT_EQ(file.SeekToStart(), asf::Status::kOk);
  ASSERT_EQ(file.ReadNext(object), asf::Status::kOk);
  EXPECT_EQ(object.data, first.data);
  EXPECT_EQ(object.presentationTime, first.presentationTime);

  // ASF stream numbers run from 1 to 127, so the list mixes numbers outside that range with valid
  // ones this file does not use.
  for (unsigned stream : {0u, 3u, 127u, 128u, 1000u}) EXPECT_EQ(file.SeekToKeyFrame(stream, 0), asf::Status::kNoSuchStream);
  asf::File closed;
  EXPECT_EQ(closed.SeekToKeyFrame(1, 0), asf::Status::kNotOpen);
  EXPECT_EQ(closed.SeekToStart(), asf::Status::kNotOpen);
  EXPECT_EQ(closed.ReadNext(object), asf::Status::kNotOpen);
}

}  // namespace
