// The MPEG-2 video sequence header: finding it in a stream's bytes and reading the facts that
// the MPEG2VIDEOINFO of the stream's output carries (picture size, aspect ratio, frame rate,
// profile and level).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wmf {

// The first sequence header (start code 00 00 01 B3) in `bytes` together with the extensions
// that follow it (start code 00 00 01 B5), up to the next other start code or the end; empty
// when there is none.
std::vector<uint8_t> FindSequenceHeader(std::span<const uint8_t> bytes);

struct SequenceFacts {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t aspectX = 0;  // display aspect ratio; 0:0 when the header gives none
  uint32_t aspectY = 0;
  uint32_t frameRateNumerator = 0;  // 0 when the header gives no valid rate
  uint32_t frameRateDenominator = 1;
  uint32_t profile = 0;  // 1 Simple, 2 Main, 3 SNR scalable, 4 spatially scalable, 5 High; 0 unknown
  uint32_t level = 0;    // 1 Low, 2 Main, 3 High 1440, 4 High; 0 unknown
};

// Reads a sequence header as FindSequenceHeader returns it; nullopt when it is too short.
std::optional<SequenceFacts> ParseSequenceHeader(std::span<const uint8_t> header);

}  // namespace wmf
