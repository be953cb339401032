// An ASF file opened for reading: its parsed header, its media objects in file order, and
// seeking to a stream's key frame through the simple index (or by reading forward when the
// file has none). Reading is streaming: one packet and the objects under construction are in
// memory at a time, plus a bounded queue of objects waiting for their durations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "asf_byte_source.h"
#include "asf_duration_queue.h"
#include "asf_header.h"
#include "asf_media_object.h"
#include "asf_object_assembler.h"
#include "asf_packet_parser.h"
#include "asf_packet_source.h"
#include "asf_simple_index.h"
#include "asf_status.h"

namespace asf {

class File {
 public:
  File();
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens and parses the file at `path`, closing any file open before. On failure the object is
  // closed and errorDetail() says what was wrong where.
  Status Open(const std::string& path);
  // The same for any byte source (memory in tests and the fuzzer); a null source is kNotOpen.
  Status Open(std::unique_ptr<ByteSource> source);
  void Close();
  bool isOpen() const { return source_ != nullptr; }

  // The parsed header; empty while no file is open.
  const Header& header() const { return header_; }
  // Where the packets are; all zeros while no file is open.
  const DataLayout& layout() const { return layout_; }
  // The simple index of a stream, or null: the indexes after the data object belong to the
  // video streams in header order. Broadcast files are read without an index.
  const SimpleIndex* IndexFor(unsigned streamNumber) const;
  // A sentence about the last failure; empty after a success.
  const std::string& errorDetail() const { return detail_; }

  // The next whole media object in file order (the order in which objects complete). kOk with
  // `object` filled, kEndOfData when none is left. kBadPacket (a damaged packet, skipped) and
  // kObjectTooLarge (an object dropped) are reported once, and the next call goes on after them;
  // other failures (kTruncated, kReadError, kBadPacketSize for a packet without a usable length)
  // come after the objects completed before them and then repeat. kNotOpen without a file.
  Status ReadNext(MediaObject& object);

  // Positions the reading so that the next object of `streamNumber` is the latest key frame whose
  // presentation time (100-ns units, preroll removed) is at or before `time`: the first key
  // frame when none is that early, the start of the data when the stream has none at all. Every
  // object of an audio stream counts as a key frame. Objects of other streams that share the key
  // frame's first packet are delivered too. `landedTime` (may be null) receives the key frame's
  // time (0 at the start). kNoSuchStream for an unknown stream; a read failure while searching
  // is returned and the position is then the start of the data.
  Status SeekToKeyFrame(unsigned streamNumber, int64_t time, int64_t* landedTime = nullptr);
  // Positions the reading at the first packet.
  Status SeekToStart();

  // The end of the last media object in the data (100-ns units, preroll removed), for files
  // whose header gives no play duration; 0 without a file or a readable payload. Reading
  // position is not changed.
  int64_t DurationFromData() const;
  // The start times of the first objects of each stream numbered (see asf::FirstObjectTimes);
  // empty lists without a file. Reading position is not changed.
  std::vector<std::vector<int64_t>> FirstObjectTimes(std::span<const uint8_t> streams, size_t count,
                                                     int64_t span) const;

  // Whether the payloads of a stream are assembled into objects (all are at opening). The
  // payloads of a stream not read are passed over before assembly; its object under
  // construction is then dropped, and objects it would complete are never delivered.
  void SetStreamRead(unsigned streamNumber, bool read);

  // Objects and fragments dropped so far because they could not be completed.
  uint64_t droppedCount() const { return assembler_.droppedCount(); }

  // Limits: the largest header object, media object and index object accepted.
  static constexpr uint64_t kMaxHeaderSize = 64u << 20;
  static constexpr uint64_t kMaxObjectSize = 256u << 20;
  static constexpr uint64_t kMaxIndexSize = 64u << 20;

 private:
  struct Feed {
    Status status = Status::kOk;
    bool final = false;  // the end, or a failure after which no packet can be read
  };
  struct KeyFrameHit {
    int64_t time = 0;
    uint64_t packetOffset = 0;
    uint32_t objectNumber = 0;
  };

  Status OpenSource(std::unique_ptr<ByteSource> source);
  Status ReadDataObject();
  // Reads one packet and assembles the payloads of the streams `wanted` marks.
  Feed FeedPacket(std::vector<MediaObject>& completed, const std::array<bool, 128>& wanted);
  bool IsSeekPoint(const MediaObject& object) const;
  // Reads forward from `offset` for the stream's key frames around `time`.
  Status ScanForKeyFrame(uint8_t stream, int64_t time, uint64_t offset, std::optional<KeyFrameHit>& atOrBefore,
                         std::optional<KeyFrameHit>& after);
  void ResetReading(uint64_t offset);
  bool PassesSeekFilter(const MediaObject& object);

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<PacketSource> packets_;
  Header header_;
  DataLayout layout_;
  std::vector<SimpleIndex> indexes_;
  std::vector<uint8_t> indexedStreams_;  // stream number of indexes_[i]
  ObjectAssembler assembler_;
  DurationQueue queue_;
  std::vector<uint8_t> packet_;
  std::vector<Payload> payloads_;
  std::vector<MediaObject> completed_;
  std::array<bool, 128> read_;  // streams whose payloads are assembled
  bool finished_ = false;
  Status finalStatus_ = Status::kEndOfData;
  std::string detail_;
  // After a seek, objects of this stream that begin in the key frame's packet before the key
  // frame itself are skipped.
  struct SeekFilter {
    bool active = false;
    uint8_t stream = 0;
    uint64_t packetOffset = 0;
    uint32_t objectNumber = 0;
  } seekFilter_;
};

}  // namespace asf
