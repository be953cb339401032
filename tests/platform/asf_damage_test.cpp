// Bad input: missing, empty, foreign, truncated and damaged files, header fields that do not
// fit, and random bytes. Each gives a failing status (never a crash, a hang or a read outside
// a buffer; the sanitizer build checks the last).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "asf_builder.h"
#include "asf_file.h"
#include "asf_fixtures.h"
#include "test_seed.h"

namespace {

using asf::Status;
using asf_builder::Bytes;

// A file that cannot be opened yields an empty vector and no error, which is why the tests assert
// that a fixture is not empty before they index into it.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. An empty vector still creates the file, with length zero.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// When opening fails, end keeps its kOk and objects stays empty, so open has to be looked at
// first.
struct Outcome {
  Status open = Status::kOk;
  Status end = Status::kOk;  // the status that ended the reading
  std::vector<asf::MediaObject> objects;
  bool endless = false;      // the reading did not end within its bound
};

// Opens, reads every object (going on after the failures that allow it), and seeks.
Outcome Exercise(const Bytes& bytes) {
  Outcome outcome;
  asf::File file;
  outcome.open = file.Open(asf::MakeMemorySource(bytes));
  // A refused file must leave a description of the error and a closed object; this is checked here
  // for every damaged input of all the tests.
  if (outcome.open != Status::kOk) {
    EXPECT_FALSE(file.errorDetail().empty());
    EXPECT_FALSE(file.isOpen());
    return outcome;
  }
  asf::MediaObject object;
  // A 4000-byte input gets 4100 calls. The extra 100 leave very small inputs room to reach their
  // end.
  const size_t bound = bytes.size() + 100;  // each call consumes a packet or yields an object
  size_t calls = 0;
  for (; calls < bound; ++calls) {
    Status s = file.ReadNext(object);
    if (s == Status::kOk) {
      outcome.objects.push_back(object);
    } else if (s != Status::kBadPacket && s != Status::kObjectTooLarge) {
      // Statuses other than the two that are passed over stop the loop, the normal kEndOfData
      // among them.
      outcome.end = s;
      break;
    }
  }
  // Only a loop that ran out reaches the bound: a break on the very last permitted call leaves
  // calls at bound - 1.
  outcome.endless = calls == bound;
  // The results of seeking and of the read after it are ignored, since a damaged file may rightly
  // fail here. The calls are made so that a crash or a bad read would show.
  for (const asf::Stream& stream : file.header().streams) {
    file.SeekToKeyFrame(stream.number, 1000000);
    file.ReadNext(object);
  }
  // Going back to the start must work after any reading failure, as long as the file could be
  // opened.
  EXPECT_EQ(file.SeekToStart(), Status::kOk);
  return outcome;
}

Bytes Fixture(const char* name) {
  const std::string path = asf_fixtures::Path(name);
  return path.empty() ? Bytes{} : ReadBytes(path);
}

TEST(AsfDamage, FilesThatAreNotThereOrNotAsf) {
  ffmpeg_fixtures::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  WriteBytes(dir.File("empty"), {});
  WriteBytes(dir.File("text"), Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'A', 'S', 'F', ' ', 'f', 'i', 'l', 'e', '.', '\n'});
  // Two inputs come from the real header identifier: all 16 bytes, and the first 10. The whole one
  // is recognised and then lacks its size field, giving kTruncated, while the cut one cannot be
  // recognised and gives kNotAsf.
  Bytes guidOnly(asf::guids::kHeader.bytes.begin(), asf::guids::kHeader.bytes.end());
  WriteBytes(dir.File("guid"), guidOnly);
  WriteBytes(dir.File("short"), Bytes(guidOnly.begin(), guidOnly.begin() + 10));
  const struct {
    std::string path;
    Status status;
  } cases[] = {
      {dir.File("missing"), Status::kFileNotFound},
      {dir.File("missing/below"), Status::kFileNotFound},
      {dir.path(), Status::kReadError},
      {dir.File("empty"), Status::kEmptyFile},
      {dir.File("text"), Status::kNotAsf},
      {dir.File("short"), Status::kNotAsf},
      {dir.File("guid"), Status::kTruncated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    asf::File file;
    EXPECT_EQ(file.Open(c.path), c.status);
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.errorDetail().empty());
    // Guards against a status that has no text of its own and falls back to the general one.
    EXPECT_STRNE(asf::StatusText(c.status), "unknown error");
  }
  // A null source must be turned down with a status and not dereferenced.
  asf::File file;
  EXPECT_EQ(file.Open(std::unique_ptr<asf::ByteSource>()), Status::kNotOpen);
}

