// The resize entry points: check the call, then run the chosen interpolation over the
// covered block.
#include "ipp_image.h"
#include "resize_modes.h"

namespace {

// Shared body of the three entry points, which differ only in channels, the bytes per pixel.
// PrepareResize validates the arguments and fills job, and the chosen mode then works from job
// alone.
IppStatus ResizeCenter(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst,
                       int dstStep, IppiSize dstRoiSize, double xFactor, double yFactor, double xCenter,
                       double yCenter, int interpolation, int channels) {
  imaging::ResizeJob job;
  const IppStatus status = imaging::PrepareResize(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize,
                                                  xFactor, yFactor, xCenter, yCenter, interpolation, channels,
                                                  &job);
  // The status is tested first because job is filled only on success. An empty span means no
  // destination column or row maps into the clipped source region; the call then returns
  // ippStsNoErr and leaves the destination untouched.
  if (status != ippStsNoErr || job.columns.Empty() || job.rows.Empty()) return status;
  switch (interpolation) {
    case IPPI_INTER_NN:
      imaging::ResizeNearest(job);
      break;
    case IPPI_INTER_LINEAR:
      imaging::ResizeLinear(job);
      break;
    case IPPI_INTER_CUBIC:
      imaging::ResizeCubic(job);
      break;
    // PrepareResize has already refused unknown modes, so only IPPI_INTER_SUPER arrives here, with
    // both factors at most 1. A mode added to IsKnownInterpolation without its own case would run
    // as area averaging.
    default:
      imaging::ResizeSuper(job);
      break;
  }
  return ippStsNoErr;
}

}  // namespace

IppStatus ippiResizeCenter_8u_C1R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst,
                                  int dstStep, IppiSize dstRoiSize, double xFactor, double yFactor, double xCenter,
                                  double yCenter, int interpolation) {
  return ResizeCenter(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor, yFactor, xCenter,
                      yCenter, interpolation, 1);
}

IppStatus ippiResizeCenter_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst,
                                  int dstStep, IppiSize dstRoiSize, double xFactor, double yFactor, double xCenter,
                                  double yCenter, int interpolation) {
  return ResizeCenter(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor, yFactor, xCenter,
                      yCenter, interpolation, 3);
}

IppStatus ippiResizeCenter_8u_AC4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                   Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, double xFactor, double yFactor,
                                   double xCenter, double yCenter, int interpolation) {
  // With 4 channels the steps are checked against four bytes per pixel: a destination 100 pixels
  // wide needs a dstStep of at least 400. The cubic mode also picks its columns4KeepFourth kernel
  // from this value.
  return ResizeCenter(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor, yFactor, xCenter,
                      yCenter, interpolation, 4);
}
