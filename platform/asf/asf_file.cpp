/*
 * Opens an ASF file, hands out its media objects one by one and seeks to key frames. Opening
 * checks the header object and the data object, then sets up the index table, the assembler and
 * the packet source from them. Reading pulls packets through FeedPacket, where payloads become
 * objects, and passes these through the seek filter into a queue that settles their durations.
 * Seeking uses the same packet source and assembler to search, so it discards all reading state
 * and then restarts at the packet it chose.
 */
#include "asf_file.h"

#include <algorithm>
#include <limits>
#include <new>

#include "asf_byte_reader.h"
#include "asf_data_scan.h"
#include "asf_header_parser.h"

namespace asf {
namespace {

// Objects waiting for their durations: enough for the interleaving of ordinary files; past it
// the oldest leaves with an unknown duration.
constexpr size_t kQueueObjects = 256;
// Bounds the memory held by waiting objects; going over either this or the object count releases
// the oldest one.
constexpr size_t kQueueBytes = 64u << 20;

// The preroll in 100-ns units, capped before the multiplication so that a huge header value cannot
// overflow.
int64_t PrerollTicks(const Header& header) {
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / 10000);
  return static_cast<int64_t>(std::min(header.file.prerollMs, limit)) * 10000;
}

}  // namespace

File::File() : queue_(kQueueObjects, kQueueBytes) { read_.fill(true); }
File::~File() = default;

// The packet source was built on *source_, so it goes first. The stream selection returns to all
// streams, and since Open calls this, SetStreamRead has to come after Open.
void File::Close() {
  packets_.reset();
  source_.reset();
  header_ = Header{};
  layout_ = DataLayout{};
  indexes_.clear();
  indexedStreams_.clear();
  queue_.Clear();
  packet_.clear();
  payloads_.clear();
  completed_.clear();
  finished_ = false;
  finalStatus_ = Status::kEndOfData;
  seekFilter_ = SeekFilter{};
  read_.fill(true);
}

// Takes effect for packets fed from now on; objects of the stream already in the queue still come
// out. Numbers above 127 are ignored.
void File::SetStreamRead(unsigned streamNumber, bool read) {
  if (streamNumber < read_.size()) read_[streamNumber] = read;
}

Status File::Open(const std::string& path) {
  Close();
  std::unique_ptr<ByteSource> source;
  if (Status s = OpenFileSource(path, source); s != Status::kOk) {
    detail_ = std::string(StatusText(s)) + ": " + path;
    return s;
  }
  return Open(std::move(source));
}

Status File::Open(std::unique_ptr<ByteSource> source) {
  Close();
  detail_.clear();
  if (!source) {
    detail_ = "no byte source";
    return Status::kNotOpen;
  }
  Status s;
  try {
    s = OpenSource(std::move(source));
  } catch (const std::bad_alloc&) {
    detail_ = "a buffer for the header could not be allocated";
    s = Status::kOutOfMemory;
  }
  if (s != Status::kOk) {
    // Close drops whatever header or source the failed attempt had stored. A step that failed
    // without a text of its own gets the general text of its status.
    std::string detail = std::move(detail_);
    Close();
    detail_ = detail.empty() ? StatusText(s) : std::move(detail);
  }
  return s;
}

// Checks the header's size field step by step before its bytes are loaded. The source is stored in
// source_ only after the header has parsed, and ReadDataObject then reads through source_.
Status File::OpenSource(std::unique_ptr<ByteSource> source) {
  const uint64_t fileSize = source->Size();
  if (fileSize == 0) {
    detail_ = "the file is empty";
    return Status::kEmptyFile;
  }
  uint8_t head[kHeaderObjectMinSize] = {};
  // A file shorter than the minimum is still read as far as it goes, to tell two cases apart: 20
  // bytes starting with the right GUID are a truncated ASF file, 10 bytes are not ASF.
  const size_t headSize = static_cast<size_t>(std::min<uint64_t>(fileSize, sizeof head));
  if (Status s = source->ReadAt(0, head, headSize); s != Status::kOk) return s;
  if (headSize < 16 || GuidFromBytes(head) != guids::kHeader) {
    detail_ = "the file does not begin with the ASF header object";
    return Status::kNotAsf;
  }
  if (headSize < kHeaderObjectMinSize) {
    detail_ = "the file ends inside the header object's first 30 bytes";
    return Status::kTruncated;
  }
  ByteReader r({head, sizeof head});
  r.Skip(16);
  const uint64_t headerSize = r.U64();
  if (headerSize < kHeaderObjectMinSize) {
    detail_ = "the header object's size " + std::to_string(headerSize) + " is below 30 bytes";
    return Status::kBadObjectSize;
  }
  if (headerSize > fileSize) {
    detail_ = "the header object's size " + std::to_string(headerSize) + " is larger than the file (" +
              std::to_string(fileSize) + " bytes)";
    return Status::kTruncated;
  }
  // The size comes from the file, so both limits are applied before a buffer of that size is
  // allocated.
  if (headerSize > kMaxHeaderSize) {
    detail_ = "the header object's size " + std::to_string(headerSize) + " is above the accepted limit";
    return Status::kHeaderTooLarge;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(headerSize));
  if (Status s = source->ReadAt(0, bytes.data(), bytes.size()); s != Status::kOk) return s;
  if (Status s = ParseHeader(bytes, header_, detail_); s != Status::kOk) return s;
  source_ = std::move(source);
  return ReadDataObject();
}

