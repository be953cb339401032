// The sample of a decoded picture: an INSSBuffer whose 24-bit bytes are made only when they
// are first asked for, so that pictures passed over are never converted; and, through
// IPictureBands (wmf_picture_bands.h), the same rows a band at a time.
#pragma once

#include <memory>

#include "wmf_buffer.h"
#include "wmf_picture_bands.h"
#include "wmf_picture_scaler.h"

namespace wmf {

// Wraps `picture` in a new sample with one reference; the storage of its bytes, once made,
// comes from and returns to `pool`. E_OUTOFMEMORY when the object cannot be made.
HRESULT CreatePictureSample(std::shared_ptr<DecodedPicture> picture, std::shared_ptr<BufferPool> pool,
                            INSSBuffer** out);

}  // namespace wmf
