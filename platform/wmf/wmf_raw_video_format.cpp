/*
 * Holds the table of stored picture formats and computes how a picture of each lies in memory. The
 * lookups search or index that one table, and LayoutOf takes the RGB bit counts from it.
 */
#include "wmf_raw_video_format.h"

namespace wmf {
namespace {

// Puts the first character in the lowest byte, as a FourCC is stored: "YUY2" becomes 0x32595559.
constexpr uint32_t Code(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) | static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Entries must stay in the order of the RawVideoFormat enumerators, because InfoOf uses the
// enumerator's value as the index.
constexpr RawVideoFormatInfo kFormats[] = {
    {RawVideoFormat::kRgb555, WMMEDIASUBTYPE_RGB555, BI_RGB, 16},
    {RawVideoFormat::kRgb24, WMMEDIASUBTYPE_RGB24, BI_RGB, 24},
    {RawVideoFormat::kRgb32, WMMEDIASUBTYPE_RGB32, BI_RGB, 32},
    {RawVideoFormat::kI420, WMMEDIASUBTYPE_I420, Code("I420"), 12},
    {RawVideoFormat::kIyuv, WMMEDIASUBTYPE_IYUV, Code("IYUV"), 12},
    {RawVideoFormat::kYv12, WMMEDIASUBTYPE_YV12, Code("YV12"), 12},
    {RawVideoFormat::kYuy2, WMMEDIASUBTYPE_YUY2, Code("YUY2"), 16},
    {RawVideoFormat::kUyvy, WMMEDIASUBTYPE_UYVY, Code("UYVY"), 16},
    {RawVideoFormat::kYvyu, WMMEDIASUBTYPE_YVYU, Code("YVYU"), 16},
};

constexpr size_t kMaxPicture = size_t{1} << 30;

}  // namespace

const RawVideoFormatInfo& InfoOf(RawVideoFormat format) { return kFormats[static_cast<int>(format)]; }

std::optional<RawVideoFormat> RawVideoFormatOfSubtype(const GUID& subtype) {
  for (const RawVideoFormatInfo& f : kFormats)
    if (f.subtype == subtype) return f.format;
  return std::nullopt;
}

std::optional<RawVideoFormat> RawVideoFormatOfBitmap(uint32_t compression, uint16_t bitCount) {
  // The three RGB entries share BI_RGB and differ only in bit count; a FourCC decides alone,
  // whatever bit count the header gives.
  for (const RawVideoFormatInfo& f : kFormats)
    if (f.compression == compression && (compression != BI_RGB || f.bitCount == bitCount)) return f.format;
  return std::nullopt;
}

PictureLayout LayoutOf(RawVideoFormat format, int32_t width, int32_t height) {
  PictureLayout layout;
  if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return layout;
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  if (IsRgb(format)) {
    // Rounds the row up to whole 32-bit words: RGB555 at width 5 has 80 bits, which take 3 words
    // or 12 bytes.
    layout.rowBytes[0] = (w * InfoOf(format).bitCount + 31) / 32 * 4;
    layout.rows[0] = h;
  } else if (IsPlanar420(format)) {
    layout.planes = 3;
    layout.rowBytes[0] = w;
    layout.rows[0] = h;
    // Odd sizes round up so that the last column and row keep their chroma. A 5 by 3 picture has
    // 15 luma bytes and two chroma planes of 3 * 2 = 6, at offsets 15 and 21, 27 bytes in all.
    layout.rowBytes[1] = layout.rowBytes[2] = (w + 1) / 2;
    layout.rows[1] = layout.rows[2] = (h + 1) / 2;
  } else {
    // Two pixels share 4 bytes, so width 5 takes three pairs, or 12 bytes.
    layout.rowBytes[0] = (w + 1) / 2 * 4;
    layout.rows[0] = h;
  }
  for (int p = 0; p < layout.planes; ++p) {
    layout.offset[p] = layout.size;
    layout.size += layout.rowBytes[p] * layout.rows[p];
  }
  // The reset brings back size 0, the value callers test for.
  if (layout.size > kMaxPicture) layout = PictureLayout{};
  return layout;
}

}  // namespace wmf
