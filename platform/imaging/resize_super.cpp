// Super-sampling (area averaging) for reductions: each covered destination pixel averages the
// source pixels under its footprint, a box of 1 / factor source pixels centred on its mapped
// centre, with partly covered pixels weighted by the part covered. Two passes: the footprint's
// rows are summed with Q15 weights into a row of 16-bit samples (value x 64), then the
// footprint's columns with Q16 weights, rounded once more at the end. A 2:1 reduction is exact:
// each pixel is (sum of its 2 x 2 block + 2) / 4.
#include <algorithm>
#include <cmath>
#include <vector>

#include "resize_modes.h"

namespace imaging {

namespace {

constexpr int kRowWeightBits = 15;
constexpr int kColumnWeightBits = 16;

// For every covered destination index: the first source index of its footprint, how many
// source indexes it spans, and where its weights start in `weights`; the weights of one
// footprint sum to exactly 1 << bits.
struct AreaTaps {
  std::vector<int64_t> first;
  std::vector<int> count;
  std::vector<size_t> start;
  std::vector<uint32_t> weights;
};

AreaTaps BuildAreaTaps(const AxisMapping& axis, Span span, int bits) {
  AreaTaps taps;
  const int64_t one = int64_t{1} << bits;
  const double halfFootprint = 0.5 / axis.factor;
  const double begin = static_cast<double>(axis.sourceBegin);
  const double end = static_cast<double>(axis.sourceEnd);
  for (int d = span.begin; d < span.end; ++d) {
    const double centre = axis.SourcePosition(d);
    // The footprint, clipped to the region; it holds the centre, so it is never empty.
    const double from = std::max(centre - halfFootprint, begin);
    const double to = std::min(centre + halfFootprint, end);
    const int64_t firstIndex = axis.Clamp(static_cast<int64_t>(std::floor(from)));
    const int64_t lastIndex = axis.Clamp(static_cast<int64_t>(std::ceil(to)) - 1);
    taps.first.push_back(firstIndex);
    taps.count.push_back(static_cast<int>(lastIndex - firstIndex + 1));
    taps.start.push_back(taps.weights.size());
    // Each weight is the step of the rounded running total, so the weights sum to exactly 1.
    const double total = to - from;
    double covered = 0.0;
    int64_t roundedBefore = 0;
    for (int64_t s = firstIndex; s <= lastIndex; ++s) {
      const double part = std::min(static_cast<double>(s + 1), to) - std::max(static_cast<double>(s), from);
      covered += std::max(part, 0.0);
      const int64_t rounded =
          s == lastIndex ? one : std::clamp<int64_t>(std::llround(covered / total * static_cast<double>(one)),
                                                     roundedBefore, one);
      taps.weights.push_back(static_cast<uint32_t>(rounded - roundedBefore));
      roundedBefore = rounded;
    }
  }
  return taps;
}

// sums[i] = weight * row[i], and sums[i] += weight * row[i]: 16-bit operands, so that the
// multiply vectorises as a 16 x 16 -> 32-bit product (kept out of line, where the compiler
// still sees the 16-bit weight).
[[gnu::noinline]] void StartRowSum(const uint8_t* __restrict row, uint16_t weight, int count,
                                   uint32_t* __restrict sums) {
  for (int i = 0; i < count; ++i) {
    const uint16_t value = row[i];
    sums[i] = static_cast<uint32_t>(value) * static_cast<uint32_t>(weight);
  }
}

[[gnu::noinline]] void AddToRowSum(const uint8_t* __restrict row, uint16_t weight, int count,
                                   uint32_t* __restrict sums) {
  for (int i = 0; i < count; ++i) {
    const uint16_t value = row[i];
    sums[i] += static_cast<uint32_t>(value) * static_cast<uint32_t>(weight);
  }
}

// Vertical pass: samples[i] = round(sum of weights[k] * row_k[i] / 512), the footprint's rows
// weighted in Q15, giving value x 64. `sums` is a work row of `count` entries.
void SumRows(const ResizeJob& job, int64_t firstRow, int rowCount, const uint32_t* weights, ptrdiff_t byteOffset,
             int count, uint32_t* __restrict sums, uint16_t* __restrict samples) {
  for (int k = 0; k < rowCount; ++k) {
    const uint8_t* __restrict row = job.SourceRow(firstRow + k) + byteOffset;
    // A weight of 1 leaves the footprint's other rows weight 0: the sum is this row, scaled.
    if (weights[k] == (1u << kRowWeightBits)) {
      for (int i = 0; i < count; ++i) sums[i] = uint32_t{row[i]} << kRowWeightBits;
      continue;
    }
    const uint16_t w = static_cast<uint16_t>(weights[k]);
    if (k == 0) {
      StartRowSum(row, w, count, sums);
    } else {
      AddToRowSum(row, w, count, sums);
    }
  }
  for (int i = 0; i < count; ++i) samples[i] = static_cast<uint16_t>((sums[i] + 256) >> 9);
}

// Horizontal pass: each covered column's weighted sum of the sample row, rounded. The first
// Written of the Channels bytes of each pixel are produced.
template <int Channels, int Written>
void AverageColumns(const uint16_t* samples, int64_t first, const AreaTaps& taps, uint8_t* out) {
  const int count = static_cast<int>(taps.first.size());
  for (int i = 0; i < count; ++i) {
    const uint16_t* column = samples + (taps.first[i] - first) * Channels;
    const uint32_t* w = taps.weights.data() + taps.start[i];
    uint32_t total[Written] = {};
    for (int k = 0; k < taps.count[i]; ++k) {
      for (int c = 0; c < Written; ++c) total[c] += w[k] * column[k * Channels + c];
    }
    for (int c = 0; c < Written; ++c) out[Channels * i + c] = static_cast<uint8_t>((total[c] + (1u << 21)) >> 22);
  }
}

using AverageColumnsFunction = void (*)(const uint16_t*, int64_t, const AreaTaps&, uint8_t*);

AverageColumnsFunction AverageColumnsFor(int channels) {
  if (channels == 1) return AverageColumns<1, 1>;
  if (channels == 3) return AverageColumns<3, 3>;
  return AverageColumns<4, 3>;  // four-byte pixels keep their fourth byte
}

}  // namespace

void ResizeSuper(const ResizeJob& job) {
  const int channels = job.channels;
  const AverageColumnsFunction averageColumns = AverageColumnsFor(channels);
  const AreaTaps columnTaps = BuildAreaTaps(job.x, job.columns, kColumnWeightBits);
  const AreaTaps rowTaps = BuildAreaTaps(job.y, job.rows, kRowWeightBits);
  const int count = job.columns.Size();

  // The sample row spans the footprints of all covered columns.
  int64_t first = INT64_MAX;
  int64_t last = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    first = std::min(first, columnTaps.first[i]);
    last = std::max(last, columnTaps.first[i] + columnTaps.count[i] - 1);
  }
  const int sampleCount = static_cast<int>((last - first + 1) * channels);
  std::vector<uint32_t> sums(static_cast<size_t>(sampleCount));
  std::vector<uint16_t> samples(static_cast<size_t>(sampleCount));

  for (int r = job.rows.begin; r < job.rows.end; ++r) {
    const int j = r - job.rows.begin;
    SumRows(job, rowTaps.first[j], rowTaps.count[j], rowTaps.weights.data() + rowTaps.start[j],
            static_cast<ptrdiff_t>(first * channels), sampleCount, sums.data(), samples.data());
    averageColumns(samples.data(), first, columnTaps,
                   job.DestinationRow(r) + static_cast<ptrdiff_t>(job.columns.begin) * channels);
  }
}

}  // namespace imaging
