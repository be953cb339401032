// Every media object of ffmpeg-made files against ffprobe's packets of the same files, per
// stream: presentation time, size, key flag and order; durations from the next object.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "asf_file.h"
#include "asf_fixtures.h"
#include "ffmpeg_fixtures.h"

namespace {

struct Sample {
  long long timeMs;
  long long size;
  bool key;
};

// ffprobe gives no presentation time for the MPEG-2 pictures after the first (its parser takes
// them over); the stored time is then its decode time.
long long ProbeTimeMs(const ffmpeg_fixtures::ProbeRecord& packet) {
  return packet.Has("pts") ? packet.Int("pts") : packet.Int("dts");
}

std::map<int, std::vector<Sample>> ProbeSamples(const std::string& path) {
  std::map<int, std::vector<Sample>> samples;
  for (const auto& packet : ffmpeg_fixtures::ProbePackets(path)) {
    if (packet.section != "packet") continue;
    samples[static_cast<int>(packet.Int("stream_index"))].push_back(
        {ProbeTimeMs(packet), packet.Int("size"), packet.Get("flags").rfind('K', 0) == 0});
  }
  return samples;
}

class AsfPacketsVsProbe : public testing::TestWithParam<std::string> {};

TEST_P(AsfPacketsVsProbe, EveryObjectMatchesFfprobesPacket) {
  const std::string path = asf_fixtures::Path(GetParam());
  ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << GetParam();
  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk) << file.errorDetail();

  std::map<int, std::vector<asf::MediaObject>> ours;
  asf::MediaObject object;
  asf::Status status;
  while ((status = file.ReadNext(object)) == asf::Status::kOk) ours[object.streamNumber - 1].push_back(object);
  ASSERT_EQ(status, asf::Status::kEndOfData) << file.errorDetail();
  EXPECT_EQ(file.droppedCount(), 0u);

  std::map<int, std::vector<Sample>> probe = ProbeSamples(path);
  ASSERT_EQ(ours.size(), probe.size());
  for (const auto& [index, expected] : probe) {
    SCOPED_TRACE("stream index " + std::to_string(index));
    const std::vector<asf::MediaObject>& got = ours[index];
    ASSERT_EQ(got.size(), expected.size());
    const asf::Stream* stream = file.header().FindStream(index + 1);
    ASSERT_NE(stream, nullptr);
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE("object " + std::to_string(i));
      EXPECT_EQ(got[i].presentationTime % 10000, 0);
      EXPECT_EQ(got[i].presentationTime / 10000, expected[i].timeMs);
      EXPECT_EQ(static_cast<long long>(got[i].data.size()), expected[i].size);
      // ffmpeg clears the key bit of audio payloads; its demuxer calls every audio packet key.
      if (stream->type == asf::StreamType::kVideo) {
        EXPECT_EQ(got[i].keyFrame, expected[i].key);
      }
      if (i + 1 < got.size()) {
        EXPECT_EQ(got[i].duration, got[i + 1].presentationTime - got[i].presentationTime);
      }
    }
    EXPECT_EQ(got.back().duration, 0);  // nothing follows the last one
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AsfPacketsVsProbe, testing::ValuesIn(asf_fixtures::Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(AsfPackets, PipeFileDeliversTheSameObjectsAsTheSeekableFile) {
  // The same encoding written to a pipe and to a file differs only in the header and index.
  const std::string pipe = asf_fixtures::Path("long_gop_pipe");
  const std::string seekable = asf_fixtures::Path("long_gop");
  ASSERT_FALSE(pipe.empty());
  ASSERT_FALSE(seekable.empty());
  asf::File a, b;
  ASSERT_EQ(a.Open(pipe), asf::Status::kOk) << a.errorDetail();
  ASSERT_EQ(b.Open(seekable), asf::Status::kOk) << b.errorDetail();
  asf::MediaObject x, y;
  size_t count = 0;
  for (;;) {
    asf::Status sa = a.ReadNext(x);
    asf::Status sb = b.ReadNext(y);
    ASSERT_EQ(sa, sb);
    if (sa != asf::Status::kOk) break;
    ASSERT_EQ(x.streamNumber, y.streamNumber);
    ASSERT_EQ(x.presentationTime, y.presentationTime);
    ASSERT_EQ(x.keyFrame, y.keyFrame);
    ASSERT_EQ(x.data, y.data);
    ++count;
  }
  EXPECT_GT(count, 300u);
}

TEST(AsfPackets, ObjectsComeInTheFileOrderOfTheirLastFragment) {
  const std::string path = asf_fixtures::Path("wmv2_wmav2");
  ASSERT_FALSE(path.empty());
  asf::File file;
  ASSERT_EQ(file.Open(path), asf::Status::kOk);
  // ffprobe's packet order (its demuxer also hands objects on as they complete) across streams.
  std::vector<int> probeOrder;
  for (const auto& packet : ffmpeg_fixtures::ProbePackets(path))
    if (packet.section == "packet") probeOrder.push_back(static_cast<int>(packet.Int("stream_index")));
  std::vector<int> ourOrder;
  asf::MediaObject object;
  while (file.ReadNext(object) == asf::Status::kOk) ourOrder.push_back(object.streamNumber - 1);
  EXPECT_EQ(ourOrder, probeOrder);
}

}  // namespace
