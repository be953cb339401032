// What a reader's picture samples may offer besides their bytes: the same rows a band at a
// time, for a caller that converts them on into a layout of its own without the whole 24-bit
// picture ever being stored, or written straight as 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qovcom/unknown.h"

namespace wmf {

// Bytes of one row of a bottom-up 24-bit picture: width × 3 rounded up to a multiple of 4.
constexpr uint32_t Rgb24Stride(uint32_t width) { return (width * 24 + 31) / 32 * 4; }

// Takes a band of the converted picture: `rowCount` stored rows from `firstRow` (row 0 is the
// bottom one), `stride` bytes apart.
class PictureBandReader {
 public:
  virtual void Read(const uint8_t* rows, size_t stride, int32_t firstRow, int32_t rowCount) = 0;

 protected:
  ~PictureBandReader() = default;
};

}  // namespace wmf

// {2FB929BF-3E3B-4D07-B882-2684E327B37A}
inline constexpr IID IID_IPictureBands = {0x2FB929BF, 0x3E3B, 0x4D07, {0xB8, 0x82, 0x26, 0x84, 0xE3, 0x27, 0xB3, 0x7A}};

struct IPictureBands : IUnknown {
  // The picture's width and height in pixels; E_INVALIDARG for a null pointer.
  virtual HRESULT GetPictureSize(int32_t* width, int32_t* height) = 0;
  // Hands the rows that GetBuffer gives (bottom row first, the same bytes) to `reader`, a band
  // at a time in order; E_OUTOFMEMORY when memory ran out (nothing or part handed over).
  virtual HRESULT ReadBands(wmf::PictureBandReader& reader) = 0;
  // Writes the rows GetBuffer gives as 32-bit pixels, their three bytes and then 0, stored row
  // i (row 0 the bottom one) at target + i × stride. S_FALSE, with nothing written, when this
  // picture is not converted so (ReadBands then gives its rows); E_INVALIDARG for a null target
  // or a stride shorter than 4 × width.
  virtual HRESULT ReadAsBgra(uint8_t* target, ptrdiff_t stride) = 0;
};
