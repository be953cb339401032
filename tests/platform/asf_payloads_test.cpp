// Payload layouts that ffmpeg does not write, in hand-made files: compressed payloads, objects
// in fragments (whole, lost, out of place), several streams, packets of varying size, damaged
// packets, audio spread, and the durations taken from the header or the payloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "asf_builder.h"
#include "asf_duration_queue.h"
#include "asf_file.h"
#include "asf_object_assembler.h"

namespace {

using asf_builder::Bytes;
using asf_builder::PacketSpec;
using asf_builder::PayloadSpec;

// The size of each packet made by OnePayload and Payloads. Payload headers and data must fit in
// it: the largest fragment used here has 151 bytes. The short packet test also relies on 200,
// since it claims lengths of 150 and 201.
constexpr uint32_t kPacketSize = 200;

Bytes Video(uint8_t number = 1) {
  return asf_builder::StreamProperties(number, asf::guids::kVideoMedia, asf_builder::VideoTypeData(64, 48, 0x32564D57));
}
Bytes Audio(uint8_t number = 2) {
  return asf_builder::StreamProperties(number, asf::guids::kAudioMedia, asf_builder::AudioTypeData(1, 2, 8000));
}
// Byte i is seed + 7 * i modulo 256, so seed 1 gives 1, 8, 15. As 7 is odd, no value repeats
// within 256 bytes, and fragments that are swapped or joined at the wrong place show up in a
// comparison. Different seeds below 256 differ at each position.
Bytes Fill(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}
// A payload that carries its object complete: the stated object size equals the data length, and
// the offset keeps its default. timeMs is the stored time, with the preroll still in it.
PayloadSpec Whole(uint8_t stream, uint8_t number, uint32_t timeMs, const Bytes& data, bool key = false) {
  PayloadSpec p;
  p.stream = stream;
  p.key = key;
  p.objectNumber = number;
  p.objectSize = static_cast<uint32_t>(data.size());
  p.timeMs = timeMs;
  p.data = data;
  return p;
}
// Starts from the whole object so that objectSize stays the full size, then keeps only the part
// [offset, offset + length). Fragment(1, 3, 500, big, 150, 130) of a 400-byte object carries bytes
// 150 to 279 and still states 400. The range must lie inside the object, or the iterators run past
// its end. The key flag stays false.
PayloadSpec Fragment(uint8_t stream, uint8_t number, uint32_t timeMs, const Bytes& object, uint32_t offset,
                     uint32_t length) {
  PayloadSpec p = Whole(stream, number, timeMs, object);
  p.offset = offset;
  p.data.assign(object.begin() + offset, object.begin() + offset + length);
  return p;
}
Bytes OnePayload(const PayloadSpec& payload) {
  PacketSpec spec;
  spec.packetSize = kPacketSize;
  spec.payloads = {payload};
  return asf_builder::Packet(spec);
}
// Sets the multiple-payload layout even for a list of one, whereas OnePayload leaves that flag at
// its default.
Bytes Payloads(const std::vector<PayloadSpec>& payloads) {
  PacketSpec spec;
  spec.packetSize = kPacketSize;
  spec.multiple = true;
  spec.payloads = payloads;
  return asf_builder::Packet(spec);
}

// What a full read gave: objects in the order delivered, the errors that reading went on after,
// and the status that stopped it. An end of kOk means that ReadNext never gave a final status
// within the call limit.
struct ReadResult {
  std::vector<asf::MediaObject> objects;
  std::vector<asf::Status> failures;
  asf::Status end = asf::Status::kOk;
};

// Opens the bytes as a file in memory and reads to the end. A failed Open is returned in end with
// both lists empty, so a test sees it in the same place as a read that stopped.
ReadResult ReadAll(const Bytes& bytes) {
  ReadResult result;
  asf::File file;
  asf::Status s = file.Open(asf::MakeMemorySource(bytes));
  if (s != asf::Status::kOk) {
    result.end = s;
    return result;
  }
  asf::MediaObject object;
  // The bound keeps a reader that reports errors without advancing from hanging the test. Running
  // into it leaves end at kOk, which fails the checks for kEndOfData.
  for (int calls = 0; calls < 10000; ++calls) {
    s = file.ReadNext(object);
    if (s == asf::Status::kOk) {
      result.objects.push_back(object);
    } else if (s == asf::Status::kBadPacket || s == asf::Status::kObjectTooLarge) {
      // These two statuses concern one packet or object, so reading continues with the next. Any
      // other status ends the loop.
      result.failures.push_back(s);
    } else {
      result.end = s;
      break;
    }
  }
  return result;
}

TEST(AsfPayloads, CompressedPayloadGivesOneObjectPerSubPayload) {
  PayloadSpec compressed;
  compressed.stream = 2;
  compressed.key = true;
  compressed.objectNumber = 7;
  // Stored times include the preroll, passed as 1000 to the file builder, so this object starts at
  // 250 ms.
  compressed.timeMs = 1000 + 250;
  // A replicated length of 1 is what marks a payload as compressed. The single byte is then the
  // time step between its sub-payloads, not an object size and time.
  compressed.replicatedLength = 1;
  compressed.timeDelta = 20;
  compressed.subPayloads = {Fill(10, 1), Fill(1, 2), Fill(30, 3)};
  Bytes file = asf_builder::File(kPacketSize, {Video(), Audio()},
                                 {Payloads({Whole(1, 0, 1000, Fill(40, 9), true), compressed})}, 1000);
  ReadResult r = ReadAll(file);
  ASSERT_EQ(r.end, asf::Status::kEndOfData);
  // One whole video object and three sub-payloads.
  ASSERT_EQ(r.objects.size(), 4u);
  EXPECT_EQ(r.objects[0].presentationTime, 0);
  for (size_t i = 0; i < 3; ++i) {
    const asf::MediaObject& o = r.objects[1 + i];
    EXPECT_EQ(o.streamNumber, 2);
    // The sub-payloads come at 250, 270 and 290 ms, turned into units of 100 ns.
    EXPECT_EQ(o.presentationTime, static_cast<int64_t>(250 + 20 * i) * 10000);
    EXPECT_EQ(o.data, compressed.subPayloads[i]);
    EXPECT_TRUE(o.keyFrame);
  }
}

TEST(AsfPayloads, FragmentsJoinAcrossPacketsAndStreamsInterleave) {
  // Cut below into 150 + 130 + 120 bytes, one fragment in each of three packets, with an audio
  // object before the middle one.
  const Bytes big = Fill(400, 5);
  Bytes file = asf_builder::File(
      kPacketSize, {Video(), Audio()},
      {OnePayload(Fragment(1, 3, 500, big, 0, 150)),
       Payloads({Whole(2, 0, 510, Fill(20, 1)), Fragment(1, 3, 500, big, 150, 130)}),
       OnePayload(Fragment(1, 3, 500, big, 280, 120))});
  ReadResult r = ReadAll(file);
  ASSERT_EQ(r.end, asf::Status::kEndOfData);
  ASSERT_EQ(r.objects.size(), 2u);
  // An object is delivered when its last fragment arrives. Audio is whole in the second packet,
  // video only in the third, although it began earlier.
  EXPECT_EQ(r.objects[0].streamNumber, 2);  // completed first
  EXPECT_EQ(r.objects[1].streamNumber, 1);
  EXPECT_EQ(r.objects[1].data, big);
  EXPECT_EQ(r.objects[1].presentationTime, 500 * 10000);
  EXPECT_EQ(r.objects[1].objectNumber, 3u);
  // The file ends with its three packets, so the first of them starts 3 * 200 bytes before the
  // end.
  EXPECT_EQ(r.objects[1].packetOffset, file.size() - 3 * kPacketSize);  // the packet of its first byte
}

// A stream that is not read is passed over before its payloads are assembled: none of its
// objects comes, its fragments are neither joined nor counted as dropped, and the other
// streams' objects are as before. Read again (from the start), it comes whole.
TEST(AsfPayloads, StreamsNotReadArePassedOverBeforeAssembly) {
  // Object 4 carries this in full, as 130 + 150 bytes. Object 3 appears only with its tail from
  // offset 150, so it can never be joined.
  const Bytes big = Fill(280, 5);
  const Bytes bytes = asf_builder::File(
      kPacketSize, {Video(), Audio()},
      {OnePayload(Fragment(1, 3, 500, big, 150, 130)),  // the rest of an object begun before
       Payloads({Whole(2, 0, 510, Fill(20, 1)), Fragment(1, 4, 520, big, 0, 130)}),
       OnePayload(Fragment(1, 4, 520, big, 130, 150)), OnePayload(Whole(2, 1, 530, Fill(20, 2)))});
  asf::File file;
  ASSERT_EQ(file.Open(asf::MakeMemorySource(bytes)), asf::Status::kOk);
  for (const bool videoRead : {false, true}) {
    SCOPED_TRACE(videoRead ? "video read" : "video not read");
    // Both passes use the same open file, so each must go back to the start before the stream is
    // switched off or on.
    ASSERT_EQ(file.SeekToStart(), asf::Status::kOk);
    file.SetStreamRead(1, videoRead);
    // Taken after the seek, so that the difference below counts this pass alone.
    const uint64_t droppedBefore = file.droppedCount();
    std::vector<asf::MediaObject> objects;
    asf::MediaObject object;
    asf::Status status;
    while ((status = file.ReadNext(object)) == asf::Status::kOk) objects.push_back(object);
    EXPECT_EQ(status, asf::Status::kEndOfData) << asf::StatusText(status);
    // Two audio objects in both passes, plus video object 4 when video is read.
    ASSERT_EQ(objects.size(), videoRead ? 3u : 2u);
    std::vector<uint8_t> audioStreams;
    for (const asf::MediaObject& o : objects)
      if (o.streamNumber == 2) audioStreams.push_back(static_cast<uint8_t>(o.objectNumber));
    EXPECT_EQ(audioStreams, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(file.droppedCount() - droppedBefore, videoRead ? 1u : 0u) << "the orphan fragment";
    if (videoRead) {
      const auto video = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o.streamNumber == 1; });
      ASSERT_NE(video, objects.end());
      EXPECT_EQ(video->data, big);
    }
  }
}

