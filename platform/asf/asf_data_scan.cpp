/*
 * Works out times by reading packets and looking at their payloads, without putting any media
 * object together. One function finds where the data ends: it collects the last two object times
 * per stream in a table indexed by stream number, then takes the latest end over the streams
 * found. The other walks forward from the first packet and lists the early object times of the
 * streams asked for. Both make a PacketSource of their own and turn packet milliseconds into
 * 100-ns units with the preroll taken off.
 */
#include "asf_data_scan.h"

#include <algorithm>
#include <array>
#include <vector>

#include "asf_packet_parser.h"

namespace asf {
namespace {

// Packets read from the end at first; the window doubles until every stream seen in it shows
// two objects, or the whole data has been read.
constexpr uint64_t kFirstTailPackets = 64;

// The last two distinct object start times (ms, preroll included) of one stream.
struct StreamTail {
  bool seen = false;
  uint32_t lastObject = 0;
  uint32_t lastTimeMs = 0;
  bool hasPrevious = false;
  uint32_t previousTimeMs = 0;

  void Add(const Payload& payload) {
    // An object split over several payloads repeats its number; counting it again would make the
    // previous time equal the last one and the spacing 0.
    if (seen && payload.objectNumber == lastObject) return;
    if (seen && payload.presentationTimeMs < lastTimeMs) return;  // an older object's fragment
    if (seen) {
      hasPrevious = true;
      previousTimeMs = lastTimeMs;
    }
    seen = true;
    lastObject = payload.objectNumber;
    lastTimeMs = payload.presentationTimeMs;
  }
};

using Tails = std::array<StreamTail, 128>;

// Reads packets from `source` until the end of the data; false when none could be parsed.
bool ReadPackets(PacketSource& packets, Tails& tails) {
  std::vector<uint8_t> packet;
  std::vector<Payload> payloads;
  bool any = false;
  for (;;) {
    uint64_t offset = 0;
    if (packets.Next(packet, offset) != Status::kOk) return any;
    PacketInfo info;
    ParsePacket(packet, info, payloads);  // a damaged packet still gives the payloads before the fault
    for (const Payload& payload : payloads) {
      tails[payload.streamNumber & 0x7F].Add(payload);
      any = true;
    }
  }
}

// A stream that was never seen does not hold the search back, so a table with no payloads at all
// also passes.
bool EveryStreamHasTwo(const Tails& tails) {
  return std::all_of(tails.begin(), tails.end(), [](const StreamTail& t) { return !t.seen || t.hasPrevious; });
}

}  // namespace

int64_t DurationFromData(ByteSource& source, const Header& header, const DataLayout& layout) {
  PacketSource packets(source, layout);
  Tails tails;
  if (layout.packetSize != 0) {
    const uint64_t end = std::min(layout.endKnown ? layout.end : source.Size(), source.Size());
    // The division drops a partial packet at the end, so the steps back from there land on packet
    // starts.
    const uint64_t count = end > layout.firstPacketOffset ? (end - layout.firstPacketOffset) / layout.packetSize : 0;
    // With 1000 packets the first pass starts at packet 936, the next at 872, then 744, until the
    // streams have two objects or the pass starts at packet 0.
    for (uint64_t window = kFirstTailPackets;; window *= 2) {
      // Each pass reads the tail again from an earlier packet, so it must start from an empty
      // table; kept entries would reject the earlier objects as old.
      tails = Tails{};
      const uint64_t first = count > window ? count - window : 0;
      packets.SeekTo(layout.firstPacketOffset + first * layout.packetSize);
      ReadPackets(packets, tails);
      if (first == 0 || EveryStreamHasTwo(tails)) break;
    }
  } else {
    ReadPackets(packets, tails);
  }

  // The cap at 32 bits keeps the product with 10000 well inside int64_t.
  const int64_t preroll = static_cast<int64_t>(std::min<uint64_t>(header.file.prerollMs, UINT32_MAX)) * 10000;
  int64_t latest = 0;
  for (size_t number = 0; number < tails.size(); ++number) {
    const StreamTail& tail = tails[number];
    if (!tail.seen) continue;
    const Stream* stream = header.FindStream(static_cast<unsigned>(number));
    int64_t duration = 0;
    // A frame duration of 2^40 units (about 30 hours) or more is not believed, and the spacing is
    // used in its place.
    if (stream && stream->extended && stream->extended->averageTimePerFrame > 0 &&
        stream->extended->averageTimePerFrame < (uint64_t{1} << 40))
      duration = static_cast<int64_t>(stream->extended->averageTimePerFrame);
    else if (tail.hasPrevious)
      duration = (int64_t{tail.lastTimeMs} - tail.previousTimeMs) * 10000;
    // Last object at 5000 ms, the one before at 4960 ms, preroll 3000 ms: 50,000,000 + 400,000 -
    // 30,000,000 = 20,400,000, or 2.04 s.
    latest = std::max(latest, int64_t{tail.lastTimeMs} * 10000 + duration - preroll);
  }
  return latest;
}

std::vector<std::vector<int64_t>> FirstObjectTimes(ByteSource& source, const Header& header, const DataLayout& layout,
                                                   std::span<const uint8_t> streams, size_t count, int64_t span) {
  std::vector<std::vector<int64_t>> times(streams.size());
  std::vector<bool> full(streams.size(), false);
  size_t fullCount = 0;
  const int64_t preroll = static_cast<int64_t>(std::min<uint64_t>(header.file.prerollMs, UINT32_MAX)) * 10000;
  PacketSource packets(source, layout);
  std::vector<uint8_t> packet;
  std::vector<Payload> payloads;
  while (fullCount < streams.size()) {
    uint64_t offset = 0;
    if (packets.Next(packet, offset) != Status::kOk) break;
    PacketInfo info;
    ParsePacket(packet, info, payloads);
    for (const Payload& payload : payloads) {
      if (payload.offsetIntoObject != 0) continue;  // an object's first payload carries its start
      for (size_t i = 0; i < streams.size(); ++i) {
        if (payload.streamNumber != streams[i] || full[i]) continue;
        std::vector<int64_t>& t = times[i];
        const int64_t time = int64_t{payload.presentationTimeMs} * 10000 - preroll;
        // An object beyond the span closes the list without joining it; this also ends the scan
        // early once the other lists are full.
        if (!t.empty() && time - t.front() > span) {
          full[i] = true;
          ++fullCount;
          continue;
        }
        if (t.empty() || time > t.back()) t.push_back(time);
        if (t.size() >= count) {
          full[i] = true;
          ++fullCount;
        }
      }
    }
  }
  return times;
}

}  // namespace asf
