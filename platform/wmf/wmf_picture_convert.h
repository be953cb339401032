// Converts one uncompressed picture from one of the nine formats to another with libyuv, keeping
// each format's orientation (RGB bottom-up, YUV top-down): the same format is copied, RGB24 goes
// straight to 4:2:0, everything else passes through bottom-up 32-bit BGRA.
#pragma once

#include <cstdint>
#include <vector>

#include "wmf_raw_video_format.h"

namespace wmf {

// The planes of a picture: for 4:2:0 luma, U and V (whatever the stored order), else plane 0.
struct PicturePlanes {
  uint8_t* data[3] = {};
  int stride[3] = {};
};

// The planes of a stored picture of `format` in `bytes` (LayoutOf(format, width, height).size
// bytes); `rgbStride` (0: the stored one) overrides the row length of an RGB picture.
PicturePlanes PlanesOf(RawVideoFormat format, int32_t width, int32_t height, uint8_t* bytes, size_t rgbStride = 0);

// Converts a `width` × `height` picture. `scratch` is working memory kept between calls.
// False when libyuv refuses (sizes out of its range).
bool ConvertPicture(RawVideoFormat from, const PicturePlanes& source, RawVideoFormat to, const PicturePlanes& target,
                    int32_t width, int32_t height, std::vector<uint8_t>& scratch);

}  // namespace wmf
