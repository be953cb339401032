// Cubic (Catmull-Rom) resize in two passes, like the linear one: four source rows are
// weighted into a row of 16-bit samples (value x 64), then four neighbouring samples make
// each destination pixel. Weights are Q14 and sum to exactly 1, so flat areas stay flat.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cubic_kernels.h"
#include "resize_modes.h"
#include "sample_row.h"

namespace imaging {

namespace {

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

CubicColumnsKernel ColumnsKernelFor(const CubicKernels& kernels, int channels) {
  if (channels == 1) return kernels.columns1;
  if (channels == 3) return kernels.columns3;
  return kernels.columns4KeepFourth;
}

}  // namespace

void ResizeCubic(const ResizeJob& job) {
  const int channels = job.channels;
  const CubicKernels& kernels = SelectedCubicKernels();
  const CubicColumnsKernel weightColumns = ColumnsKernelFor(kernels, channels);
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
  std::vector<int16_t> samples(static_cast<size_t>((last - first + 1) * channels) + 8);  // vector forms read ahead
  int16_t* weighted = samples.data() + (inFirst - first) * channels;

  for (int r = job.rows.begin; r < job.rows.end; ++r) {
    const CubicTap tap = CubicTapAt(job.y.SamplePosition(r));
    const uint8_t* rows[4];
    for (int k = 0; k < 4; ++k) rows[k] = job.SourceRow(job.y.Clamp(tap.first + k)) + inFirst * channels;
    kernels.rows(rows, tap.weights, weightCount, weighted);
    ExtendSampleRowEdges(samples.data(), first, last, inFirst, inLast, channels);
    weightColumns(samples.data(), offsets.data(), weights.data(), count,
                  job.DestinationRow(r) + static_cast<ptrdiff_t>(job.columns.begin) * channels);
  }
}

}  // namespace imaging
