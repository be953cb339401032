// Reading an MPEG-2 video elementary stream without decoding it: where its start codes are,
// how a sample splits into pieces of one picture each, and the stream values of the sequence
// header and its extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qovmpeg2 {

// Start code values (the byte after 00 00 01).
inline constexpr uint8_t kPictureStartCode = 0x00;
inline constexpr uint8_t kSequenceHeaderCode = 0xB3;
inline constexpr uint8_t kExtensionStartCode = 0xB5;
inline constexpr uint8_t kSequenceEndCode = 0xB7;
inline constexpr uint8_t kGroupStartCode = 0xB8;

// The values of the last sequence header and its sequence extension.
struct SequenceInfo {
  bool seen = false;           // a complete sequence header has been read
  bool extension = false;      // an MPEG-2 sequence extension followed it
  int width = 0;               // horizontal_size, with the extension's high bits
  int height = 0;              // vertical_size, likewise
  int aspectCode = 0;          // aspect_ratio_information
  int frameRateCode = 0;       // frame_rate_code
  int frameRateExtN = 0;       // frame_rate_extension_n
  int frameRateExtD = 0;       // frame_rate_extension_d
  uint32_t bitRateValue = 0;   // bit_rate_value with the extension's high bits (400 bit/s units)
  int profileAndLevel = 0;     // profile_and_level_indication
  bool progressive = true;     // progressive_sequence (MPEG-1: true)
  bool lowDelay = false;       // low_delay: no picture is held back for reordering
};

// A piece of a sample: bytes [offset, offset + size).
struct BytePiece {
  size_t offset;
  size_t size;
};

// Splits size bytes into pieces that each hold at most one picture, with the sequence and
// group headers before it; a new piece starts at a picture, sequence or group start code that
// follows a picture start code. Bytes before the first start code stay with the first piece.
// No piece for no bytes.
std::vector<BytePiece> SplitIntoPictures(const uint8_t* bytes, size_t size);

// Updates *info from every complete sequence header (and the extension after it) in the bytes;
// a header cut short by the end is ignored.
void ReadSequenceHeaders(const uint8_t* bytes, size_t size, SequenceInfo* info);

// Whether the bytes hold a sequence end code.
bool HasSequenceEnd(const uint8_t* bytes, size_t size);

// The display aspect X:Y: 4:3, 16:9 or 221:100 for the MPEG-2 codes 2, 3, 4; width:height for
// square pixels, unknown codes and MPEG-1 streams; 0:0 before a sequence header.
void DisplayAspect(const SequenceInfo& info, int* x, int* y);

// Frames per second (the code's rate times (n + 1) / (d + 1)); 0 before a sequence header or
// for a code outside 1..8.
double FrameRate(const SequenceInfo& info);

// The bit rate in kbit/s, truncated; 0 for the all-ones value that marks it unknown.
int BitrateKbps(const SequenceInfo& info);

}  // namespace qovmpeg2
