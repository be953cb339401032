// Bilinear resize in two passes: a vertical blend of two source rows into a row of 16-bit
// samples, then a horizontal blend through per-column tables built once per call.
#include <algorithm>
#include <cmath>
#include <vector>

#include "linear_kernels.h"
#include "resize_modes.h"
#include "sample_row.h"

namespace imaging {

namespace {

// The left (or upper) source index of a sample position and the Q15 weight of the next index.
struct LinearTap {
  int64_t first;
  int16_t weight;
};

LinearTap LinearTapAt(double position) {
  const double base = std::floor(position);
  int64_t first = static_cast<int64_t>(base);
  int weight = static_cast<int>(std::lround((position - base) * kLinearWeightOne));
  if (weight >= kLinearWeightOne) {  // rounds up to the next index
    ++first;
    weight = 0;
  }
  return {first, static_cast<int16_t>(weight)};
}

LinearColumnsKernel ColumnsKernelFor(const LinearKernels& kernels, int channels) {
  if (channels == 1) return kernels.columns1;
  if (channels == 3) return kernels.columns3;
  return kernels.columns4KeepFourth;
}

}  // namespace

void ResizeLinear(const ResizeJob& job) {
  const LinearKernels& kernels = SelectedLinearKernels();
  const LinearColumnsKernel blendColumns = ColumnsKernelFor(kernels, job.channels);
  const int channels = job.channels;
  const int count = job.columns.Size();

  // Column tables: the left tap of every covered column, relative to the sample row.
  std::vector<LinearTap> columnTaps(count);
  int64_t first = INT64_MAX;
  int64_t last = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    columnTaps[i] = LinearTapAt(job.x.SamplePosition(job.columns.begin + i));
    first = std::min(first, columnTaps[i].first);
    last = std::max(last, columnTaps[i].first + 1);
  }
  std::vector<ptrdiff_t> offsets(count);
  std::vector<int16_t> weights(static_cast<size_t>(count) * channels + 8);  // vector forms read ahead
  for (int i = 0; i < count; ++i) {
    offsets[i] = static_cast<ptrdiff_t>((columnTaps[i].first - first) * channels);
    std::fill_n(weights.begin() + static_cast<ptrdiff_t>(i) * channels, channels, columnTaps[i].weight);
  }

  // The sample row spans every tap; the part inside the region is blended from the source.
  const int64_t inFirst = std::max(first, job.x.sourceBegin);
  const int64_t inLast = std::min(last, job.x.sourceEnd - 1);
  const int blendCount = static_cast<int>((inLast - inFirst + 1) * channels);
  std::vector<int16_t> samples(static_cast<size_t>((last - first + 1) * channels) + 8);
  int16_t* blended = samples.data() + (inFirst - first) * channels;

  int64_t previousUpper = -1;
  int64_t previousLower = -1;
  int previousWeight = -1;
  for (int r = job.rows.begin; r < job.rows.end; ++r) {
    const LinearTap tap = LinearTapAt(job.y.SamplePosition(r));
    const int64_t upper = job.y.Clamp(tap.first);
    const int64_t lower = job.y.Clamp(tap.first + 1);
    const int weight = upper == lower ? 0 : tap.weight;
    // Rows that blend the same source rows alike reuse the sample row.
    if (upper != previousUpper || lower != previousLower || weight != previousWeight) {
      kernels.blendRows(job.SourceRow(upper) + inFirst * channels, job.SourceRow(lower) + inFirst * channels,
                        weight, blendCount, blended);
      ExtendSampleRowEdges(samples.data(), first, last, inFirst, inLast, channels);
      previousUpper = upper;
      previousLower = lower;
      previousWeight = weight;
    }
    blendColumns(samples.data(), offsets.data(), weights.data(), count,
                 job.DestinationRow(r) + static_cast<ptrdiff_t>(job.columns.begin) * channels);
  }
}

}  // namespace imaging
