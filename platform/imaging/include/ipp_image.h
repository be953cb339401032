// A small image-primitive layer: resize about a centre point and mirroring, for 1-, 3- and
// 4-byte pixels. The names and arguments are those the frame converter calls.
#pragma once

#include <cstdint>

using IppStatus = int;
using Ipp8u = uint8_t;

// Statuses: 0 is success, negative values are errors (nothing was written), positive values
// are warnings.
constexpr IppStatus ippStsNoErr = 0;
constexpr IppStatus ippStsNullPtrErr = -8;
constexpr IppStatus ippStsSizeErr = -6;
constexpr IppStatus ippStsStepErr = -14;
constexpr IppStatus ippStsMirrorFlipErr = -21;
constexpr IppStatus ippStsResizeFactorErr = -23;
constexpr IppStatus ippStsInterpolationErr = -22;
// Warning: the source region does not meet the source picture, so nothing was written.
constexpr IppStatus ippStsWrongIntersectROI = 29;

struct IppiSize {
  int width;
  int height;
};

struct IppiRect {
  int x;
  int y;
  int width;
  int height;
};

enum IppiAxis { ippAxsHorizontal = 0, ippAxsVertical = 1, ippAxsBoth = 2 };

constexpr int IPPI_INTER_NN = 1;
constexpr int IPPI_INTER_LINEAR = 2;
constexpr int IPPI_INTER_CUBIC = 4;
constexpr int IPPI_INTER_SUPER = 8;

// One-time set-up of the layer's CPU dispatch; safe to call again.
IppStatus ippStaticInit();

// Scales the source region by (xFactor, yFactor) so that the source point (xCenter, yCenter)
// (in pixels of the source picture, whose pixel i spans [i, i + 1)) lands on the centre
// (width / 2, height / 2) of the destination region. A destination pixel is written exactly when
// the centre of the pixel maps back inside the source region (srcRoi clipped to the picture);
// the others keep their bytes. Sampling clamps at the region's edges and never reads outside it.
// Interpolation: IPPI_INTER_NN, _LINEAR, _CUBIC (Catmull-Rom) or _SUPER (area average, for
// factors up to 1 only). Errors, after which nothing is written: null pointers, sizes or region
// sizes below 1, steps below a row's bytes, factors not finite and positive, an unknown
// interpolation, super-sampling with a factor above 1. A region outside the picture gives the
// warning ippStsWrongIntersectROI. The AC4R form leaves the fourth byte of every pixel untouched.
IppStatus ippiResizeCenter_8u_C1R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                  Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,
                                  double yFactor, double xCenter, double yCenter, int interpolation);
IppStatus ippiResizeCenter_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                  Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,
                                  double yFactor, double xCenter, double yCenter, int interpolation);
IppStatus ippiResizeCenter_8u_AC4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                   Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,
                                   double yFactor, double xCenter, double yCenter, int interpolation);

// Mirrors about the horizontal axis (output row r = input row height - 1 - r), the vertical axis
// (output column c = input column width - 1 - c) or both. The AC4R form leaves the output's
// fourth bytes untouched. In and out must not overlap. Errors, after which nothing is written:
// null pointers, sizes below 1, steps below a row's bytes, an unknown axis.
IppStatus ippiMirror_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                            IppiAxis flip);
IppStatus ippiMirror_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                             IppiAxis flip);
