// A small image-primitive layer: resize about a centre point and mirroring, for 1-, 3- and
// 4-byte pixels. The names and arguments are those the frame converter calls.
#pragma once

#include <cstdint>

using IppStatus = int;
using Ipp8u = uint8_t;

constexpr IppStatus ippStsNoErr = 0;
constexpr IppStatus ippStsNullPtrErr = -8;
constexpr IppStatus ippStsSizeErr = -6;
constexpr IppStatus ippStsResizeFactorErr = -23;
constexpr IppStatus ippStsInterpolationErr = -22;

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
// lands on the centre of the destination region. Writes only the destination pixels the scaled
// picture covers; the others keep their bytes. Super-sampling with a factor above 1 fails and
// writes nothing. The AC4R form leaves the fourth byte of every pixel untouched.
IppStatus ippiResizeCenter_8u_C1R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                  Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,
                                  double yFactor, double xCenter, double yCenter, int interpolation);
IppStatus ippiResizeCenter_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                  Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,
                                  double yFactor, double xCenter, double yCenter, int interpolation);
IppStatus ippiResizeCenter_8u_AC4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                   Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,
                                   double yFactor, double xCenter, double yCenter, int interpolation);

// Mirrors about the horizontal axis (output row r = input row height - 1 - r); other axes are
// served too. The AC4R form leaves the output's fourth bytes untouched. In and out must not overlap.
IppStatus ippiMirror_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                            IppiAxis flip);
IppStatus ippiMirror_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                             IppiAxis flip);
