#include "mpeg2_stream_headers.h"

namespace qovmpeg2 {

namespace {

// Reads big-endian bit fields from a bounded byte range.
class BitReader {
 public:
  BitReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  // Whether count more bits are there.
  bool Has(size_t count) const { return position_ + count <= size_ * 8; }
  // The next count bits (at most 32); the caller checks Has first.
  uint32_t Read(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++position_)
      value = (value << 1) | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1);
    return value;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t position_ = 0;
};

// Position of the next start code prefix at or after from, or size when there is none.
size_t NextStartCode(const uint8_t* bytes, size_t size, size_t from) {
  for (size_t i = from; i + 3 < size; ++i)
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) return i;
  return size;
}

// The sequence header's fields after its start code; false when it is cut short.
bool ReadSequenceHeader(const uint8_t* body, size_t size, SequenceInfo* info) {
  BitReader bits(body, size);
  if (!bits.Has(50)) return false;
  SequenceInfo next;
  next.seen = true;
  next.width = static_cast<int>(bits.Read(12));
  next.height = static_cast<int>(bits.Read(12));
  next.aspectCode = static_cast<int>(bits.Read(4));
  next.frameRateCode = static_cast<int>(bits.Read(4));
  next.bitRateValue = bits.Read(18);
  *info = next;
  return true;
}

// The sequence extension's fields after its start code (ext id 1); false when it is another
// extension or cut short.
bool ReadSequenceExtension(const uint8_t* body, size_t size, SequenceInfo* info) {
  BitReader bits(body, size);
  if (!bits.Has(48) || bits.Read(4) != 1) return false;
  info->extension = true;
  info->profileAndLevel = static_cast<int>(bits.Read(8));
  info->progressive = bits.Read(1) != 0;
  bits.Read(2);  // chroma_format
  info->width |= static_cast<int>(bits.Read(2)) << 12;
  info->height |= static_cast<int>(bits.Read(2)) << 12;
  info->bitRateValue |= bits.Read(12) << 18;
  bits.Read(1);  // marker
  bits.Read(8);  // vbv_buffer_size_extension
  info->lowDelay = bits.Read(1) != 0;
  info->frameRateExtN = static_cast<int>(bits.Read(2));
  info->frameRateExtD = static_cast<int>(bits.Read(5));
  return true;
}

}  // namespace

std::vector<BytePiece> SplitIntoPictures(const uint8_t* bytes, size_t size) {
  std::vector<BytePiece> pieces;
  if (size == 0) return pieces;
  size_t start = 0;
  bool pictureInPiece = false;
  for (size_t at = NextStartCode(bytes, size, 0); at < size; at = NextStartCode(bytes, size, at + 3)) {
    const uint8_t code = bytes[at + 3];
    const bool opensPicture = code == kPictureStartCode || code == kSequenceHeaderCode || code == kGroupStartCode;
    if (opensPicture && pictureInPiece) {
      pieces.push_back({start, at - start});
      start = at;
      pictureInPiece = false;
    }
    if (code == kPictureStartCode) pictureInPiece = true;
  }
  pieces.push_back({start, size - start});
  return pieces;
}

void ReadSequenceHeaders(const uint8_t* bytes, size_t size, SequenceInfo* info) {
  bool afterSequenceHeader = false;
  for (size_t at = NextStartCode(bytes, size, 0); at < size; at = NextStartCode(bytes, size, at + 3)) {
    const uint8_t code = bytes[at + 3];
    const uint8_t* body = bytes + at + 4;
    const size_t bodySize = size - at - 4;
    if (code == kSequenceHeaderCode) {
      afterSequenceHeader = ReadSequenceHeader(body, bodySize, info);
    } else if (code == kExtensionStartCode && afterSequenceHeader) {
      // Only the first extension after the header is the sequence extension.
      ReadSequenceExtension(body, bodySize, info);
      afterSequenceHeader = false;
    } else {
      afterSequenceHeader = false;
    }
  }
}

bool HasSequenceEnd(const uint8_t* bytes, size_t size) {
  for (size_t at = NextStartCode(bytes, size, 0); at < size; at = NextStartCode(bytes, size, at + 3))
    if (bytes[at + 3] == kSequenceEndCode) return true;
  return false;
}

void DisplayAspect(const SequenceInfo& info, int* x, int* y) {
  *x = 0;
  *y = 0;
  if (!info.seen) return;
  if (info.extension) {
    switch (info.aspectCode) {
      case 2:
        *x = 4, *y = 3;
        return;
      case 3:
        *x = 16, *y = 9;
        return;
      case 4:
        *x = 221, *y = 100;
        return;
      default:
        break;
    }
  }
  *x = info.width;
  *y = info.height;
}

double FrameRate(const SequenceInfo& info) {
  // frame_rate_code 1..8 as numerator / denominator.
  static constexpr int kRates[9][2] = {{0, 1},     {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001},
                                       {30, 1},    {50, 1},       {60000, 1001}, {60, 1}};
  if (!info.seen || info.frameRateCode < 1 || info.frameRateCode > 8) return 0.0;
  const auto& rate = kRates[info.frameRateCode];
  return static_cast<double>(rate[0]) * (info.frameRateExtN + 1) /
         (static_cast<double>(rate[1]) * (info.frameRateExtD + 1));
}

int BitrateKbps(const SequenceInfo& info) {
  if (!info.seen || info.bitRateValue == 0x3FFFF) return 0;
  return static_cast<int>(static_cast<uint64_t>(info.bitRateValue) * 400 / 1000);
}

}  // namespace qovmpeg2