// A small valid file, built so that single fields can be damaged at known places.
Bytes Damaged(const std::function<void(std::vector<Bytes>& objects)>& change, long long count = -1) {
  using namespace asf_builder;
  // The order is fixed because the cases address the objects by index: 0 is the file properties, 1
  // the video stream, 2 the audio stream.
  std::vector<Bytes> objects = {
      FileProperties(100, 100),
      StreamProperties(1, asf::guids::kVideoMedia, VideoTypeData(16, 16, 0x32564D57)),
      StreamProperties(2, asf::guids::kAudioMedia, AudioTypeData(1, 1, 8000)),
  };
  // The change runs before the header is put together, so the header's own size and object count
  // fit the changed list. Only the damaged field is wrong, unless count replaces the number of
  // objects.
  change(objects);
  PacketSpec packet;
  // Has to equal the packet size given in the file properties above.
  packet.packetSize = 100;
  PayloadSpec p;
  p.stream = 1;
  p.key = true;
  // The object size equals the payload's 10 bytes, so this one payload completes the object and an
  // intact file yields exactly one.
  p.objectSize = 10;
  p.data = Bytes(10, 7);
  packet.payloads = {p};
  Bytes file = Header(objects, count);
  Append(file, Data({Packet(packet)}));
  return file;
}

