// The intermediate row of the two-pass resizes: 16-bit samples (value x 64) of source columns
// first..last, of which only inFirst..inLast lie in the source region and are computed; the
// columns beyond take the nearest computed column, which clamps the taps at the edges.
#pragma once

#include <cstdint>
#include <cstring>

namespace imaging {

// Copies column inFirst's samples to the columns before it and inLast's to those after it.
inline void ExtendSampleRowEdges(int16_t* samples, int64_t first, int64_t last, int64_t inFirst, int64_t inLast,
                                 int channels) {
  const int16_t* leftEdge = samples + (inFirst - first) * channels;
  for (int64_t c = first; c < inFirst; ++c) {
    std::memcpy(samples + (c - first) * channels, leftEdge, sizeof(int16_t) * channels);
  }
  const int16_t* rightEdge = samples + (inLast - first) * channels;
  for (int64_t c = inLast + 1; c <= last; ++c) {
    std::memcpy(samples + (c - first) * channels, rightEdge, sizeof(int16_t) * channels);
  }
}

}  // namespace imaging