// Each case breaks one condition for joining fragments: the same object number, the same object
// size, and an offset equal to the bytes held so far. In the lost middle case 100 bytes are held
// and the next fragment starts at 200. The incomplete object must vanish without ending the read.
TEST(AsfPayloads, ObjectsThatCannotBeCompletedAreDropped) {
  const Bytes a = Fill(300, 1), b = Fill(300, 2), c = Fill(60, 3);
  struct Case {
    const char* name;
    std::vector<Bytes> packets;
  };
  const std::vector<Case> cases = {
      {"lost middle fragment",
       {OnePayload(Fragment(1, 1, 0, a, 0, 100)), OnePayload(Fragment(1, 1, 0, a, 200, 100))}},
      {"lost first fragment", {OnePayload(Fragment(1, 1, 0, a, 100, 100)), OnePayload(Fragment(1, 1, 0, a, 200, 100))}},
      {"other object number",
       {OnePayload(Fragment(1, 1, 0, a, 0, 150)), OnePayload(Fragment(1, 2, 0, a, 150, 150))}},
      {"object size changes",
       {OnePayload(Fragment(1, 1, 0, a, 0, 150)), OnePayload(Fragment(1, 1, 0, Fill(301, 1), 150, 151))}},
      {"repeated fragment",
       {OnePayload(Fragment(1, 1, 0, a, 0, 150)), OnePayload(Fragment(1, 1, 0, a, 0, 150))}},
      {"new object before the end", {OnePayload(Fragment(1, 1, 0, a, 0, 150)), OnePayload(Fragment(1, 2, 0, b, 0, 150))}},
      {"cut at the end of the data", {OnePayload(Fragment(1, 1, 0, a, 0, 150))}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<Bytes> packets = test.packets;
    // Its number 9 and its different content tell it apart from the broken objects. It also shows
    // that nothing left over from them spoils the next object.
    packets.push_back(OnePayload(Whole(1, 9, 40, c)));  // a whole object still comes through
    ReadResult r = ReadAll(asf_builder::File(kPacketSize, {Video()}, packets));
    EXPECT_EQ(r.end, asf::Status::kEndOfData);
    ASSERT_EQ(r.objects.size(), 1u);
    EXPECT_EQ(r.objects[0].data, c);
  }
}

TEST(AsfPayloads, FragmentRunningPastItsObjectIsDropped) {
  PayloadSpec overflowing = Whole(1, 1, 0, Fill(100, 1));
  // The offset is 0, so the 100 bytes would end 40 bytes beyond the stated size.
  overflowing.objectSize = 60;  // 100 bytes of data for an object of 60
  ReadResult r = ReadAll(asf_builder::File(kPacketSize, {Video()}, {OnePayload(overflowing),
                                                                     OnePayload(Whole(1, 2, 40, Fill(10, 2)))}));
  EXPECT_EQ(r.end, asf::Status::kEndOfData);
  ASSERT_EQ(r.objects.size(), 1u);
  EXPECT_EQ(r.objects[0].objectNumber, 2u);
}

TEST(AsfPayloads, UnplaceablePayloadsAndUnknownStreamsAreSkipped) {
  PayloadSpec shortReplicated = Whole(1, 1, 0, Fill(10, 1));
  // Three bytes are too few for the object size and time, which take eight, and the length is not
  // the 1 of a compressed payload either, so the payload cannot be placed.
  shortReplicated.replicatedLength = 3;
  ReadResult r = ReadAll(asf_builder::File(
      kPacketSize, {Video()},
      {Payloads({shortReplicated, Whole(5, 0, 0, Fill(10, 2)), Whole(1, 2, 40, Fill(10, 3))})}));
  EXPECT_EQ(r.end, asf::Status::kEndOfData);
  ASSERT_EQ(r.objects.size(), 1u);
  EXPECT_EQ(r.objects[0].data, Fill(10, 3));
}

// The packets are 200 bytes each, so the reader can find the next one even when the fields of this
// one make no sense. Object 1 is lost, objects 0 and 2 arrive, and exactly one failure is
// recorded.
TEST(AsfPayloads, DamagedPacketIsReportedOnceAndSkipped) {
  Bytes bad = OnePayload(Whole(1, 1, 0, Fill(10, 1)));
  bad[6] = 0xFF;  // padding length (16-bit, after EC data and both flag bytes) far beyond the packet
  bad[5] = 0xFF;
  ReadResult r = ReadAll(asf_builder::File(kPacketSize, {Video()}, {OnePayload(Whole(1, 0, 0, Fill(10, 0))), bad,
                                                                     OnePayload(Whole(1, 2, 80, Fill(10, 2)))}));
  EXPECT_EQ(r.end, asf::Status::kEndOfData);
  EXPECT_EQ(r.failures, std::vector<asf::Status>{asf::Status::kBadPacket});
  ASSERT_EQ(r.objects.size(), 2u);
  EXPECT_EQ(r.objects[1].objectNumber, 2u);
}

// Packets grow from 60 to 260 bytes and their objects from 10 to 195. The file is built with a
// packet size of 0, so only the length field in each packet tells where the next one starts.
TEST(AsfPayloads, PacketsOfVaryingSizeFollowTheirLengthFields) {
  std::vector<Bytes> packets;
  std::vector<Bytes> objects;
  for (uint32_t i = 0; i < 6; ++i) {
    objects.push_back(Fill(10 + 37 * i, static_cast<uint8_t>(i)));
    PacketSpec spec;
    spec.packetSize = 60 + 40 * i;
    spec.lengthField = true;
    spec.payloads = {Whole(1, static_cast<uint8_t>(i), 40 * i, objects.back())};
    packets.push_back(asf_builder::Packet(spec));
  }
  ReadResult r = ReadAll(asf_builder::File(0, {Video()}, packets, 0, 0));
  ASSERT_EQ(r.end, asf::Status::kEndOfData);
  ASSERT_EQ(r.objects.size(), objects.size());
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(r.objects[i].data, objects[i]);

  // Without length fields, packets of unknown size cannot be read at all.
  PacketSpec plain;
  plain.packetSize = 80;
  plain.payloads = {Whole(1, 0, 0, Fill(10, 1))};
  ReadResult none = ReadAll(asf_builder::File(0, {Video()}, {asf_builder::Packet(plain)}, 0, 0));
  // ReadAll puts a failed Open and a failed read in the same field, so this holds whichever of the
  // two reports it.
  EXPECT_EQ(none.end, asf::Status::kBadPacketSize);
  EXPECT_TRUE(none.objects.empty());
}

TEST(AsfPayloads, ShortPacketLengthLeavesTheRestAsPadding) {
  PacketSpec spec;
  spec.packetSize = kPacketSize;
  spec.lengthField = true;
  spec.payloads = {Whole(1, 0, 0, Fill(20, 1))};
  Bytes packet = asf_builder::Packet(spec);
  // Claim 150 bytes and cut the padding field to match: the last 50 bytes become implied padding.
  packet[5] = 150;
  packet[6] = 0;
  // Length and padding must shrink by the same 50. A single payload has no length of its own and
  // fills what the padding leaves, so 200 - p and 150 - (p - 50) put its end at the same byte.
  const uint16_t padding = static_cast<uint16_t>(packet[7] | (packet[8] << 8)) - 50;
  packet[7] = static_cast<uint8_t>(padding);
  packet[8] = static_cast<uint8_t>(padding >> 8);
  asf::PacketInfo info;
  std::vector<asf::Payload> payloads;
  ASSERT_EQ(asf::ParsePacket(packet, info, payloads), asf::Status::kOk);
  EXPECT_EQ(info.packetLength, 150u);
  // The parser counts both kinds together: the padding still stated and the 50 bytes beyond the
  // claimed length.
  EXPECT_EQ(info.paddingLength, padding + 50u);
  EXPECT_TRUE(info.errorCorrectionPresent);
  EXPECT_EQ(info.errorCorrectionData.size(), 2u);
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(Bytes(payloads[0].data.begin(), payloads[0].data.end()), Fill(20, 1));

  // Byte 6 is still 0, so the claimed length is 201 for a buffer of 200 bytes.
  packet[5] = 201;  // longer than the packet
  EXPECT_EQ(asf::ParsePacket(packet, info, payloads), asf::Status::kBadPacket);
}

TEST(AsfPayloads, TimesBeforeThePrerollAreNegative) {
  ReadResult r = ReadAll(asf_builder::File(kPacketSize, {Video()}, {OnePayload(Whole(1, 0, 100, Fill(10, 1)))}, 3100));
  ASSERT_EQ(r.objects.size(), 1u);
  // 100 - 3100 = -3000 ms, in units of 100 ns. The time is not clamped to zero.
  EXPECT_EQ(r.objects[0].presentationTime, -3000 * 10000LL);
}

// A header extension holding one extended stream properties object.
Bytes ExtendedStream(uint8_t number, uint64_t averageTimePerFrame, bool sampleDurationExtension) {
  Bytes b;
  asf_builder::Put(b, 0, 8);
  asf_builder::Put(b, 0, 8);
  for (int i = 0; i < 8; ++i) asf_builder::Put(b, 0, 4);
  asf_builder::Put(b, number, 2);
  asf_builder::Put(b, 0, 2);
  asf_builder::Put(b, averageTimePerFrame, 8);
  asf_builder::Put(b, 1, 2);  // one stream name
  // The count must match the entries written at the end: two with the flag set, otherwise none.
  asf_builder::Put(b, sampleDurationExtension ? 2 : 0, 2);
  asf_builder::Put(b, 0, 2);
  // The name's length in bytes: four UTF-16 characters without a terminator.
  asf_builder::Put(b, 8, 2);
  asf_builder::PutUtf16(b, u"Name");
  if (sampleDurationExtension) {
    // Takes 4 bytes in the replicated data ahead of the sample duration, so a reader must add up
    // the sizes of earlier extensions to find it.
    asf_builder::PutGuid(b, asf::MakeGuid(0x399595EC, 0x8667, 0x4E2D, 0x8FDB, 0x98814CE76C1E));  // some other
    asf_builder::Put(b, 4, 2);
    asf_builder::Put(b, 0, 4);
    asf_builder::PutGuid(b, asf::guids::kPayloadExtensionSampleDuration);
    asf_builder::Put(b, 2, 2);
    asf_builder::Put(b, 0, 4);
  }
  return asf_builder::Object(asf::guids::kExtendedStreamProperties, b);
}
// Gathers the children first, because their total size is written ahead of them.
Bytes HeaderExtension(const std::vector<Bytes>& children) {
  Bytes data;
  for (const Bytes& c : children) asf_builder::Append(data, c);
  Bytes b;
  asf_builder::PutGuid(b, asf::MakeGuid(0xABD3D211, 0xA9BA, 0x11CF, 0x8EE6, 0x00C00C205365));
  asf_builder::Put(b, 6, 2);
  asf_builder::Put(b, data.size(), 4);
  asf_builder::Append(b, data);
  return asf_builder::Object(asf::guids::kHeaderExtension, b);
}

TEST(AsfPayloads, DurationsComeFromTheFrameTimeThePayloadOrTheNextObject) {
  // Stream 1: a fixed frame duration of 40 ms. Stream 2: a sample duration in each payload's
  // replicated data, after a 4-byte extension of another kind.
  PayloadSpec withDuration = Whole(2, 0, 0, Fill(10, 1));
  // Eight bytes of object size and time, four of the other extension and two of the sample
  // duration, which therefore sits at bytes 12 and 13.
  withDuration.replicatedLength = 8 + 4 + 2;
  Bytes file = asf_builder::File(kPacketSize, {Video(1), Audio(2), HeaderExtension({ExtendedStream(1, 400000, false),
                                                                                   ExtendedStream(2, 0, true)})},
                                 {}, 0);
  // Rebuild with packets: the payload's replicated bytes 12..13 hold 25 ms.
  Bytes packet = Payloads({Whole(1, 0, 0, Fill(10, 2)), withDuration, Whole(1, 1, 40, Fill(10, 3))});
  // Payload 2's replicated data starts after: stream, object number, 4-byte offset, length byte.
  size_t pos = 3 + 2 + 2 + 4 + 2 + 1;  // EC, flags, padding, send time, duration, payload flags
  // The packet header above takes 14 bytes. This payload adds 27: stream, object number, offset,
  // replicated length, 8 replicated bytes, 2 bytes of data length and 10 of data.
  pos += 1 + 1 + 4 + 1 + 8 + 2 + 10;  // payload 1
  // Seven more bytes bring the position to 14 + 27 + 7 = 48.
  pos += 1 + 1 + 4 + 1;               // payload 2 up to its replicated data
  // The low byte of the little-endian duration, at 48 + 12 = 60 in the packet.
  packet[pos + 12] = 25;
  // An empty data object is 50 bytes: a 24-byte object header and 26 bytes of fixed fields. It
  // must be the last thing in the built file for this cut to be right.
  Bytes full(file.begin(), file.end() - 50);  // without its empty data object
  asf_builder::Append(full, asf_builder::Data({packet}));
  ReadResult r = ReadAll(full);
  ASSERT_EQ(r.end, asf::Status::kEndOfData);
  ASSERT_EQ(r.objects.size(), 3u);
  EXPECT_EQ(r.objects[0].duration, 400000);
  EXPECT_EQ(r.objects[1].streamNumber, 2);
  // 25 ms from the payload itself. Stream 2 has no frame time and no second object to derive it
  // from.
  EXPECT_EQ(r.objects[1].duration, 250000);
  // No object of stream 1 follows this one, so its 40 ms can only come from the frame time in the
  // header.
  EXPECT_EQ(r.objects[2].duration, 400000);

  asf::File parsed;
  ASSERT_EQ(parsed.Open(asf::MakeMemorySource(full)), asf::Status::kOk);
  ASSERT_TRUE(parsed.header().streams[0].extended.has_value());
  ASSERT_EQ(parsed.header().streams[0].extended->names.size(), 1u);
  EXPECT_EQ(parsed.header().streams[0].extended->names[0].name, u"Name");
  EXPECT_EQ(parsed.header().streams[1].extended->payloadExtensions.size(), 2u);
}

// An object normally waits for the next one of its stream, whose time gives its duration. The
// limit of two waiting objects keeps a silent stream from holding back the others for good.
TEST(AsfDurationQueue, ReleasesTheOldestWithUnknownDurationPastItsLimit) {
  asf::DurationQueue queue(2, 1 << 20);
  auto make = [](uint8_t stream, int64_t time) {
    asf::MediaObject o;
    o.streamNumber = stream;
    o.presentationTime = time;
    return o;
  };
  asf::MediaObject out;
  queue.Push(make(2, 0));  // a stream that sends nothing more
  queue.Push(make(1, 0));
  // Two are waiting, which is still within the limit, and neither has a successor.
  EXPECT_FALSE(queue.PopReady(out));
  queue.Push(make(1, 400));
  // The third push also gave stream 1's first object its successor, yet the older object of stream
  // 2 must leave first, with 0 for an unknown duration.
  ASSERT_TRUE(queue.PopReady(out));  // three waiting: the limit is passed
  EXPECT_EQ(out.streamNumber, 2);
  EXPECT_EQ(out.duration, 0);
  ASSERT_TRUE(queue.PopReady(out));
  EXPECT_EQ(out.duration, 400);
  EXPECT_FALSE(queue.PopReady(out));
  // PopAny drains what is left once no more input comes. The last object has no successor, so its
  // duration is 0.
  ASSERT_TRUE(queue.PopAny(out));
  EXPECT_EQ(out.duration, 0);
  EXPECT_FALSE(queue.PopAny(out));
}

// The object is stored as span packets, and the result takes the first chunk of each packet in
// turn, then the second of each. Here ABCD and EFGH in chunks of two give AB, EF, CD, GH.
TEST(AsfAudioSpread, ChunksAreTakenBackOutOfTheirInterleaving) {
  asf::AudioSpread spread;
  spread.span = 2;
  spread.virtualPacketLength = 4;
  spread.virtualChunkLength = 2;
  std::vector<uint8_t> object = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  asf::DescrambleAudioSpread(spread, object);
  EXPECT_EQ(std::string(object.begin(), object.end()), "ABEFCDGH");

  // Three packets of two bytes, ab, cd and ef, in chunks of one: first a, c, e, then b, d, f.
  spread.span = 3;
  spread.virtualPacketLength = 2;
  spread.virtualChunkLength = 1;
  object = {'a', 'b', 'c', 'd', 'e', 'f'};
  asf::DescrambleAudioSpread(spread, object);
  EXPECT_EQ(std::string(object.begin(), object.end()), "acebdf");

  // A size that is not span × packet length is left as it is.
  object = {'a', 'b', 'c', 'd', 'e'};
  // The spread still asks for 3 * 2 = 6 bytes, and there are 5.
  asf::DescrambleAudioSpread(spread, object);
  EXPECT_EQ(std::string(object.begin(), object.end()), "abcde");
}

TEST(AsfAudioSpread, AudioObjectsOfASpreadStreamArriveDescrambled) {
  // The span is a single byte, and the three lengths after it are little-endian pairs.
  Bytes correction = {2, 4, 0, 2, 0, 1, 0, 0};  // span 2, packet 4, chunk 2, one byte of silence
  Bytes stream = asf_builder::StreamProperties(1, asf::guids::kAudioMedia, asf_builder::AudioTypeData(0x161, 1, 8000),
                                               asf::guids::kAudioSpread, correction);
  // Eight bytes fill the span of two packets of four, so the reader descrambles the object before
  // delivering it.
  ReadResult r = ReadAll(asf_builder::File(kPacketSize, {stream}, {OnePayload(Whole(1, 0, 0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}))}));
  ASSERT_EQ(r.objects.size(), 1u);
  EXPECT_EQ(std::string(r.objects[0].data.begin(), r.objects[0].data.end()), "ABEFCDGH");
}

}  // namespace
