/*
 * Finds an MPEG-2 sequence header by scanning for start codes and decodes its bit fields into
 * SequenceFacts. FindSequenceHeader cuts out the header with its extensions; ParseSequenceHeader
 * reads the fixed fields first and then lets the sequence extension adjust the frame rate and add
 * profile and level.
 */
#include "wmf_mpeg2_format.h"

namespace wmf {
namespace {

constexpr uint8_t kSequenceHeaderCode = 0xB3;
constexpr uint8_t kExtensionCode = 0xB5;

// Position of the next start code prefix 00 00 01 at or after `from`, or bytes.size().
size_t NextStartCode(std::span<const uint8_t> bytes, size_t from) {
  // The bound i + 3 also guarantees that the code byte after the prefix exists, so callers may
  // read [start + 3] whenever the result is below bytes.size().
  for (size_t i = from; i + 3 < bytes.size(); ++i)
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) return i;
  return bytes.size();
}

// Reads bits from the most significant end; reads past the end give zeros.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // At most 32 bits fit the result; the longest read below skips 29.
  uint32_t Read(int bits) {
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i, ++position_) {
      const size_t byte = position_ / 8;
      const uint32_t bit = byte < bytes_.size() ? (bytes_[byte] >> (7 - position_ % 8)) & 1u : 0u;
      value = value << 1 | bit;
    }
    return value;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace

std::vector<uint8_t> FindSequenceHeader(std::span<const uint8_t> bytes) {
  size_t start = NextStartCode(bytes, 0);
  while (start < bytes.size() && bytes[start + 3] != kSequenceHeaderCode) start = NextStartCode(bytes, start + 3);
  if (start >= bytes.size()) return {};
  // The search resumes after the four-byte start code. Matrices carried in the header stay in the
  // result, since only a start code ends it.
  size_t end = NextStartCode(bytes, start + 4);
  while (end < bytes.size() && bytes[end + 3] == kExtensionCode) end = NextStartCode(bytes, end + 4);
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                              bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

std::optional<SequenceFacts> ParseSequenceHeader(std::span<const uint8_t> header) {
  // Four bytes of start code and the eight bytes of fixed fields that follow it.
  if (header.size() < 12 || header[3] != kSequenceHeaderCode) return std::nullopt;
  SequenceFacts facts;
  // For example, the bytes 2D 02 40 23 give width 0x2D0 = 720, height 0x240 = 576, aspect code 2
  // (4:3) and rate code 3 (25/1).
  BitReader r(header.subspan(4));
  facts.width = r.Read(12);
  facts.height = r.Read(12);
  const uint32_t aspectCode = r.Read(4);
  const uint32_t rateCode = r.Read(4);
  // Display aspect ratios of the aspect codes: 1 is square pixels.
  static constexpr uint32_t kAspects[5][2] = {{0, 0}, {0, 0}, {4, 3}, {16, 9}, {221, 100}};
  // With square pixels the display ratio is the picture's own, left unreduced: 640 by 480 gives
  // 640:480.
  if (aspectCode == 1) {
    facts.aspectX = facts.width;
    facts.aspectY = facts.height;
  } else if (aspectCode >= 2 && aspectCode <= 4) {
    facts.aspectX = kAspects[aspectCode][0];
    facts.aspectY = kAspects[aspectCode][1];
  }
  static constexpr uint32_t kRates[9][2] = {{0, 1},     {24000, 1001}, {24, 1}, {25, 1},   {30000, 1001},
                                            {30, 1},    {50, 1},       {60000, 1001}, {60, 1}};
  if (rateCode >= 1 && rateCode <= 8) {
    facts.frameRateNumerator = kRates[rateCode][0];
    facts.frameRateDenominator = kRates[rateCode][1];
  }
  // The sequence extension refines the rate and gives profile and level.
  for (size_t at = NextStartCode(header, 4); at + 9 < header.size(); at = NextStartCode(header, at + 4)) {
    // The top four bits after the start code tell the extensions apart; 1 is the sequence
    // extension.
    if (header[at + 3] != kExtensionCode || (header[at + 4] >> 4) != 1) continue;
    BitReader e(header.subspan(at + 4));
    e.Read(4);  // extension identifier
    const uint32_t profileAndLevel = e.Read(8);
    e.Read(1 + 2 + 2 + 2 + 12 + 1 + 8 + 1);  // progressive .. low delay
    const uint32_t rateExtensionN = e.Read(2);
    const uint32_t rateExtensionD = e.Read(5);
    const uint32_t profileId = (profileAndLevel >> 4) & 7;
    const uint32_t levelId = profileAndLevel & 15;
    // The stream numbers profiles from High = 1 to Simple = 5, the reverse of SequenceFacts. Main
    // profile at Main level is stored as 0x48: profile 6 - 4 = 2 and level code 8, which becomes
    // 2.
    if (profileId >= 1 && profileId <= 5) facts.profile = 6 - profileId;
    switch (levelId) {
      case 10: facts.level = 1; break;
      case 8: facts.level = 2; break;
      case 6: facts.level = 3; break;
      case 4: facts.level = 4; break;
      default: break;
    }
    // The extension stores each factor less one, so zeros leave the rate unchanged; 25/1 with N =
    // 1 and D = 0 becomes 50/1. An invalid rate keeps its numerator of 0.
    facts.frameRateNumerator *= rateExtensionN + 1;
    facts.frameRateDenominator *= rateExtensionD + 1;
    break;
  }
  return facts;
}

}  // namespace wmf
