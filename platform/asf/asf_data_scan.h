// What the reader learns from the payloads of the data without assembling any object: the play
// duration of a file whose header gives none (a file written to a pipe cannot go back to fill it
// in), and the times of a stream's first objects.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "asf_byte_source.h"
#include "asf_header.h"
#include "asf_packet_source.h"

namespace asf {

// The latest end (presentation time plus duration, 100-ns units, preroll removed) of any media
// object in the data; 0 when no payload can be read. An object's duration is its stream's fixed
// frame duration when the header gives one, else the spacing of the stream's last two objects.
// Packets of one size are read from the end back, as far as needed to see two objects of each
// stream found there; packets of varying size are read from the start.
int64_t DurationFromData(ByteSource& source, const Header& header, const DataLayout& layout);

// The presentation times (100-ns units, preroll removed) of the first objects of each stream
// numbered in `streams`, in file order, from the start of the data: for each stream, those
// within `span` of its first and later than the one before, at most `count`.
std::vector<std::vector<int64_t>> FirstObjectTimes(ByteSource& source, const Header& header, const DataLayout& layout,
                                                   std::span<const uint8_t> streams, size_t count, int64_t span);

}  // namespace asf
