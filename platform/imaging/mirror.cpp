// Mirroring of 3- and 4-byte pictures about the horizontal axis (row order reversed), the
// vertical axis (pixel order within each row reversed) or both.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "colour_merge.h"
#include "colour_merge_rows.h"
#include "distant_row_pairs.h"
#include "ipp_image.h"

namespace {

IppStatus CheckMirror(const Ipp8u* pSrc, int srcStep, const Ipp8u* pDst, int dstStep, IppiSize roiSize,
                      IppiAxis flip, int channels) {
  if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;
  if (roiSize.width <= 0 || roiSize.height <= 0) return ippStsSizeErr;
  const int64_t rowBytes = static_cast<int64_t>(roiSize.width) * channels;
  if (srcStep < rowBytes || dstStep < rowBytes) return ippStsStepErr;
  if (flip != ippAxsHorizontal && flip != ippAxsVertical && flip != ippAxsBoth) return ippStsMirrorFlipErr;
  return ippStsNoErr;
}

// One row of three-byte pixels, copied as it is or in reversed pixel order.
void CopyRow3(const uint8_t* src, uint8_t* dst, int width, bool reverse) {
  if (!reverse) {
    std::memcpy(dst, src, static_cast<size_t>(width) * 3);
    return;
  }
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = src + 3 * static_cast<ptrdiff_t>(width - 1 - x);
    dst[3 * x + 0] = p[0];
    dst[3 * x + 1] = p[1];
    dst[3 * x + 2] = p[2];
  }
}

// Where each row of a mirror comes from and goes to.
struct MirrorRows {
  MirrorRows(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip)
      : src(pSrc),
        srcStep(srcStep),
        dst(pDst),
        dstStep(dstStep),
        width(roiSize.width),
        height(roiSize.height),
        reverseRows(flip == ippAxsHorizontal || flip == ippAxsBoth),
        reversePixels(flip == ippAxsVertical || flip == ippAxsBoth) {}
  const uint8_t* Source(int r) const {
    return src + static_cast<ptrdiff_t>(reverseRows ? height - 1 - r : r) * srcStep;
  }
  uint8_t* Target(int r) const { return dst + static_cast<ptrdiff_t>(r) * dstStep; }

  const uint8_t* src;
  int srcStep;
  uint8_t* dst;
  int dstStep;
  int width;
  int height;
  bool reverseRows;
  bool reversePixels;
};

// Four-byte pixels in reversed order over a destination row whose fourth bytes stay.
void MergeRowReversed(const uint8_t* src, uint8_t* dst, int width) {
  for (int x = 0; x < width; ++x)
    imaging::MergeColourBytes(src + 4 * static_cast<ptrdiff_t>(width - 1 - x), dst + 4 * static_cast<ptrdiff_t>(x));
}

}  // namespace

IppStatus ippiMirror_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                            IppiAxis flip) {
  const IppStatus status = CheckMirror(pSrc, srcStep, pDst, dstStep, roiSize, flip, 3);
  if (status != ippStsNoErr) return status;
  const MirrorRows rows(pSrc, srcStep, pDst, dstStep, roiSize, flip);
  for (int r = 0; r < rows.height; ++r) CopyRow3(rows.Source(r), rows.Target(r), rows.width, rows.reversePixels);
  return ippStsNoErr;
}

// The destination keeps its fourth bytes (32-bit masked merge). Rows in order go through the
// forms chosen for the processor once per picture, distant rows two at a time.
IppStatus ippiMirror_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                             IppiAxis flip) {
  const IppStatus status = CheckMirror(pSrc, srcStep, pDst, dstStep, roiSize, flip, 4);
  if (status != ippStsNoErr) return status;
  const MirrorRows rows(pSrc, srcStep, pDst, dstStep, roiSize, flip);
  if (rows.reversePixels) {
    for (int r = 0; r < rows.height; ++r) MergeRowReversed(rows.Source(r), rows.Target(r), rows.width);
    return ippStsNoErr;
  }
  const imaging::MergeColourRowKernel single = imaging::SelectedMergeColourRow();
  const imaging::MergeColourRowPairKernel pair = imaging::SelectedMergeColourRowPair();
  frameconv::ForEachDistantRowPair(
      rows.height, dstStep,
      [&](int top, int bottom) {
        pair(rows.Source(top), rows.Target(top), rows.Source(bottom), rows.Target(bottom), rows.width);
      },
      [&](int r) { single(rows.Source(r), rows.Target(r), rows.width); });
  return ippStsNoErr;
}
