/*
 * Collects the key frames of a stream and turns them into a simple index object, which maps evenly
 * spaced times to the packets where decoding can start. AddKeyFrame only records; Build sorts a
 * copy and sweeps once through it.
 */
#include "asf_index_writer.h"

#include <algorithm>

#include "asf_byte_writer.h"

namespace asf {

void IndexWriter::AddKeyFrame(int64_t time, const Placement& placement) {
  keyFrames_.push_back({time, placement});
}

std::vector<uint8_t> IndexWriter::Build(const Guid& fileId, uint64_t playDuration, uint32_t prerollMs) const {
  // Key frames come in write order; the entries need them in time order.
  std::vector<KeyFrame> frames = keyFrames_;
  std::stable_sort(frames.begin(), frames.end(), [](const KeyFrame& a, const KeyFrame& b) { return a.time < b.time; });
  // Milliseconds to 100 ns units: 3000 ms becomes 30,000,000.
  const int64_t preroll = static_cast<int64_t>(prerollMs) * 10000;
  // One entry for time 0 and one per full interval: 2.5 intervals give 3 entries.
  const uint64_t count = playDuration / kInterval + 1;

  ByteWriter entries;
  uint32_t maxPackets = 0;
  size_t latest = 0;  // frames[latest - 1] is the latest key frame at or before the entry's time
  for (uint64_t i = 0; i < count; ++i) {
    // Index times include the preroll and key frame times do not, so the first entries can be
    // negative.
    const int64_t entryTime = static_cast<int64_t>(i * kInterval) - preroll;
    while (latest < frames.size() && frames[latest].time <= entryTime) ++latest;
    // Entries before the first key frame point at that frame.
    const KeyFrame* frame = frames.empty() ? nullptr : &frames[latest ? latest - 1 : 0];
    const uint64_t first = frame ? frame->placement.firstPacket : 0;
    // Both ends are included: packets 7 to 9 span 3.
    const uint64_t spanned = frame ? frame->placement.lastPacket - frame->placement.firstPacket + 1 : 1;
    const uint16_t packets = static_cast<uint16_t>(std::min<uint64_t>(spanned, UINT16_MAX));
    maxPackets = std::max<uint32_t>(maxPackets, packets);
    entries.U32(static_cast<uint32_t>(first));
    entries.U16(packets);
  }

  ByteWriter w;
  const size_t mark = w.BeginObject(guids::kSimpleIndex);
  w.PutGuid(fileId);
  w.U64(kInterval);
  w.U32(maxPackets);
  w.U32(static_cast<uint32_t>(count));
  w.Bytes(entries.bytes());
  w.EndObject(mark);
  return w.Take();
}

}  // namespace asf
