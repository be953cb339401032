// The nine uncompressed picture formats that files carry and the writer and reader handle: their
// subtypes, compression codes and bit counts, and how their pictures are laid out. RGB pictures
// are stored bottom-up with rows padded to 4 bytes; the YUV pictures top-down and packed (planar
// 4:2:0 with the chroma planes at half size rounded up; 4:2:2 in pairs of pixels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "wmf_media_types.h"

namespace wmf {

enum class RawVideoFormat { kRgb555, kRgb24, kRgb32, kI420, kIyuv, kYv12, kYuy2, kUyvy, kYvyu };

struct RawVideoFormatInfo {
  RawVideoFormat format;
  GUID subtype;
  uint32_t compression;  // BI_RGB or the FourCC
  uint16_t bitCount;
};

// The table entry of a format.
const RawVideoFormatInfo& InfoOf(RawVideoFormat format);
// The format of a media subtype; nullopt for any other subtype.
std::optional<RawVideoFormat> RawVideoFormatOfSubtype(const GUID& subtype);
// The format a stored picture header describes (BI_RGB by its bit count, else the FourCC).
std::optional<RawVideoFormat> RawVideoFormatOfBitmap(uint32_t compression, uint16_t bitCount);

constexpr bool IsRgb(RawVideoFormat f) {
  return f == RawVideoFormat::kRgb555 || f == RawVideoFormat::kRgb24 || f == RawVideoFormat::kRgb32;
}
constexpr bool IsPlanar420(RawVideoFormat f) {
  return f == RawVideoFormat::kI420 || f == RawVideoFormat::kIyuv || f == RawVideoFormat::kYv12;
}

// The layout of one picture: for RGB and 4:2:2 one plane of `rowBytes[0]`-byte rows; for 4:2:0
// the luma plane and the two chroma planes in stored order (U then V, or V then U for YV12).
struct PictureLayout {
  int planes = 1;
  size_t rowBytes[3] = {};   // bytes of one row as stored, padding included
  size_t rows[3] = {};
  size_t offset[3] = {};     // of each plane from the picture's start
  size_t size = 0;           // bytes of the whole picture
};
// Zero size for sizes that are not positive or do not fit.
PictureLayout LayoutOf(RawVideoFormat format, int32_t width, int32_t height);

}  // namespace wmf