// Reads the fixed part of the data object, fills layout_ from it and prepares the index,
// assembler, queue and packet source. Needs source_ and header_ to be set.
Status File::ReadDataObject() {
  const uint64_t fileSize = source_->Size();
  const uint64_t offset = header_.headerSize;
  uint8_t head[kDataObjectMinSize];
  if (fileSize - offset < kObjectHeaderSize) {
    detail_ = "no data object follows the header";
    return Status::kNoDataObject;
  }
  const size_t headSize = static_cast<size_t>(std::min<uint64_t>(fileSize - offset, sizeof head));
  if (Status s = source_->ReadAt(offset, head, headSize); s != Status::kOk) return s;
  ByteReader r({head, headSize});
  const Guid id = r.ReadGuid();
  const uint64_t dataSize = r.U64();
  r.Skip(16);  // file id
  const uint64_t totalPackets = r.U64();
  r.U16();  // reserved
  // Tested before r.ok(), so a short object of another kind is reported as a missing data object
  // and not as a cut file. A short read leaves zeros in the later fields, which are not used
  // before the ok() test.
  if (id != guids::kData) {
    detail_ = "the object after the header is not the data object";
    return Status::kNoDataObject;
  }
  if (!r.ok()) {
    detail_ = "the file ends inside the data object's first 50 bytes";
    return Status::kTruncated;
  }

  const FileProperties& fp = header_.file;
  // Stays 0 when the header's minimum and maximum differ; a packet size of 0 in the layout stands
  // for packets of varying size.
  uint32_t packetSize = 0;
  if (fp.minPacketSize == fp.maxPacketSize && fp.minPacketSize != 0) {
    packetSize = fp.minPacketSize;
    if (packetSize < kMinPacketSize || packetSize > kMaxPacketSize) {
      detail_ = "the packet size " + std::to_string(packetSize) + " is outside the accepted range";
      return Status::kBadPacketSize;
    }
  }
  layout_.dataObjectOffset = offset;
  layout_.firstPacketOffset = offset + kDataObjectMinSize;
  layout_.packetSize = packetSize;
  layout_.totalPackets = totalPackets;
  // A broadcast file cannot know its data size, and a size that covers only the data object's
  // own fields says nothing either: the packets then run to the end of the file.
  layout_.endKnown = !fp.broadcast() && dataSize > kDataObjectMinSize;
  // The data size counts from the start of the data object: offset 5000 and size 100000 end at
  // 105000. The min keeps a huge size from wrapping round to a small end.
  layout_.end = layout_.endKnown ? offset + std::min(dataSize, UINT64_MAX - offset) : fileSize;

  // The indexes are looked for right after the data, so this needs a known end that lies inside
  // the file.
  if (layout_.endKnown && layout_.end <= fileSize) {
    indexes_ = ReadSimpleIndexes(*source_, layout_.end, kMaxIndexSize);
    // Indexes carry no stream number here and are paired by order with the video streams. With
    // audio 1, video 2, video 3 and a single index, stream 2 gets it and stream 3 has none.
    size_t next = 0;
    for (const Stream& stream : header_.streams) {
      if (stream.type != StreamType::kVideo || next >= indexes_.size()) continue;
      indexedStreams_.push_back(stream.number);
      ++next;
    }
    // Drops indexes left without a video stream, so that both vectors have the same length, as
    // IndexFor requires.
    indexes_.resize(indexedStreams_.size());
  }

  // Both ends are capped at the file size, so the subtraction cannot go below zero when the file
  // stops early. The result caps the object size, as no object can be larger than the data that
  // holds it.
  const uint64_t dataBytes = std::min(layout_.end, fileSize) - std::min(layout_.firstPacketOffset, fileSize);
  assembler_.Configure(header_, std::min(kMaxObjectSize, dataBytes));
  for (const Stream& stream : header_.streams) {
    uint64_t frame = stream.extended ? stream.extended->averageTimePerFrame : 0;
    // A frame duration of 0 means none is fixed; the queue then takes an object's duration from
    // the start of the next one in its stream.
    queue_.SetFixedDuration(stream.number, static_cast<int64_t>(std::min<uint64_t>(frame, INT64_MAX)));
  }
  packets_ = std::make_unique<PacketSource>(*source_, layout_);
  return Status::kOk;
}

