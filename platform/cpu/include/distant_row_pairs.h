// Rows of a picture walked two at a time: a row of the upper part together with the row about
// half a picture below it. A pair kernel then reads and writes four streams of memory at once
// where one row keeps two, so that more cache lines are on their way at each moment: the
// memory-bound row moves gain a tenth and more on pictures beyond the second-level cache.
#pragma once

#include <algorithm>
#include <cstdint>

namespace frameconv {

// Row r pairs with row r + gap for every r below `pairs` (= height - gap); the rows from
// `pairs` up to gap go alone.
struct DistantRowPairs {
  int gap = 0;
  int pairs = 0;
};

// The processor takes a load for one of the stores before it when their addresses agree in
// the low 12 bits, and waits; the two destination rows of a pair are so kept as near 2 KB
// apart modulo 4 KB as a gap within a few rows of half the height allows.
inline DistantRowPairs PairDistantRows(int height, int64_t destinationStride) {
  if (height < 2) return {std::max(height, 0), 0};
  constexpr int64_t kAliasSpan = 4096;
  constexpr int kGapChoices = 8;
  const int half = (height + 1) / 2;
  int best = half;
  int64_t bestDistance = -1;
  for (int gap = half; gap < height && gap < half + kGapChoices; ++gap) {
    const int64_t low = ((gap * destinationStride) % kAliasSpan + kAliasSpan) % kAliasSpan;
    const int64_t distance = std::min(low, kAliasSpan - low);
    if (distance > bestDistance) {
      best = gap;
      bestDistance = distance;
    }
  }
  return {best, height - best};
}

// Calls pair(r, r + gap) for every pair and single(r) for every row that goes alone: each row
// of the picture exactly once.
template <typename Pair, typename Single>
void ForEachDistantRowPair(int height, int64_t destinationStride, Pair pair, Single single) {
  const DistantRowPairs rows = PairDistantRows(height, destinationStride);
  for (int r = 0; r < rows.pairs; ++r) pair(r, r + rows.gap);
  for (int r = rows.pairs; r < rows.gap; ++r) single(r);
}

}  // namespace frameconv
