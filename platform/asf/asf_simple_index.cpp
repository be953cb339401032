/*
 * Reads the simple index objects stored from a given offset onward and answers which entry covers
 * a presentation time. ReadSimpleIndexes walks the chain of objects by their size fields, and
 * ParseSimpleIndex decodes the body of each fitting one.
 */
#include "asf_simple_index.h"

#include <limits>

#include "asf_byte_reader.h"

namespace asf {
namespace {

constexpr uint64_t kObjectHeader = 24;
constexpr uint64_t kSimpleIndexMinSize = 56;
constexpr uint64_t kEntrySize = 6;

}  // namespace

// Times outside the index get the first or last entry. With an interval of 10,000,000 and a
// preroll of 30,000,000, time 25,000,000 gives 55,000,000 and so entry 5. The pointer refers into
// entries and is valid only while that vector is unchanged.
const SimpleIndexEntry* SimpleIndex::EntryFor(int64_t presentationTime, int64_t prerollTicks) const {
  if (entries.empty() || entryTimeInterval == 0) return nullptr;
  // The time comes from the caller: any value is answered without overflow.
  if (presentationTime > std::numeric_limits<int64_t>::max() - prerollTicks) return &entries.back();
  const int64_t fileTime = presentationTime + prerollTicks;
  if (fileTime <= 0) return &entries.front();
  const uint64_t i = static_cast<uint64_t>(fileTime) / entryTimeInterval;
  return i < entries.size() ? &entries[i] : &entries.back();
}

Status ParseSimpleIndex(std::span<const uint8_t> body, SimpleIndex& index) {
  ByteReader r(body);
  index.fileId = r.ReadGuid();
  index.entryTimeInterval = r.U64();
  index.maximumPacketCount = r.U32();
  uint32_t count = r.U32();
  // The count is held against the bytes present before it sizes the vector.
  if (!r.ok() || count > r.remaining() / kEntrySize) return Status::kBadHeader;
  index.entries.resize(count);
  for (SimpleIndexEntry& entry : index.entries) {
    entry.packetNumber = r.U32();
    entry.packetCount = r.U16();
  }
  return Status::kOk;
}

std::vector<SimpleIndex> ReadSimpleIndexes(ByteSource& source, uint64_t offset, uint64_t maxObjectSize) {
  std::vector<SimpleIndex> indexes;
  const uint64_t end = source.Size();
  uint8_t head[kObjectHeader];
  while (offset <= end && end - offset >= kObjectHeader) {
    if (source.ReadAt(offset, head, sizeof head) != Status::kOk) break;
    ByteReader r({head, sizeof head});
    Guid id = r.ReadGuid();
    uint64_t size = r.U64();
    // A size below the header's own could stall the walk, as 0 would never advance offset.
    if (size < kObjectHeader || size > end - offset) break;
    if (id == guids::kSimpleIndex && size >= kSimpleIndexMinSize && size <= maxObjectSize) {
      std::vector<uint8_t> body(size - kObjectHeader);
      SimpleIndex index;
      if (source.ReadAt(offset + kObjectHeader, body.data(), body.size()) == Status::kOk &&
          ParseSimpleIndex(body, index) == Status::kOk) {
        indexes.push_back(std::move(index));
      }
    }
    offset += size;
  }
  return indexes;
}

}  // namespace asf
