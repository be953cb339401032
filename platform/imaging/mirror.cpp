// Mirroring of 3- and 4-byte pictures about the horizontal axis (row order reversed), the
// vertical axis (pixel order within each row reversed) or both.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "colour_merge.h"
#include "colour_merge_rows.h"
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

// Rows of four-byte pixels; the destination keeps its fourth bytes (32-bit masked merge). Rows
// in order go through the row form chosen for the processor once per picture.
struct MergeRow4 {
  imaging::MergeColourRowKernel inOrder = imaging::SelectedMergeColourRow();
  void operator()(const uint8_t* src, uint8_t* dst, int width, bool reverse) const {
    if (!reverse) {
      inOrder(src, dst, width);
      return;
    }
    for (int x = 0; x < width; ++x)
      imaging::MergeColourBytes(src + 4 * static_cast<ptrdiff_t>(width - 1 - x), dst + 4 * static_cast<ptrdiff_t>(x));
  }
};

template <typename RowFunction>
IppStatus Mirror(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip,
                 int channels, RowFunction copyRow) {
  const IppStatus status = CheckMirror(pSrc, srcStep, pDst, dstStep, roiSize, flip, channels);
  if (status != ippStsNoErr) return status;
  const bool reverseRows = flip == ippAxsHorizontal || flip == ippAxsBoth;
  const bool reversePixels = flip == ippAxsVertical || flip == ippAxsBoth;
  for (int r = 0; r < roiSize.height; ++r) {
    const int sourceRow = reverseRows ? roiSize.height - 1 - r : r;
    copyRow(pSrc + static_cast<ptrdiff_t>(sourceRow) * srcStep, pDst + static_cast<ptrdiff_t>(r) * dstStep,
            roiSize.width, reversePixels);
  }
  return ippStsNoErr;
}

}  // namespace

IppStatus ippiMirror_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                            IppiAxis flip) {
  return Mirror(pSrc, srcStep, pDst, dstStep, roiSize, flip, 3, CopyRow3);
}

IppStatus ippiMirror_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                             IppiAxis flip) {
  return Mirror(pSrc, srcStep, pDst, dstStep, roiSize, flip, 4, MergeRow4{});
}