TEST(AsfDamage, HeaderFieldsThatDoNotFit) {
  using namespace asf_builder;
  // The size is a little-endian 64-bit number right after the 16-byte identifier. Only the field
  // changes; the bytes of the object stay as they are.
  auto setSize = [](Bytes& object, uint64_t size) {
    for (int i = 0; i < 8; ++i) object[16 + i] = static_cast<uint8_t>(size >> (8 * i));
  };
  // The count is independent of the single entry that is written, so a count of 2 sends the parser
  // looking for a second entry past the end.
  auto codecList = [](uint32_t count) {
    Bytes b(16, 0);
    Put(b, count, 4);
    Put(b, 1, 2);  // one entry: video, name "a"
    // The name length is in characters and includes the closing zero: "a" and the zero make 2.
    Put(b, 2, 2);
    PutUtf16(b, u"a");
    Put(b, 0, 2);
    Put(b, 0, 2);
    Put(b, 0, 2);
    return Object(asf::guids::kCodecList, b);
  };
  // Offsets begin with the 24-byte object header. In a stream object's body the type data length
  // is at 40, the stream number at 48 and the type data at 54. Within the type data, the video
  // format size is at 9 and the audio extra size at 16. Setting the length to 0xF0 thus claims 240
  // bytes where the video stream has 51.
  const struct {
    const char* name;
    std::function<void(std::vector<Bytes>&)> change;
    long long count;
    Status status;
  } cases[] = {
      {"intact", [](std::vector<Bytes>&) {}, -1, Status::kOk},
      {"object count beyond the objects", [](std::vector<Bytes>&) {}, 9, Status::kBadHeader},
      {"child size beyond the header", [&](std::vector<Bytes>& o) { setSize(o[2], o[2].size() + 1); }, -1,
       Status::kBadObjectSize},
      {"child size below 24", [&](std::vector<Bytes>& o) { setSize(o[2], 23); }, -1, Status::kBadObjectSize},
      {"file properties too small",
       [&](std::vector<Bytes>& o) { o[0] = Object(asf::guids::kFileProperties, Bytes(40, 0)); }, -1,
       Status::kBadObjectSize},
      {"no file properties", [](std::vector<Bytes>& o) { o.erase(o.begin()); }, -1, Status::kMissingFileProperties},
      {"no streams", [](std::vector<Bytes>& o) { o.resize(1); }, -1, Status::kNoStreams},
      {"stream number 0", [](std::vector<Bytes>& o) { o[1][24 + 48] = 0; }, -1, Status::kBadStreamProperties},
      {"stream defined twice", [](std::vector<Bytes>& o) { o[2][24 + 48] = 1; }, -1, Status::kBadStreamProperties},
      {"type data length beyond the object", [](std::vector<Bytes>& o) { o[1][24 + 40] = 0xF0; }, -1,
       Status::kBadStreamProperties},
      {"bitmap header shorter than 40 bytes", [](std::vector<Bytes>& o) { o[1][24 + 54 + 9] = 39; }, -1,
       Status::kBadStreamProperties},
      {"wave extra size beyond the format", [](std::vector<Bytes>& o) { o[2][24 + 54 + 16] = 5; }, -1,
       Status::kBadStreamProperties},
      {"codec list counts more entries", [&](std::vector<Bytes>& o) { o.push_back(codecList(2)); }, -1,
       Status::kBadHeader},
      {"codec list intact", [&](std::vector<Bytes>& o) { o.push_back(codecList(1)); }, -1, Status::kOk},
      {"descriptor count beyond the object",
       [](std::vector<Bytes>& o) { o.push_back(Object(asf::guids::kExtendedContentDescription, Bytes{3, 0, 0, 0})); },
       -1, Status::kBadHeader},
      {"bitrate records beyond the object",
       [](std::vector<Bytes>& o) { o.push_back(Object(asf::guids::kStreamBitrateProperties, Bytes{2, 0, 1, 0, 0, 0, 0, 0})); },
       -1, Status::kBadHeader},
      {"header extension data beyond the object",
       [](std::vector<Bytes>& o) {
         Bytes b(16, 0);
         Put(b, 6, 2);
         // The body ends right after this length, at 22 bytes, so none of the 100 bytes it
         // announces exist.
         Put(b, 100, 4);
         o.push_back(Object(asf::guids::kHeaderExtension, b));
       },
       -1, Status::kBadObjectSize},
      {"packet size too small", [](std::vector<Bytes>& o) { o[0] = FileProperties(4, 4); }, -1,
       Status::kBadPacketSize},
      {"packet size too large", [](std::vector<Bytes>& o) { o[0] = FileProperties(64u << 20, 64u << 20); }, -1,
       Status::kBadPacketSize},
      {"unknown and padding objects are skipped",
       [](std::vector<Bytes>& o) {
         // Both objects follow the streams and are counted in the header, so the parser has to
         // step over them by their sizes, 24 + 33 and 24 + 7 bytes, to reach the data object.
         o.push_back(Object(asf::guids::kPadding, Bytes(33, 0)));
         o.push_back(Object(asf::MakeGuid(1, 2, 3, 4, 5), Bytes(7, 1)));
       },
       -1, Status::kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = Exercise(Damaged(c.change, c.count));
    EXPECT_EQ(outcome.open, c.status);
    // A file that opens must also deliver its one object and then end normally, which shows that
    // the accepted header led to the right packet position.
    if (c.status == Status::kOk) {
      EXPECT_EQ(outcome.end, Status::kEndOfData);
      EXPECT_EQ(outcome.objects.size(), 1u);
    }
  }
}

TEST(AsfDamage, DataObjectMissingOrDamaged) {
  Bytes file = Damaged([](std::vector<Bytes>&) {});
  // The data object takes up the last 150 bytes: 24 for its header, 26 for its fixed fields and
  // 100 for the packet. What remains is exactly the header object.
  Bytes header(file.begin(), file.begin() + static_cast<long>(file.size() - 150));
  EXPECT_EQ(Exercise(header).open, Status::kNoDataObject);
  Bytes wrongGuid = file;
  // Inverting one byte makes the identifier a different one, while all sizes stay correct.
  wrongGuid[header.size()] ^= 0xFF;
  EXPECT_EQ(Exercise(wrongGuid).open, Status::kNoDataObject);
  // A data object claiming more packets than the file holds: the reading ends as truncated.
  Bytes longData = file;
  // This is the low byte of the data object's size. Raising it from 150 to 250 claims one more
  // 100-byte packet, so the first packet still gives its object before the reading fails.
  longData[header.size() + 16] = 250;
  Outcome outcome = Exercise(longData);
  EXPECT_EQ(outcome.open, Status::kOk);
  EXPECT_EQ(outcome.end, Status::kTruncated);
  EXPECT_EQ(outcome.objects.size(), 1u);
}

TEST(AsfDamage, FfmpegFileWithHeaderSizesAndCountsThatDoNotFit) {
  const Bytes intact = Fixture("wmv2_wmav2");
  ASSERT_FALSE(intact.empty());
  Bytes big = intact;
  // Byte 4 of the little-endian size counts in units of 2 to the 32nd, so 0x7F claims more than
  // 500 GB.
  big[16 + 4] = 0x7F;  // header object size far beyond the file
  EXPECT_EQ(Exercise(big).open, Status::kTruncated);
  Bytes count = intact;
  count[24] += 5;  // five more header objects than there are
  EXPECT_EQ(Exercise(count).open, Status::kBadHeader);
  Bytes small = intact;
  // All eight bytes are cleared first so that the size is exactly 29, one less than the 30 bytes
  // of a header's fixed part: 24 for the object header, 4 for the count and 2 more.
  for (int i = 16; i < 24; ++i) small[i] = 0;
  small[16] = 29;
  EXPECT_EQ(Exercise(small).open, Status::kBadObjectSize);
}

TEST(AsfDamage, TruncatedAnywhereGivesAFailureAfterAPrefixOfTheObjects) {
  for (const char* name : {"wmv2_wmav2", "pipe", "mp3"}) {
    SCOPED_TRACE(name);
    const Bytes intact = Fixture(name);
    ASSERT_FALSE(intact.empty());
    // The uncut reading is the reference that every cut result is compared with.
    Outcome whole = Exercise(intact);
    ASSERT_EQ(whole.end, Status::kEndOfData);
    asf::File probe;
    ASSERT_EQ(probe.Open(asf::MakeMemorySource(intact)), Status::kOk);
    const uint64_t dataStart = probe.layout().firstPacketOffset;
    const bool broadcast = probe.header().file.broadcast();
    std::vector<size_t> cuts;
    // Every length is tried through the header and the first 64 bytes of packet data, where the
    // fields lie close together. Beyond that a step of 211 bytes keeps the number of full readings
    // down.
    for (size_t cut = 1; cut < dataStart + 64; ++cut) cuts.push_back(cut);
    for (size_t cut = dataStart + 64; cut < intact.size(); cut += 211) cuts.push_back(cut);
    for (size_t cut : cuts) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      Outcome outcome = Exercise(Bytes(intact.begin(), intact.begin() + static_cast<long>(cut)));
      ASSERT_FALSE(outcome.endless);
      // Without a complete header and the start of the data object the file must not open, so
      // there are no objects to compare.
      if (cut < dataStart) {
        EXPECT_NE(outcome.open, Status::kOk);
        continue;
      }
      ASSERT_EQ(outcome.open, Status::kOk);
      // A broadcast file has no known end: it just stops, and its cut object is dropped. Past
      // the data object only the index is lost.
      const bool inData = cut < probe.layout().end;
      // Truncation is expected only if the file states its size and the cut lies within the data
      // object; otherwise the reading ends as usual.
      EXPECT_EQ(outcome.end, !broadcast && inData ? Status::kTruncated : Status::kEndOfData);
      ASSERT_LE(outcome.objects.size(), whole.objects.size());
      // Objects must match in order from the first one, so a damaged or partly filled object
      // handed out at the cut would be noticed.
      for (size_t i = 0; i < outcome.objects.size(); ++i) {
        EXPECT_EQ(outcome.objects[i].data, whole.objects[i].data);
        EXPECT_EQ(outcome.objects[i].presentationTime, whole.objects[i].presentationTime);
      }
    }
  }
}

