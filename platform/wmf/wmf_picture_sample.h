// The sample of a decoded picture: an INSSBuffer whose 24-bit bytes are made only when they
// are first asked for, so that pictures passed over are never converted; and, through
// IPictureBands, the same rows a band at a time for a caller that converts them on into a
// layout of its own without the whole 24-bit picture ever being stored.
#pragma once

#include <memory>

#include "wmf_buffer.h"
#include "wmf_picture_scaler.h"

// {2FB929BF-3E3B-4D07-B882-2684E327B37A}
inline constexpr IID IID_IPictureBands = {0x2FB929BF, 0x3E3B, 0x4D07, {0xB8, 0x82, 0x26, 0x84, 0xE3, 0x27, 0xB3, 0x7A}};

struct IPictureBands : IUnknown {
  // The picture's width and height in pixels; E_INVALIDARG for a null pointer.
  virtual HRESULT GetPictureSize(int32_t* width, int32_t* height) = 0;
  // Hands the rows that GetBuffer gives (bottom row first, the same bytes) to `reader`, a band
  // at a time in order; E_OUTOFMEMORY when memory ran out (nothing or part handed over).
  virtual HRESULT ReadBands(wmf::PictureBandReader& reader) = 0;
};

namespace wmf {

// Wraps `picture` in a new sample with one reference; the storage of its bytes, once made,
// comes from and returns to `pool`. E_OUTOFMEMORY when the object cannot be made.
HRESULT CreatePictureSample(std::shared_ptr<DecodedPicture> picture, std::shared_ptr<BufferPool> pool,
                            INSSBuffer** out);

}  // namespace wmf
