// The floating-point bilinear stretch. Blue, red and green of a pixel travel as one 64-bit
// integer (blue at bit 0, red at bit 16, green at bit 40), weighted by one extended-precision
// product per neighbour. The products are added onto 2^71 rounding toward minus infinity: the
// sum then keeps whole multiples of 256, so its significand holds every channel divided by
// 256 in that channel's field. Red and green come out exact; blue is the sum of separately
// truncated terms. Built with -frounding-math so the compiler keeps the rounding mode's effect.
#include <cfenv>
#include <cstring>

#include "stretch_blits.h"
#include "stretch_walk.h"

namespace rowops {

namespace {

constexpr long double kSumBase = 2361183241434822606848.0L;  // 2^71

constexpr BilinearWeights MakeWeightTable() {
  BilinearWeights table{};
  for (int fy = 0; fy < 16; ++fy) {
    for (int fx = 0; fx < 16; ++fx) {
      table.weights[fy][fx][0] = static_cast<float>((16 - fx) * (16 - fy));
      table.weights[fy][fx][1] = static_cast<float>(fx * (16 - fy));
      table.weights[fy][fx][2] = static_cast<float>((16 - fx) * fy);
      table.weights[fy][fx][3] = static_cast<float>(fx * fy);
    }
  }
  return table;
}

inline long double PackedChannels(const uint8_t* pixel) {
  const uint64_t packed = pixel[0] | (static_cast<uint64_t>(pixel[2]) << 16) | (static_cast<uint64_t>(pixel[1]) << 40);
  return static_cast<long double>(packed);
}

// The pixel (blue, green, red, 0) the weighted sum stands for.
inline uint32_t UnpackedSum(long double sum) {
  const uint64_t fields = static_cast<uint64_t>(sum - kSumBase) >> 8;
  const uint32_t blue = fields & 0xFF, red = (fields >> 16) & 0xFF, green = (fields >> 40) & 0xFF;
  return blue | (green << 8) | (red << 16);
}

// Sets rounding toward minus infinity for its lifetime and gives the caller's mode back.
class RoundingDownward {
 public:
  RoundingDownward() : saved_(std::fegetround()) { std::fesetround(FE_DOWNWARD); }
  ~RoundingDownward() { std::fesetround(saved_); }
  RoundingDownward(const RoundingDownward&) = delete;
  RoundingDownward& operator=(const RoundingDownward&) = delete;

 private:
  int saved_;
};

}  // namespace

const BilinearWeights kBilinearWeightTable = MakeWeightTable();

void StretchRowsBilinearFpu(const StretchParameters& parameters) {
  const RoundingDownward rounding;
  const ptrdiff_t below = parameters.srcStride;
  WalkStretchRows(parameters, [&](const StretchRow& row) {
    const uint32_t fy = row.yFrac >> 28;
    FillEdges(row, -parameters.leftCount / 4, -parameters.rightCount / 4, [&](const uint8_t* edge) {
      const float* weights = kBilinearWeightTable.weights[fy][0];
      long double sum = kSumBase;
      sum = sum + PackedChannels(edge) * weights[0];
      sum = sum + PackedChannels(edge + below) * weights[2];
      return UnpackedSum(sum);
    });
    ForEachSpanPixel(parameters, row, [&](uint8_t* dst, const uint8_t* a, uint32_t frac) {
      const float* weights = kBilinearWeightTable.weights[fy][frac >> 28];
      long double sum = kSumBase;
      sum = sum + PackedChannels(a) * weights[0];
      sum = sum + PackedChannels(a + 4) * weights[1];
      sum = sum + PackedChannels(a + below) * weights[2];
      sum = sum + PackedChannels(a + below + 4) * weights[3];
      const uint32_t pixel = UnpackedSum(sum);
      std::memcpy(dst, &pixel, 4);
    });
  });
}

}  // namespace rowops
