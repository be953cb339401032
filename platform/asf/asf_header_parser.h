// Parses the header object of an ASF file, with every child object it knows; unknown and
// padding objects are skipped by their sizes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "asf_header.h"
#include "asf_status.h"

namespace asf {

// Sizes of the fixed parts of the objects, which are also their smallest valid sizes.
inline constexpr uint64_t kObjectHeaderSize = 24;   // GUID and 64-bit size
inline constexpr uint64_t kHeaderObjectMinSize = 30;
inline constexpr uint64_t kDataObjectMinSize = 50;

// Parses `bytes`, which must hold exactly one whole header object (from its GUID on, as many
// bytes as its size field says). On success fills `header`; on failure returns the reason and
// leaves a sentence saying where in `detail` (`header` is then partly filled). Counts, lengths
// and sizes that do not fit their objects are refused; a header without file properties or
// without a stream is refused.
Status ParseHeader(std::span<const uint8_t> bytes, Header& header, std::string& detail);

}  // namespace asf