// Scans with a packet source of its own, so the place ReadNext has reached is not moved. Gives 0
// when no file is open or memory runs out.
int64_t File::DurationFromData() const {
  if (!isOpen()) return 0;
  try {
    return asf::DurationFromData(*source_, header_, layout_);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::vector<std::vector<int64_t>> File::FirstObjectTimes(std::span<const uint8_t> streams, size_t count,
                                                         int64_t span) const {
  // Even without a result there is one empty list per requested stream, so the caller can index
  // the answer by its own stream list.
  if (!isOpen()) return std::vector<std::vector<int64_t>>(streams.size());
  try {
    return asf::FirstObjectTimes(*source_, header_, layout_, streams, count, span);
  } catch (const std::bad_alloc&) {
    return std::vector<std::vector<int64_t>>(streams.size());
  }
}

const SimpleIndex* File::IndexFor(unsigned streamNumber) const {
  for (size_t i = 0; i < indexedStreams_.size(); ++i)
    if (indexedStreams_[i] == streamNumber) return &indexes_[i];
  return nullptr;
}

// Reads one packet and adds the objects it finishes to `completed`. `final` in the result means
// that no further packet can be had; a damaged packet or a dropped object gives an error status
// with `final` false, and the caller may go on.
File::Feed File::FeedPacket(std::vector<MediaObject>& completed, const std::array<bool, 128>& wanted) {
  uint64_t offset = 0;
  Status s = packets_->Next(packet_, offset);
  if (s != Status::kOk) {
    if (s == Status::kTruncated) detail_ = "the data ends inside the packet at offset " + std::to_string(offset);
    if (s == Status::kBadPacketSize) detail_ = "the packet at offset " + std::to_string(offset) + " has no usable length";
    return {s, true};
  }
  PacketInfo info;
  if (ParsePacket(packet_, info, payloads_) != Status::kOk) {
    detail_ = "the packet at offset " + std::to_string(offset) + " is damaged and was skipped";
    return {Status::kBadPacket, false};
  }
  Status result = Status::kOk;
  for (const Payload& payload : payloads_) {
    if (!wanted[payload.streamNumber & 0x7F]) continue;
    // An object that is too large does not stop the loop: the other payloads of the packet are
    // still added, and the status is reported at the end.
    if (assembler_.Add(payload, offset, completed) == Status::kObjectTooLarge) {
      detail_ = "a media object of " + std::to_string(payload.objectSize) + " bytes in the packet at offset " +
                std::to_string(offset) + " was dropped";
      result = Status::kObjectTooLarge;
    }
  }
  return {result, false};
}

// After a seek, drops objects of the sought stream that begin in the target's packet ahead of the
// target. If objects 41 and 42 begin there and 42 is the target, 41 is dropped and 42 switches the
// filter off. An object from another packet switches it off too, so the stream is not held back
// when the target never completes.
bool File::PassesSeekFilter(const MediaObject& object) {
  if (!seekFilter_.active || object.streamNumber != seekFilter_.stream) return true;
  if (object.packetOffset == seekFilter_.packetOffset && object.objectNumber != seekFilter_.objectNumber) return false;
  seekFilter_.active = false;
  return true;
}

// Feeds packets until the queue has an object whose duration is settled or that must leave for
// lack of room. After the last packet the queue is emptied first, and only then is the final
// status returned, on every further call.
Status File::ReadNext(MediaObject& object) {
  if (!isOpen()) return Status::kNotOpen;
  try {
    for (;;) {
      if (queue_.PopReady(object)) return Status::kOk;
      if (finished_) {
        if (queue_.PopAny(object)) return Status::kOk;
        return finalStatus_;
      }
      completed_.clear();
      Feed feed = FeedPacket(completed_, read_);
      for (MediaObject& done : completed_)
        if (PassesSeekFilter(done)) queue_.Push(std::move(done));
      if (feed.final) {
        finished_ = true;
        finalStatus_ = feed.status;
      } else if (feed.status != Status::kOk) {
        // Reports the trouble once. Objects finished by the same packet are already queued, and
        // the next call carries on with the following packet.
        return feed.status;
      }
    }
  } catch (const std::bad_alloc&) {
    detail_ = "a buffer for a media object could not be allocated";
    // Ends the reading: later calls hand out what is still queued and then return the same status,
    // until a seek starts afresh.
    finished_ = true;
    finalStatus_ = Status::kOutOfMemory;
    return Status::kOutOfMemory;
  }
}

// Parts of objects and queued objects belong to the old position and must not mix with packets
// from the new one. Clearing finished_ lets a seek revive a file read to its end. The seek filter
// is cleared as well, so a caller that needs one sets it afterwards.
void File::ResetReading(uint64_t offset) {
  packets_->SeekTo(offset);
  assembler_.Reset();
  queue_.Clear();
  finished_ = false;
  finalStatus_ = Status::kEndOfData;
  seekFilter_ = SeekFilter{};
}

Status File::SeekToStart() {
  if (!isOpen()) return Status::kNotOpen;
  ResetReading(layout_.firstPacketOffset);
  return Status::kOk;
}

// For audio any object will do as a place to start; other streams need the key frame flag.
bool File::IsSeekPoint(const MediaObject& object) const {
  if (object.keyFrame) return true;
  const Stream* stream = header_.FindStream(object.streamNumber);
  return stream && stream->type == StreamType::kAudio;
}

// Searches forward from `offset` and stops at the first seek point later than `time`. With key
// frames at 0, 2 and 4 s and a time of 3 s, `atOrBefore` ends as 2 s and `after` as 4 s. Damaged
// packets on the way are passed over.
Status File::ScanForKeyFrame(uint8_t stream, int64_t time, uint64_t offset, std::optional<KeyFrameHit>& atOrBefore,
                             std::optional<KeyFrameHit>& after) {
  ResetReading(offset);
  atOrBefore.reset();
  after.reset();
  // Only the stream searched is assembled.
  std::array<bool, 128> searched{};
  searched[stream & 0x7F] = true;
  for (;;) {
    completed_.clear();
    Feed feed = FeedPacket(completed_, searched);
    for (const MediaObject& object : completed_) {
      if (object.streamNumber != stream || !IsSeekPoint(object)) continue;
      KeyFrameHit hit{object.presentationTime, object.packetOffset, object.objectNumber};
      if (object.presentationTime <= time) {
        // Overwritten by each further hit, so the last one read before the scan stops is kept.
        atOrBefore = hit;
      } else {
        after = hit;
        return Status::kOk;
      }
    }
    // A cut or damaged end still leaves the key frames found before it usable.
    if (feed.final) return feed.status == Status::kEndOfData || atOrBefore ? Status::kOk : feed.status;
  }
}

// Goes to the last key frame at or before `time`, or to the first one after it when there is none
// before. The index only shortens the search. Any current reading position is lost, except when
// the file is not open or the stream is unknown.
Status File::SeekToKeyFrame(unsigned streamNumber, int64_t time, int64_t* landedTime) {
  if (!isOpen()) return Status::kNotOpen;
  if (landedTime) *landedTime = 0;
  if (streamNumber > 127 || !header_.FindStream(streamNumber)) {
    detail_ = "stream " + std::to_string(streamNumber) + " is not in the header";
    return Status::kNoSuchStream;
  }
  const uint8_t stream = static_cast<uint8_t>(streamNumber);
  try {
    std::optional<KeyFrameHit> atOrBefore, after;
    Status s = Status::kOk;
    bool scanned = false;
    uint64_t start = 0;
    const SimpleIndex* index = IndexFor(stream);
    const SimpleIndexEntry* entry = index ? index->EntryFor(time, PrerollTicks(header_)) : nullptr;
    if (entry && packets_->PacketOffset(entry->packetNumber, start)) {
      s = ScanForKeyFrame(stream, time, start, atOrBefore, after);
      // An index entry is trusted only when it leads to a key frame at or before the time.
      scanned = s == Status::kOk && atOrBefore.has_value();
    }
    // The scan from the start clears both hits first, so nothing found through the index is
    // carried over.
    if (!scanned) s = ScanForKeyFrame(stream, time, layout_.firstPacketOffset, atOrBefore, after);
    if (s != Status::kOk) {
      ResetReading(layout_.firstPacketOffset);
      return s;
    }
    const std::optional<KeyFrameHit>& target = atOrBefore ? atOrBefore : after;
    // A stream without any seek point is no error: reading restarts at the first packet and the
    // landed time stays 0.
    if (!target) {
      ResetReading(layout_.firstPacketOffset);
      return Status::kOk;
    }
    ResetReading(target->packetOffset);
    // Must follow ResetReading, which clears the filter.
    seekFilter_ = SeekFilter{true, stream, target->packetOffset, target->objectNumber};
    if (landedTime) *landedTime = target->time;
    return Status::kOk;
  } catch (const std::bad_alloc&) {
    detail_ = "a buffer for a media object could not be allocated";
    ResetReading(layout_.firstPacketOffset);
    return Status::kOutOfMemory;
  }
}

}  // namespace asf
