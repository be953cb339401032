// The point stretch and the plain bilinear stretch.
#include <cstring>

#include "filter_math.h"
#include "stretch_blits.h"
#include "stretch_walk.h"

namespace rowops {

namespace {

constexpr int kColourChannels = 3;

// Copying through memcpy allows any alignment of the pixel address.
inline uint32_t LoadPixel(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

}  // namespace

void StretchRowsPoint(const StretchParameters& parameters) {
  WalkStretchRows(parameters, [&](const StretchRow& row) {
    FillEdges(row, parameters.leftCount, parameters.rightCount, LoadPixel);
    ForEachSpanPixel(parameters, row,
                     [](uint8_t* dst, const uint8_t* src, uint32_t) { std::memcpy(dst, src, 4); });
  });
}

void StretchRowsBilinearPlain(const StretchParameters& parameters) {
  const ptrdiff_t below = parameters.srcStride;
  WalkStretchRows(parameters, [&](const StretchRow& row) {
    // The top four bits give a weight of 0..15 that pairs with 16 - fy.
    const uint32_t fy = row.yFrac >> 28;
    // Edge counts are negated and divided by four here, so -12 becomes 3; the point stretch passes
    // them unchanged.
    FillEdges(row, -parameters.leftCount / 4, -parameters.rightCount / 4, [&](const uint8_t* edge) {
      uint8_t value[4];
      WritePixel<kColourChannels>(value, [&](int c) { return (edge[c] * (16 - fy) + edge[below + c] * fy) >> 4; });
      return LoadPixel(value);
    });
    ForEachSpanPixel(parameters, row, [&](uint8_t* dst, const uint8_t* a, uint32_t frac) {
      const uint32_t fx = frac >> 28;
      // The row below is read even when fy is 0, so it must be readable.
      const uint8_t* c = a + below;
      WritePixel<kColourChannels>(dst, [&](int ch) {
        // Each horizontal blend is at most 255 * 16 = 4080 and the vertical one 65280, so >> 8
        // needs no clamp. Values 100 and 200 in both rows with fx 4 give 2000, then 32000 >> 8 =
        // 125.
        const uint32_t top = a[ch] * (16 - fx) + a[4 + ch] * fx;
        const uint32_t bottom = c[ch] * (16 - fx) + c[4 + ch] * fx;
        return (top * (16 - fy) + bottom * fy) >> 8;
      });
    });
  });
}

}  // namespace rowops
