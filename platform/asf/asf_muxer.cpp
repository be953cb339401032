/*
 * Writes an ASF file in the order Open, Write for each object, Finish. Open puts down a
 * provisional header, Write sends objects through the PacketWriter into a buffer appended at
 * `dataEnd_`, and Finish adds the indexes and then overwrites the header with the real totals. A
 * write failure closes the file, after which Write and Finish answer kNotOpen until the next Open.
 */
#include "asf_muxer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "asf_header_writer.h"

namespace asf {

Muxer::~Muxer() { Abandon(); }

// Closes the descriptor and drops buffered packets without writing them; what is already on disk
// stays. Calling it again is harmless.
void Muxer::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  packets_.reset();
  pending_.clear();
}

MuxResult Muxer::Fail() {
  Abandon();
  return MuxResult::kWriteFailed;
}

// Repeats short and interrupted writes until the bytes are out. A result of 0 counts as failure,
// since retrying it could loop forever.
bool Muxer::WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

MuxResult Muxer::Open(const std::string& path, const MuxFileInfo& file, std::vector<MuxStreamInfo> streams) {
  Abandon();
  bool seen[128] = {};
  if (streams.empty() || file.packetSize < PacketWriter::kMinPacketSize || file.packetSize > PacketWriter::kMaxPacketSize)
    return MuxResult::kBadSetup;
  for (const MuxStreamInfo& s : streams) {
    // The range test comes first because the number indexes `seen`. Unique numbers also let Write
    // find a stream unambiguously.
    if (s.number == 0 || s.number > 127 || seen[s.number]) return MuxResult::kBadSetup;
    if ((s.type == StreamType::kAudio && !s.audio) || (s.type == StreamType::kVideo && !s.video)) return MuxResult::kBadSetup;
    seen[s.number] = true;
  }
  // Opening truncates an existing file, so the setup is checked before this point.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return MuxResult::kCannotCreate;
  file_ = file;
  streams_ = std::move(streams);
  // `indexes_` and `largest_` run parallel to `streams_` and share its positions.
  indexes_.assign(streams_.size(), IndexWriter{});
  largest_.assign(streams_.size(), 0);
  packets_ = std::make_unique<PacketWriter>(file_.packetSize, file_.prerollMs);
  pending_.clear();
  endTime_ = 0;

  std::vector<uint8_t> start = BuildHeaderObject(file_, streams_, MuxTotals{});
  headerSize_ = start.size();
  const std::vector<uint8_t> data = BuildDataObjectStart(file_.fileId, 0, file_.packetSize, false);
  start.insert(start.end(), data.begin(), data.end());
  if (!WriteAt(0, start)) return Fail();
  dataEnd_ = start.size();
  return MuxResult::kOk;
}

bool Muxer::FlushPackets(bool all) {
  std::vector<uint8_t> packet;
  while (packets_->TakePacket(packet)) pending_.insert(pending_.end(), packet.begin(), packet.end());
  // Small amounts wait in `pending_` to save system calls; `all` forces out the rest.
  if (pending_.empty() || (!all && pending_.size() < kWriteBuffer)) return true;
  if (!WriteAt(dataEnd_, pending_)) return false;
  dataEnd_ += pending_.size();
  pending_.clear();
  return true;
}

MuxResult Muxer::Write(const MuxObject& object, int64_t duration) {
  if (fd_ < 0) return MuxResult::kNotOpen;
  size_t index = streams_.size();
  for (size_t i = 0; i < streams_.size(); ++i)
    if (streams_[i].number == object.streamNumber) index = i;
  if (index == streams_.size()) return MuxResult::kUnknownStream;
  const Placement placement = packets_->Add(object);
  // The placement returned by Add tells the index which packets hold the frame.
  if (object.keyFrame && streams_[index].type == StreamType::kVideo) indexes_[index].AddKeyFrame(object.time, placement);
  largest_[index] = std::max<uint32_t>(largest_[index], static_cast<uint32_t>(object.data.size()));
  // Streams interleave, so a later call may end earlier; the maximum keeps the furthest end. A
  // negative duration counts as 0.
  endTime_ = std::max(endTime_, object.time + std::max<int64_t>(duration, 0));
  return FlushPackets(false) ? MuxResult::kOk : Fail();
}

MuxResult Muxer::Finish() {
  if (fd_ < 0) return MuxResult::kNotOpen;
  // Completes the last packet, so it must come before the packet count is read.
  packets_->Flush();
  if (!FlushPackets(true)) return Fail();

  MuxTotals totals;
  totals.finished = true;
  totals.dataPackets = packets_->packetsMade();
  totals.sendDuration = static_cast<uint64_t>(endTime_);
  // The play duration includes the preroll: 10 s with 3000 ms gives 130,000,000 units of 100 ns.
  totals.playDuration = static_cast<uint64_t>(endTime_) + uint64_t{file_.prerollMs} * 10000;
  totals.largestObject = largest_;

  uint64_t offset = dataEnd_;
  for (size_t i = 0; i < streams_.size(); ++i) {
    if (streams_[i].type != StreamType::kVideo) continue;
    const std::vector<uint8_t> index = indexes_[i].Build(file_.fileId, totals.playDuration, file_.prerollMs);
    // Indexes follow the packets one after another, in stream order.
    if (!WriteAt(offset, index)) return Fail();
    offset += index.size();
  }
  totals.fileSize = offset;
  // The finished header has the size of the first one, so it replaces it in place; the data
  // object's start follows with the packet count.
  std::vector<uint8_t> header = BuildHeaderObject(file_, streams_, totals);
  // A longer header would overwrite the first packets and a shorter one would misplace the data
  // object, so a difference stops here.
  if (header.size() != headerSize_) return Fail();
  const std::vector<uint8_t> data = BuildDataObjectStart(file_.fileId, totals.dataPackets, file_.packetSize, true);
  header.insert(header.end(), data.begin(), data.end());
  if (!WriteAt(0, header)) return Fail();
  // The descriptor is given up whatever close returns, so the destructor does not close it again;
  // an error reported here still counts as a failed write.
  const int closed = ::close(fd_);
  fd_ = -1;
  packets_.reset();
  return closed == 0 ? MuxResult::kOk : MuxResult::kWriteFailed;
}

}  // namespace asf