TEST(AsfDamage, RandomBytesAndRandomCorruption) {
  // The generator's sequence depends on the seed alone, so the same seed brings back the same
  // inputs.
  std::mt19937 rng(TestSeed());
  // Random bytes, some behind a real header GUID.
  for (int i = 0; i < 300; ++i) {
    // Lengths run from 0 to 3999, so an empty input can occur as well.
    Bytes bytes(rng() % 4000);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    if (i % 2 && bytes.size() >= 24) {
      std::copy(asf::guids::kHeader.bytes.begin(), asf::guids::kHeader.bytes.end(), bytes.begin());
      // Only the low byte is kept and the other seven are cleared, so the declared size lies
      // within the input: 1000 bytes give 500, stored as 244. That lets most of these inputs get
      // past the size check and into the header's contents.
      bytes[16] = static_cast<uint8_t>(bytes.size() / 2);
      for (int k = 17; k < 24; ++k) bytes[k] = 0;
    }
    Outcome outcome = Exercise(bytes);
    EXPECT_FALSE(outcome.endless);
    // Opening needs several exact 16-byte identifiers, which random bytes will not produce in
    // practice.
    EXPECT_NE(outcome.open, Status::kOk);
  }
  // A real file with a few bytes changed, anywhere or in its header.
  for (const char* name : {"wmv2_wmav2", "mpeg2_mp2", "metadata"}) {
    const Bytes intact = Fixture(name);
    ASSERT_FALSE(intact.empty());
    asf::File probe;
    ASSERT_EQ(probe.Open(asf::MakeMemorySource(intact)), Status::kOk);
    // Runs up to the first packet, so the damage to the header can also hit the data object's own
    // fields.
    const size_t headerSize = static_cast<size_t>(probe.layout().firstPacketOffset);
    for (int i = 0; i < 150; ++i) {
      Bytes bytes = intact;
      const int changes = 1 + static_cast<int>(rng() % 12);
      for (int k = 0; k < changes; ++k) {
        // Odd rounds damage only the header, which is a small part of a file and would seldom be
        // hit by positions chosen from the whole of it.
        size_t at = i % 2 ? rng() % headerSize : rng() % bytes.size();
        bytes[at] = static_cast<uint8_t>(rng());
      }
      Outcome outcome = Exercise(bytes);
      // A new byte may equal the old one or fall where it does no harm, so neither success nor
      // failure is demanded, only that the reading ends.
      EXPECT_FALSE(outcome.endless) << name << " corruption " << i;
    }
  }
}

}  // namespace
