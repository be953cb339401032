/*
 * Fills edge samples that the kernels or the plane resizes leave unwritten, by copying the nearest
 * written ones. One entry point repeats luma into an odd last column and row; the other recomputes
 * the spans that the luma and chroma resizes cover, and spreads the chroma outwards wherever luma
 * reaches further. Both work in place and do columns before rows, so that corners come out filled.
 */
#include "picture_edges.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "resize_geometry.h"

namespace frameconv {

namespace {

// The row is widened before the multiplication, so a large offset cannot overflow int.
uint8_t* Row(uint8_t* plane, int stride, int row) { return plane + static_cast<ptrdiff_t>(row) * stride; }

// The destination span a resize of `sourceLength` pixels into `destinationLength` writes,
// about the source's centre `centre`.
imaging::Span Covered(double factor, double centre, int sourceLength, int destinationLength) {
  const imaging::AxisMapping axis{factor, centre, destinationLength * 0.5, 0, sourceLength};
  return imaging::CoveredSpan(axis, destinationLength);
}

// The chroma samples [begin, end) of an axis whose luma span is `luma`, within `length` samples.
imaging::Span ChromaOfLuma(const imaging::Span& luma, int length) {
  // Luma [3, 10) gives chroma [1, 5), since pixel 3 lies in sample 1 and pixel 9 in sample 4. The
  // clamp to length drops the sample an odd last luma column would ask for.
  if (luma.Empty()) return {};
  return {std::max(luma.begin / 2, 0), std::min((luma.end - 1) / 2 + 1, length)};
}

void FillPlaneRim(uint8_t* plane, int stride, const imaging::Span& needX, const imaging::Span& needY,
                  const imaging::Span& doneX, const imaging::Span& doneY) {
  // With nothing written there is no sample to repeat.
  if (doneX.Empty() || doneY.Empty()) return;
  for (int r = doneY.begin; r < doneY.end; ++r) {
    uint8_t* row = Row(plane, stride, r);
    for (int c = needX.begin; c < doneX.begin; ++c) row[c] = row[doneX.begin];
    for (int c = doneX.end; c < needX.end; ++c) row[c] = row[doneX.end - 1];
  }
  const int first = needX.begin, last = needX.end;
  // Also keeps a negative length from becoming a huge size_t below.
  if (first >= last) return;
  const size_t bytes = static_cast<size_t>(last - first);
  // These copies take the rows just widened, so each corner gets the nearest corner sample.
  for (int r = needY.begin; r < doneY.begin; ++r)
    std::memcpy(Row(plane, stride, r) + first, Row(plane, stride, doneY.begin) + first, bytes);
  for (int r = doneY.end; r < needY.end; ++r)
    std::memcpy(Row(plane, stride, r) + first, Row(plane, stride, doneY.end - 1) + first, bytes);
}

}  // namespace

void RepeatUnpairedLumaEdges(const FrameFormat& planar) {
  const int width = planar.width, height = planar.height;
  // A single column or row has no neighbour to copy from.
  if (width < 2 || height < 2) return;
  uint8_t* luma = planar.plane[0];
  const int stride = planar.stride[0];
  if (width % 2 == 1) {
    for (int r = 0; r < height; ++r) Row(luma, stride, r)[width - 1] = Row(luma, stride, r)[width - 2];
  }
  // Must follow the column step: in a 5 x 5 picture, row 4 copies row 3 including its column 4,
  // which was filled just above.
  if (height % 2 == 1) {
    std::memcpy(Row(luma, stride, height - 1), Row(luma, stride, height - 2), static_cast<size_t>(width));
  }
}

void FillChromaRim(const FrameFormat& in, const FrameFormat& out) {
  const int chromaWidth = out.width / 2, chromaHeight = out.height / 2;
  if (in.width < 2 || in.height < 2 || chromaWidth < 1 || chromaHeight < 1) return;
  const imaging::Span lumaX = Covered(out.xFactor, in.width * 0.5, in.width, out.width);
  const imaging::Span lumaY = Covered(out.yFactor, in.height * 0.5, in.height, out.height);
  // The chroma centre is half the luma centre, not the middle of the chroma plane: a width of 5
  // gives 1.25, while its 2 samples have their middle at 1.0. That shift is why the two spans can
  // differ at the rim.
  const imaging::Span chromaX = Covered(out.xFactor, in.width * 0.25, in.width / 2, chromaWidth);
  const imaging::Span chromaY = Covered(out.yFactor, in.height * 0.25, in.height / 2, chromaHeight);
  const imaging::Span needX = ChromaOfLuma(lumaX, chromaWidth);
  const imaging::Span needY = ChromaOfLuma(lumaY, chromaHeight);
  for (int p = 1; p <= 2; ++p) FillPlaneRim(out.plane[p], out.stride[p], needX, needY, chromaX, chromaY);
}

}  // namespace frameconv
