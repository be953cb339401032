// Writes an ASF file: the header first (announcing a file of unknown length, so that what is
// on disk reads up to its last whole packet even if writing stops), then the data packets as
// they fill, and at Finish the simple index of each video stream and the finished header in
// place of the first one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "asf_index_writer.h"
#include "asf_mux_stream.h"
#include "asf_packet_writer.h"

namespace asf {

enum class MuxResult {
  kOk = 0,
  kBadSetup,     // no stream, a stream number repeated or out of range, a packet size not allowed
  kCannotCreate, // the output file could not be created
  kWriteFailed,  // writing to the file failed; the file is left unfinished
  kNotOpen,      // Write or Finish without a successful Open, or after Finish
  kUnknownStream,
};

class Muxer {
 public:
  Muxer() = default;
  ~Muxer();
  Muxer(const Muxer&) = delete;
  Muxer& operator=(const Muxer&) = delete;

  // Creates (or truncates) the file at `path` and writes the first header.
  MuxResult Open(const std::string& path, const MuxFileInfo& file, std::vector<MuxStreamInfo> streams);
  // Adds one media object of a stream; `duration` (100-ns units) extends the file's duration.
  MuxResult Write(const MuxObject& object, int64_t duration);
  // Writes the last packet, the indexes and the finished header, and closes the file.
  MuxResult Finish();
  // Closes the file as it stands, unfinished (after a failure, or when the writer is dropped).
  void Abandon();

  bool isOpen() const { return fd_ >= 0; }
  uint64_t packetsWritten() const { return packets_ ? packets_->packetsMade() : 0; }

  // Bytes of packets kept before they are handed to the file in one write.
  static constexpr size_t kWriteBuffer = 256u << 10;

 private:
  MuxResult Fail();
  bool WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes);
  bool FlushPackets(bool all);

  int fd_ = -1;
  MuxFileInfo file_;
  std::vector<MuxStreamInfo> streams_;
  std::vector<IndexWriter> indexes_;  // one per stream; only video streams' are written
  std::unique_ptr<PacketWriter> packets_;
  std::vector<uint8_t> pending_;      // packets not yet written
  uint64_t dataEnd_ = 0;              // file offset after the last packet written
  uint64_t headerSize_ = 0;
  int64_t endTime_ = 0;               // 100-ns units, preroll not included
  std::vector<uint32_t> largest_;
};

}  // namespace asf
