#include "resize_geometry.h"

#include <algorithm>
#include <cmath>

namespace imaging {

namespace {

// Smallest d in [0, length] with SourcePosition(d) >= bound (length when none). The position
// grows with d, so a binary search finds the exact edge that Covers() decides.
int FirstAtOrAbove(const AxisMapping& axis, int length, double bound) {
  int low = 0;
  int high = length;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (axis.SourcePosition(mid) >= bound) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

bool IsKnownInterpolation(int interpolation) {
  return interpolation == IPPI_INTER_NN || interpolation == IPPI_INTER_LINEAR ||
         interpolation == IPPI_INTER_CUBIC || interpolation == IPPI_INTER_SUPER;
}

bool IsUsableFactor(double factor) { return std::isfinite(factor) && factor > 0.0; }

}  // namespace

Span CoveredSpan(const AxisMapping& axis, int dstLength) {
  if (!std::isfinite(axis.centre) || dstLength <= 0) return {};
  Span span;
  span.begin = FirstAtOrAbove(axis, dstLength, static_cast<double>(axis.sourceBegin));
  span.end = FirstAtOrAbove(axis, dstLength, static_cast<double>(axis.sourceEnd));
  if (span.end < span.begin) span.end = span.begin;
  return span;
}

IppStatus PrepareResize(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst,
                        int dstStep, IppiSize dstRoiSize, double xFactor, double yFactor, double xCenter,
                        double yCenter, int interpolation, int channels, ResizeJob* job) {
  if (pSrc == nullptr || pDst == nullptr || job == nullptr) return ippStsNullPtrErr;
  if (srcSize.width <= 0 || srcSize.height <= 0 || srcRoi.width <= 0 || srcRoi.height <= 0 ||
      dstRoiSize.width <= 0 || dstRoiSize.height <= 0) {
    return ippStsSizeErr;
  }
  // Rows must not overlap: a step shorter than a row describes no picture.
  if (static_cast<int64_t>(srcStep) < static_cast<int64_t>(srcSize.width) * channels ||
      static_cast<int64_t>(dstStep) < static_cast<int64_t>(dstRoiSize.width) * channels) {
    return ippStsStepErr;
  }
  if (!IsUsableFactor(xFactor) || !IsUsableFactor(yFactor)) return ippStsResizeFactorErr;
  if (!IsKnownInterpolation(interpolation)) return ippStsInterpolationErr;
  // Area averaging only reduces; enlarging with it is refused.
  if (interpolation == IPPI_INTER_SUPER && (xFactor > 1.0 || yFactor > 1.0)) return ippStsResizeFactorErr;

  // The region is clipped to the picture, so that no sample is ever read outside it.
  const int64_t left = std::max<int64_t>(srcRoi.x, 0);
  const int64_t right = std::min<int64_t>(static_cast<int64_t>(srcRoi.x) + srcRoi.width, srcSize.width);
  const int64_t top = std::max<int64_t>(srcRoi.y, 0);
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(srcRoi.y) + srcRoi.height, srcSize.height);
  if (left >= right || top >= bottom) return ippStsWrongIntersectROI;

  job->src = pSrc;
  job->srcStep = srcStep;
  job->dst = pDst;
  job->dstStep = dstStep;
  job->channels = channels;
  job->x = AxisMapping{xFactor, xCenter, dstRoiSize.width * 0.5, left, right};
  job->y = AxisMapping{yFactor, yCenter, dstRoiSize.height * 0.5, top, bottom};
  job->columns = CoveredSpan(job->x, dstRoiSize.width);
  job->rows = CoveredSpan(job->y, dstRoiSize.height);
  return ippStsNoErr;
}

}  // namespace imaging
