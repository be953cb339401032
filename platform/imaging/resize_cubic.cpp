// Cubic (Catmull-Rom) resize in two passes, like the linear one: four source rows are
// weighted into a row of 16-bit samples (value x 64), then four neighbouring samples make
// each destination pixel. Weights are Q14 and sum to exactly 1, so flat areas stay flat.
#include <algorithm>
#include <cmath>
#include <vector>

#include "resize_modes.h"
#include "sample_row.h"

namespace imaging {

namespace {

constexpr int kCubicWeightOne = 1 << 14;

// Taps first .. first + 3 around a sample position, with their Q14 weights.
struct CubicTap {
  int64_t first;
  int16_t weights[4];
};

CubicTap CubicTapAt(double position) {
  const double base = std::floor(position);
  const double t = position - base;
  const double t2 = t * t;
  const double t3 = t2 * t;
  const double exact[4] = {(-t3 + 2 * t2 - t) * 0.5, (3 * t3 - 5 * t2 + 2) * 0.5, (-3 * t3 + 4 * t2 + t) * 0.5,
                           (t3 - t2) * 0.5};
  CubicTap tap;
  tap.first = static_cast<int64_t>(base) - 1;
  int sum = 0;
  for (int k = 0; k < 4; ++k) {
    tap.weights[k] = static_cast<int16_t>(std::lround(exact[k] * kCubicWeightOne));
    sum += tap.weights[k];
  }
  // The rounding remainder goes to the heavier of the two middle taps.
  tap.weights[t < 0.5 ? 1 : 2] = static_cast<int16_t>(tap.weights[t < 0.5 ? 1 : 2] + kCubicWeightOne - sum);
  return tap;
}

// Vertical pass over `count` bytes of four source rows.
void WeightRows(const uint8_t* __restrict row0, const uint8_t* __restrict row1, const uint8_t* __restrict row2,
                const uint8_t* __restrict row3, const int16_t* weights, int count, int16_t* __restrict out) {
  const int w0 = weights[0], w1 = weights[1], w2 = weights[2], w3 = weights[3];
  for (int i = 0; i < count; ++i) {
    const int sum = w0 * row0[i] + w1 * row1[i] + w2 * row2[i] + w3 * row3[i];
    out[i] = static_cast<int16_t>((sum + 128) >> 8);
  }
}

// One destination byte from four samples `step` apart.
inline uint8_t WeightSamples(const int16_t* p, int step, const int16_t* w) {
  const int sum = w[0] * p[0] + w[1] * p[step] + w[2] * p[2 * step] + w[3] * p[3 * step];
  const int value = (sum + (1 << 19)) >> 20;
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Horizontal pass; the first Written of the Channels bytes of each pixel are produced. The
// layout is a template argument so that the per-pixel work unrolls and vectorises.
template <int Channels, int Written>
void WeightColumns(const int16_t* samples, const ptrdiff_t* offsets, const int16_t* weights, int count,
                   uint8_t* dst) {
  for (int i = 0; i < count; ++i) {
    const int16_t* p = samples + offsets[i];
    const int16_t* w = weights + 4 * i;
    for (int c = 0; c < Written; ++c) dst[Channels * i + c] = WeightSamples(p + c, Channels, w);
  }
}

using WeightColumnsFunction = void (*)(const int16_t*, const ptrdiff_t*, const int16_t*, int, uint8_t*);

WeightColumnsFunction WeightColumnsFor(int channels, bool keepFourth) {
  if (channels == 1) return WeightColumns<1, 1>;
  if (channels == 3) return WeightColumns<3, 3>;
  return keepFourth ? WeightColumns<4, 3> : WeightColumns<4, 4>;
}

}  // namespace

void ResizeCubic(const ResizeJob& job) {
  const int channels = job.channels;
  const WeightColumnsFunction weightColumns = WeightColumnsFor(channels, job.keepFourth);
  const int count = job.columns.Size();

  std::vector<CubicTap> columnTaps(count);
  int64_t first = INT64_MAX;
  int64_t last = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    columnTaps[i] = CubicTapAt(job.x.SamplePosition(job.columns.begin + i));
    first = std::min(first, columnTaps[i].first);
    last = std::max(last, columnTaps[i].first + 3);
  }
  std::vector<ptrdiff_t> offsets(count);
  std::vector<int16_t> weights(4 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    offsets[i] = static_cast<ptrdiff_t>((columnTaps[i].first - first) * channels);
    std::copy(columnTaps[i].weights, columnTaps[i].weights + 4, weights.begin() + 4 * i);
  }

  const int64_t inFirst = std::max(first, job.x.sourceBegin);
  const int64_t inLast = std::min(last, job.x.sourceEnd - 1);
  const int weightCount = static_cast<int>((inLast - inFirst + 1) * channels);
  std::vector<int16_t> samples(static_cast<size_t>((last - first + 1) * channels));
  int16_t* weighted = samples.data() + (inFirst - first) * channels;

  for (int r = job.rows.begin; r < job.rows.end; ++r) {
    const CubicTap tap = CubicTapAt(job.y.SamplePosition(r));
    const uint8_t* rows[4];
    for (int k = 0; k < 4; ++k) rows[k] = job.SourceRow(job.y.Clamp(tap.first + k)) + inFirst * channels;
    WeightRows(rows[0], rows[1], rows[2], rows[3], tap.weights, weightCount, weighted);
    ExtendSampleRowEdges(samples.data(), first, last, inFirst, inLast, channels);
    weightColumns(samples.data(), offsets.data(), weights.data(), count,
                  job.DestinationRow(r) + static_cast<ptrdiff_t>(job.columns.begin) * channels);
  }
}

}  // namespace imaging
