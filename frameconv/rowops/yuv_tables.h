// The constant tables of the table-driven YUV-to-RGB rows.
//
// Field tables (packed rows): an entry holds blue in bits 0-9, green in 10-19 and red in
// 20-31; luma[Y] + blueDiff[U] + redDiff[V] holds each channel plus a bias (blue 308, green
// 204, red 244) and no field carries into the next.
// Pair tables (planar rows, studio range): two 16-bit fields; each channel sum is the channel
// plus 16384: blue = low(luma) + high(blueDiff), green = low(luma) + low(blueDiff) +
// low(redDiff), red = high(luma) + high(redDiff).
#pragma once

#include <array>
#include <cstdint>

namespace rowops {

struct YuvFieldTables {
  uint32_t luma[256];
  uint32_t blueDiff[256];
  uint32_t redDiff[256];
};

extern const YuvFieldTables kStudioFieldTables;
extern const YuvFieldTables kFullFieldTables;
extern const YuvFieldTables kPairFieldTables;

constexpr int32_t kFieldBlueBias = 308;
constexpr int32_t kFieldGreenBias = 204;
constexpr int32_t kFieldRedBias = 244;
constexpr int32_t kPairBias = 16384;

// Clamp to 8 bits (Clamp8) or to 8 bits shifted right by 3 (Clamp5), indexed by the channel
// value plus kClampOffset. They cover -512..767, wider than any channel value the tables give
// (studio blue reaches -277 and 534), so no index leaves them.
constexpr int32_t kClampOffset = 512;
constexpr int32_t kClampSize = 1280;
extern const std::array<uint8_t, kClampSize> kClamp8;
extern const std::array<uint8_t, kClampSize> kClamp5;

}  // namespace rowops
