// The simple index objects that may follow the data object: for every interval of
// presentation time, the packet where the latest key frame at or before it begins.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "asf_byte_source.h"
#include "asf_guid.h"
#include "asf_status.h"

namespace asf {

struct SimpleIndexEntry {
  uint32_t packetNumber = 0;
  uint16_t packetCount = 0;
};

struct SimpleIndex {
  Guid fileId;
  uint64_t entryTimeInterval = 0;  // 100-ns units
  uint32_t maximumPacketCount = 0;
  std::vector<SimpleIndexEntry> entries;

  // The entry for a presentation time (100-ns units, preroll removed, as the file reader gives
  // them): entry i covers file times from i × interval, preroll included. Times before the
  // first entry give the first, times past the last give the last; null when there is no entry
  // or the interval is 0.
  const SimpleIndexEntry* EntryFor(int64_t presentationTime, int64_t prerollTicks) const;
};

// Parses a simple index object's body (after GUID and size); kBadHeader when it holds fewer
// entries than it counts.
Status ParseSimpleIndex(std::span<const uint8_t> body, SimpleIndex& index);

// Walks the top-level objects from `offset` to the end of the source and collects the simple
// indexes in file order. Stops quietly at the first object whose size does not fit or that is
// larger than `maxObjectSize`; damaged simple indexes are left out.
std::vector<SimpleIndex> ReadSimpleIndexes(ByteSource& source, uint64_t offset, uint64_t maxObjectSize);

}  // namespace asf
