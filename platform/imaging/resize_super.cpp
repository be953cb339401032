// Super-sampling (area averaging) for reductions: each covered destination pixel averages the
// source pixels under its footprint, a box of 1 / factor source pixels centred on its mapped
// centre, with partly covered pixels weighted by the part covered. Weights are Q16 per axis:
// rows are summed into a 32-bit row, columns into 64-bit sums, rounded once at the end.
#include <algorithm>
#include <cmath>
#include <vector>

#include "resize_modes.h"

namespace imaging {

namespace {

constexpr int kAreaWeightBits = 16;

// For every covered destination index: the first source index of its footprint, how many
// source indexes it spans, and where its weights start in `weights`.
struct AreaTaps {
  std::vector<int64_t> first;
  std::vector<int> count;
  std::vector<size_t> start;
  std::vector<uint32_t> weights;
};

AreaTaps BuildAreaTaps(const AxisMapping& axis, Span span) {
  AreaTaps taps;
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
          s == lastIndex ? (int64_t{1} << kAreaWeightBits)
                         : std::min<int64_t>(std::llround(covered / total * (1 << kAreaWeightBits)),
                                             int64_t{1} << kAreaWeightBits);
      taps.weights.push_back(static_cast<uint32_t>(std::max<int64_t>(rounded - roundedBefore, 0)));
      roundedBefore = std::max(rounded, roundedBefore);
    }
  }
  return taps;
}

// Vertical pass: out[i] = sum of weights[k] * rows[k][i] over the footprint's rows.
void SumRows(const ResizeJob& job, int64_t firstRow, int rowCount, const uint32_t* weights, ptrdiff_t byteOffset,
             int count, uint32_t* __restrict out) {
  std::fill(out, out + count, 0u);
  for (int k = 0; k < rowCount; ++k) {
    const uint8_t* __restrict row = job.SourceRow(firstRow + k) + byteOffset;
    const uint32_t w = weights[k];
    for (int i = 0; i < count; ++i) out[i] += w * row[i];
  }
}

// Horizontal pass: each covered column's weighted sum of the summed row, rounded once. The
// first Written of the Channels bytes of each pixel are produced.
template <int Channels, int Written>
void AverageColumns(const uint32_t* sums, int64_t first, const AreaTaps& taps, uint8_t* out) {
  const int count = static_cast<int>(taps.first.size());
  for (int i = 0; i < count; ++i) {
    const uint32_t* column = sums + (taps.first[i] - first) * Channels;
    const uint32_t* w = taps.weights.data() + taps.start[i];
    uint64_t total[Written] = {};
    for (int k = 0; k < taps.count[i]; ++k) {
      for (int c = 0; c < Written; ++c) total[c] += uint64_t{w[k]} * column[k * Channels + c];
    }
    for (int c = 0; c < Written; ++c) {
      out[Channels * i + c] = static_cast<uint8_t>((total[c] + (uint64_t{1} << 31)) >> 32);
    }
  }
}

using AverageColumnsFunction = void (*)(const uint32_t*, int64_t, const AreaTaps&, uint8_t*);

AverageColumnsFunction AverageColumnsFor(int channels, bool keepFourth) {
  if (channels == 1) return AverageColumns<1, 1>;
  if (channels == 3) return AverageColumns<3, 3>;
  return keepFourth ? AverageColumns<4, 3> : AverageColumns<4, 4>;
}

}  // namespace

void ResizeSuper(const ResizeJob& job) {
  const int channels = job.channels;
  const AverageColumnsFunction averageColumns = AverageColumnsFor(channels, job.keepFourth);
  const AreaTaps columnTaps = BuildAreaTaps(job.x, job.columns);
  const AreaTaps rowTaps = BuildAreaTaps(job.y, job.rows);
  const int count = job.columns.Size();

  // The summed row spans the footprints of all covered columns.
  int64_t first = INT64_MAX;
  int64_t last = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    first = std::min(first, columnTaps.first[i]);
    last = std::max(last, columnTaps.first[i] + columnTaps.count[i] - 1);
  }
  const int sumCount = static_cast<int>((last - first + 1) * channels);
  std::vector<uint32_t> sums(static_cast<size_t>(sumCount));

  for (int r = job.rows.begin; r < job.rows.end; ++r) {
    const int j = r - job.rows.begin;
    SumRows(job, rowTaps.first[j], rowTaps.count[j], rowTaps.weights.data() + rowTaps.start[j],
            static_cast<ptrdiff_t>(first * channels), sumCount, sums.data());
    averageColumns(sums.data(), first, columnTaps,
                   job.DestinationRow(r) + static_cast<ptrdiff_t>(job.columns.begin) * channels);
  }
}

}  // namespace imaging
