// Geometry shared by every resize mode: how a destination pixel maps back to the source,
// which destination pixels are covered, and the checked description of one resize call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ipp_image.h"

namespace imaging {

// One axis of a resize. Destination pixel d (centre d + 0.5) maps back to the source position
// (d + 0.5 - dstLength / 2) / factor + centre; the pixel is covered when that position lies in
// [sourceBegin, sourceEnd), and interpolation samples at that position minus 0.5, so that the
// integer sample positions are the source pixels themselves.
struct AxisMapping {
  double factor;
  double centre;
  double dstHalf;        // destination length / 2, not rounded
  int64_t sourceBegin;   // first source pixel of the region
  int64_t sourceEnd;     // one past the region's last source pixel

  // Source position of the centre of destination pixel d.
  double SourcePosition(int64_t d) const { return (static_cast<double>(d) + 0.5 - dstHalf) / factor + centre; }
  // Position in source pixel indexes that interpolation samples for destination pixel d.
  double SamplePosition(int64_t d) const { return SourcePosition(d) - 0.5; }
  // True when destination pixel d is written.
  bool Covers(int64_t d) const {
    const double p = SourcePosition(d);
    return p >= static_cast<double>(sourceBegin) && p < static_cast<double>(sourceEnd);
  }
  // Clamps a source index into the region.
  int64_t Clamp(int64_t s) const { return s < sourceBegin ? sourceBegin : (s >= sourceEnd ? sourceEnd - 1 : s); }
};

// A half-open range of destination indexes; empty when begin >= end.
struct Span {
  int begin = 0;
  int end = 0;
  bool Empty() const { return begin >= end; }
  int Size() const { return end > begin ? end - begin : 0; }
};

// The destination indexes in [0, dstLength) that the axis covers (a single run, since the
// mapping increases with d); empty when none is covered.
Span CoveredSpan(const AxisMapping& axis, int dstLength);

// Everything a resize mode needs, checked: the picture pointers and steps, the pixel layout,
// both axes and the covered destination block.
struct ResizeJob {
  const Ipp8u* src = nullptr;
  ptrdiff_t srcStep = 0;
  Ipp8u* dst = nullptr;
  ptrdiff_t dstStep = 0;
  int channels = 1;          // bytes per pixel: 1, 3 or 4 (whose fourth byte is never written)
  AxisMapping x{};
  AxisMapping y{};
  Span columns;              // covered destination columns
  Span rows;                 // covered destination rows

  // First byte of source row r (r inside the picture).
  const Ipp8u* SourceRow(int64_t r) const { return src + static_cast<ptrdiff_t>(r) * srcStep; }
  // First byte of destination row r (r inside the destination region).
  Ipp8u* DestinationRow(int r) const { return dst + static_cast<ptrdiff_t>(r) * dstStep; }
};

// Checks the arguments of a resize call and fills *job. Returns ippStsNoErr, an error status
// (nothing may be written), or ippStsWrongIntersectROI when the source region does not meet the
// picture (nothing to write). On success job->columns or job->rows may still be empty.
IppStatus PrepareResize(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst,
                        int dstStep, IppiSize dstRoiSize, double xFactor, double yFactor, double xCenter,
                        double yCenter, int interpolation, int channels, ResizeJob* job);

}  // namespace imaging
