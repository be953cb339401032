// The packet writer's packets parsed back by our packet parser: fixed size, at most 63
// payloads, objects cut into fragments that join up again, times with the preroll.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "asf_packet_parser.h"
#include "asf_packet_writer.h"

namespace {

struct ObjectSizes {
  const char* name;
  std::vector<size_t> sizes;
  uint32_t packetSize = 400;
};
void PrintTo(const ObjectSizes& c, std::ostream* os) { *os << c.name; }

class PacketWriterTest : public ::testing::TestWithParam<ObjectSizes> {};

TEST_P(PacketWriterTest, PacketsParseAndTheObjectsJoinUpAgain) {
  const uint32_t kPacketSize = GetParam().packetSize;
  constexpr uint32_t kPreroll = 500;
  asf::PacketWriter writer(kPacketSize, kPreroll);
  std::vector<std::vector<uint8_t>> objects;
  std::vector<asf::Placement> placements;
  for (size_t i = 0; i < GetParam().sizes.size(); ++i) {
    std::vector<uint8_t> bytes(GetParam().sizes[i]);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(i * 7 + k);
    objects.push_back(bytes);
    asf::MuxObject object;
    object.streamNumber = static_cast<uint8_t>(1 + i % 2);
    object.time = static_cast<int64_t>(i) * 400'000;
    object.keyFrame = i % 3 == 0;
    object.data = objects.back();
    placements.push_back(writer.Add(object));
  }
  writer.Flush();

  std::map<size_t, std::vector<uint8_t>> joined;  // by object index, from the fragments
  std::vector<uint8_t> packet;
  uint64_t number = 0;
  std::vector<size_t> nextObject = {0, 0, 1};  // per stream: the index of its next object
  while (writer.TakePacket(packet)) {
    ASSERT_EQ(packet.size(), kPacketSize);
    asf::PacketInfo info;
    std::vector<asf::Payload> payloads;
    ASSERT_EQ(asf::ParsePacket(packet, info, payloads), asf::Status::kOk) << "packet " << number;
    EXPECT_LE(payloads.size(), 63u);
    if (GetParam().packetSize == 3200 && writer.packetsMade() > number + 1) {
      EXPECT_EQ(payloads.size(), 63u);  // every packet but the last is full
    }
    for (const asf::Payload& p : payloads) {
      size_t& index = nextObject[p.streamNumber];
      if (p.offsetIntoObject == 0 && joined.count(index) && joined[index].size() == objects[index].size()) index += 2;
      ASSERT_LT(index, objects.size());
      EXPECT_EQ(p.objectSize, objects[index].size());
      EXPECT_EQ(p.presentationTimeMs, index * 40 + kPreroll);
      EXPECT_EQ(p.keyFrame, index % 3 == 0);
      EXPECT_EQ(p.objectNumber, (index / 2) % 256);  // numbered per stream
      EXPECT_GE(number, placements[index].firstPacket);
      EXPECT_LE(number, placements[index].lastPacket);
      std::vector<uint8_t>& bytes = joined[index];
      ASSERT_EQ(p.offsetIntoObject, bytes.size());
      bytes.insert(bytes.end(), p.data.begin(), p.data.end());
    }
    ++number;
  }
  EXPECT_EQ(number, writer.packetsMade());
  ASSERT_EQ(joined.size(), objects.size());
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(joined[i], objects[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Objects, PacketWriterTest,
    ::testing::Values(ObjectSizes{"many_tiny", std::vector<size_t>(200, 1)},
                      // room for 176 payloads of one byte: the packet closes at 63
                      ObjectSizes{"payload_limit", std::vector<size_t>(200, 1), 3200},
                      ObjectSizes{"one_large", {5000}},
                      // 400 - 16 - 17 = 367 bytes of room: one object fills the packet exactly
                      ObjectSizes{"exact_fill", {367, 367, 366, 1}},
                      ObjectSizes{"mixed", {10, 2000, 1, 366, 368, 0, 900, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
