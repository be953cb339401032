// Builds the header object of a file being written: file properties, stream properties, the
// header extension (extended stream properties and the language list), the codec list, the
// stream bitrate properties and the content description. Its size depends only on the file and
// stream descriptions, never on the totals, so the header written first can later be replaced
// in place by the finished one.
#pragma once

#include <cstdint>
#include <vector>

#include "asf_mux_stream.h"

namespace asf {

std::vector<uint8_t> BuildHeaderObject(const MuxFileInfo& file, const std::vector<MuxStreamInfo>& streams,
                                       const MuxTotals& totals);

// The 50 bytes that open the data object of `packets` packets of `packetSize` bytes; while the
// file is written (`finished` false) its size and packet count are 0, not known.
std::vector<uint8_t> BuildDataObjectStart(const Guid& fileId, uint64_t packets, uint32_t packetSize, bool finished);
inline constexpr size_t kDataObjectStartSize = 50;

}  // namespace asf
