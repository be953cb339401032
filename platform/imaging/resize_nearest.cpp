// Nearest-neighbour resize: each covered destination pixel copies the source pixel under its
// centre, through a column table of source byte offsets built once per call.
#include <cmath>
#include <vector>

#include "colour_merge.h"
#include "resize_modes.h"

namespace imaging {

namespace {

// The source pixel whose span [i, i + 1) holds the destination pixel's mapped centre.
int64_t NearestIndex(const AxisMapping& axis, int d) {
  return axis.Clamp(static_cast<int64_t>(std::floor(axis.SourcePosition(d))));
}

void CopyRow1(const uint8_t* src, const ptrdiff_t* offsets, int count, uint8_t* dst) {
  for (int i = 0; i < count; ++i) dst[i] = src[offsets[i]];
}

void CopyRow3(const uint8_t* src, const ptrdiff_t* offsets, int count, uint8_t* dst) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = src + offsets[i];
    dst[3 * i + 0] = p[0];
    dst[3 * i + 1] = p[1];
    dst[3 * i + 2] = p[2];
  }
}

// Four-byte pixels merged as 32-bit words so that the destination's fourth byte stays.
void CopyRow4KeepFourth(const uint8_t* src, const ptrdiff_t* offsets, int count, uint8_t* dst) {
  for (int i = 0; i < count; ++i) MergeColourBytes(src + offsets[i], dst + 4 * i);
}

}  // namespace

void ResizeNearest(const ResizeJob& job) {
  const int channels = job.channels;
  const int count = job.columns.Size();
  std::vector<ptrdiff_t> offsets(count);
  for (int i = 0; i < count; ++i) {
    offsets[i] = static_cast<ptrdiff_t>(NearestIndex(job.x, job.columns.begin + i) * channels);
  }
  auto copyRow = channels == 1 ? CopyRow1 : (channels == 3 ? CopyRow3 : CopyRow4KeepFourth);
  for (int r = job.rows.begin; r < job.rows.end; ++r) {
    copyRow(job.SourceRow(NearestIndex(job.y, r)), offsets.data(), count,
            job.DestinationRow(r) + static_cast<ptrdiff_t>(job.columns.begin) * channels);
  }
}

}  // namespace imaging
