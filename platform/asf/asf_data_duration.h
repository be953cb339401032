// The play duration of a file whose header gives none (a file written to a pipe cannot go back
// to fill it in): the end of its last media object, read from the packets at the end of the data.
#pragma once

#include <cstdint>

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

}  // namespace asf
