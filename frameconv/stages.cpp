// The stages of the pipelines: conversions through the kernel table, resizes about the
// centre, pixel moves between BGR and BGRA, copies and mirrors, and deinterlacing.
#include <cstddef>
#include <cstring>

#include "deinterlace.h"
#include "distant_row_pairs.h"
#include "frameconv/frame_converter.h"
#include "ipp_image.h"
#include "packed_to_planar.h"
#include "picture_edges.h"
#include "xvid_kernels.h"

namespace frameconv {

namespace {

// Row r of the output that input row r goes to.
inline uint8_t* OutputRow(const FrameFormat& out, int row, bool flip) {
  // With flip and a height of 4, row 0 goes to row 3. Widening before the multiplication keeps the
  // offset of a large picture from overflowing int.
  const int r = flip ? out.height - 1 - row : row;
  return out.plane[0] + static_cast<ptrdiff_t>(r) * out.stride[0];
}

inline const uint8_t* InputRow(const FrameFormat& in, int row) {
  return in.plane[0] + static_cast<ptrdiff_t>(row) * in.stride[0];
}

void FillBytes(uint8_t* start, int64_t count, uint8_t value) {
  // A negative count, which a negative stride would give, would turn into a huge size_t, so it
  // fills nothing.
  if (count > 0) std::memset(start, value, static_cast<size_t>(count));
}

}  // namespace

void CFrameConverter::ToPlanar(const FrameFormat& in, const FrameFormat& out) {
  // PackedConvert gets two kernels for the layout, the one from the converter's slot and a fixed
  // plain one, so both must be for the same pixel format and agree with bytesPerPixel.
  PackedKernel slot = nullptr;
  PackedKernel plain = nullptr;
  int bytesPerPixel = 0;
  switch (LayoutCode(in.colorSpace)) {
    case ColorSpace::BGR: slot = bgrToPlanarKernel(); plain = BgrToPlanar; bytesPerPixel = 3; break;
    case ColorSpace::BGRA: slot = bgraToPlanarKernel(); plain = BgraToPlanar; bytesPerPixel = 4; break;
    case ColorSpace::YUY2: slot = yuyvToPlanarKernel(); plain = YuyvToPlanar; bytesPerPixel = 2; break;
    // Any other layout leaves the output untouched; no kernel has run, so the MMX hook is not
    // needed either.
    default: return;
  }
  // Only stride[1] is handed on for the chroma, so U and V must share one stride on the planar
  // side.
  PackedConvert(in.plane[0], in.stride[0], out.plane[0], out.plane[1], out.plane[2], out.stride[0],
                out.stride[1], in.width, in.height, verticalFlip, slot, plain, bytesPerPixel,
                PackedDirection::ToPlanar);
  // MMX registers share storage with the x87 registers, so state left behind by a kernel would
  // spoil later x87 arithmetic. The hook therefore comes after the last kernel call.
  endMmxHook();
}

void CFrameConverter::FromPlanar(const FrameFormat& in, const FrameFormat& out) {
  PackedKernel slot = nullptr;
  PackedKernel plain = nullptr;
  int bytesPerPixel = 0;
  switch (LayoutCode(out.colorSpace)) {
    case ColorSpace::BGR: slot = planarToBgrKernel(); plain = yv12_to_bgr_c; bytesPerPixel = 3; break;
    case ColorSpace::BGRA: slot = planarToBgraKernel(); plain = yv12_to_bgra_c; bytesPerPixel = 4; break;
    default: return;
  }
  // PackedConvert takes the packed side first in both directions, so here the first pointer and
  // stride belong to the output. The last argument tells it which way to convert.
  PackedConvert(out.plane[0], out.stride[0], in.plane[0], in.plane[1], in.plane[2], in.stride[0],
                in.stride[1], in.width, in.height, verticalFlip, slot, plain, bytesPerPixel,
                PackedDirection::FromPlanar);
  endMmxHook();
}

void CFrameConverter::PlanarCopy(const FrameFormat& in, const FrameFormat& out) {
  // One row has no chroma rows, and the copy kernels are not made for it: the luma row alone.
  if (in.height < 2) {
    // Flipping a single row changes nothing, so verticalFlip is not looked at; a height of 0
    // copies nothing.
    if (in.height == 1 && in.width > 0) std::memcpy(out.plane[0], in.plane[0], static_cast<size_t>(in.width));
    return;
  }
  planarCopyKernel()(out.plane[0], out.plane[1], out.plane[2], out.stride[0], out.stride[1], in.plane[0],
                     in.plane[1], in.plane[2], in.stride[0], in.stride[1], in.width, in.height,
                     verticalFlip);
  endMmxHook();
}

int32_t CFrameConverter::InterpolationCode() const {
  // The owner keeps resizingMode within range; an index outside is never used.
  const int32_t mode = resizingMode >= 0 && resizingMode <= 3 ? resizingMode : 1;
  return interpolationCodes[mode];
}

void CFrameConverter::ResizePacked(const FrameFormat& in, const FrameFormat& out, bool fourChannel) {
  // The fill covers whole rows of the output, padding included, so it has to come before the
  // resize or it would erase the picture.
  if (fillBorder) FillBytes(out.plane[0], int64_t{out.height} * out.stride[0], borderGray);
  const IppiSize size{in.width, in.height};
  const IppiRect region{0, 0, in.width, in.height};
  const IppiSize outSize{out.width, out.height};
  // IPP's AC4 forms do not process the fourth channel, so the fourth bytes of the output keep the
  // border fill or whatever they held before.
  auto resize = fourChannel ? ippiResizeCenter_8u_AC4R : ippiResizeCenter_8u_C3R;
  resize(in.plane[0], size, in.stride[0], region, out.plane[0], out.stride[0], outSize, out.xFactor,
         out.yFactor, in.width * 0.5, in.height * 0.5, InterpolationCode());
}

void CFrameConverter::ResizeBgra(const FrameFormat& in, const FrameFormat& out) { ResizePacked(in, out, true); }

void CFrameConverter::ResizeBgr(const FrameFormat& in, const FrameFormat& out) { ResizePacked(in, out, false); }

void CFrameConverter::ResizePlanar(const FrameFormat& in, const FrameFormat& out) {
  if (fillBorder) {
    const int64_t h = targetFormat.height;
    FillBytes(out.plane[0], out.stride[0] * h, borderGray);
    // 0x80 is the zero point of U and V, so the border comes out neutral grey; borderGray sets
    // only its luma.
    FillBytes(out.plane[1], (out.stride[1] * h) / 2, 0x80);
    FillBytes(out.plane[2], (out.stride[2] * h) / 2, 0x80);
  }
  const int interpolation = InterpolationCode();
  IppStatus status = ippiResizeCenter_8u_C1R(in.plane[0], {in.width, in.height}, in.stride[0], {0, 0, in.width, in.height},
                          out.plane[0], out.stride[0], {out.width, out.height}, out.xFactor, out.yFactor,
                          in.width * 0.5, in.height * 0.5, interpolation);
  const IppiSize chromaSize{in.width / 2, in.height / 2};
  const IppiRect chromaRegion{0, 0, in.width / 2, in.height / 2};
  const IppiSize outChroma{out.width / 2, out.height / 2};
  for (int p = 1; p <= 2; ++p) {
    // Input and output chroma are both halved, so the luma's factors hold unchanged. The centre is
    // a quarter of the luma size: 180 for a width of 720, whose chroma is 360 samples wide.
    const IppStatus chroma = ippiResizeCenter_8u_C1R(in.plane[p], chromaSize, in.stride[p], chromaRegion,
                                                     out.plane[p], out.stride[p], outChroma, out.xFactor,
                                                     out.yFactor, in.width * 0.25, in.height * 0.25, interpolation);
    // A success in the second chroma plane must not hide a failure in the first or in the luma, so
    // only a status other than ippStsNoErr replaces the kept one. IPP warnings are non-zero too
    // and also skip the rim.
    if (chroma != ippStsNoErr) status = chroma;
  }
  // The source chroma of an odd size ends half a sample before its luma, so the chroma resize
  // stops one sample short of the luma's rim; a refused resize wrote nothing to extend.
  if (status == ippStsNoErr) FillChromaRim(in, out);
}

namespace {

// Distant rows two at a time (distant_row_pairs.h), the rows left over one at a time.
void MoveRows(const FrameFormat& in, const FrameFormat& out, bool flip, BgrToBgraRowKernel single,
              BgrToBgraRowPairKernel pair) {
  // The row count and the width come from out, so in must have at least as many rows and pixels.
  ForEachDistantRowPair(
      out.height, out.stride[0],
      [&](int top, int bottom) {
        // The flip is applied to the output row alone, so the kernels need no flipped form of
        // their own.
        pair(OutputRow(out, top, flip), InputRow(in, top), OutputRow(out, bottom, flip), InputRow(in, bottom),
             out.width);
      },
      [&](int r) { single(OutputRow(out, r, flip), InputRow(in, r), out.width); });
}

}  // namespace

void CFrameConverter::BgrToBgra(const FrameFormat& in, const FrameFormat& out) {
  MoveRows(in, out, verticalFlip, bgrToBgraRowKernel, bgrToBgraRowPairKernel);
}

void CFrameConverter::BgraToBgr(const FrameFormat& in, const FrameFormat& out) {
  MoveRows(in, out, verticalFlip, bgraToBgrRowKernel, bgraToBgrRowPairKernel);
}

void CFrameConverter::CopyOrMirrorBgra(const FrameFormat& in, const FrameFormat& out) {
  // Mirroring about the horizontal axis swaps top and bottom. As an AC4 form the mirror leaves the
  // output's fourth bytes as they were, while the unflipped copy takes all four.
  if (verticalFlip) {
    ippiMirror_8u_AC4R(in.plane[0], in.stride[0], out.plane[0], out.stride[0], {in.width, in.height},
                       ippAxsHorizontal);
    return;
  }
  // Copying row by row allows the two strides to differ and leaves the output's row padding alone.
  for (int r = 0; r < in.height; ++r) std::memcpy(OutputRow(out, r, false), InputRow(in, r), 4 * size_t(in.width));
}

void CFrameConverter::CopyOrMirrorBgr(const FrameFormat& in, const FrameFormat& out) {
  if (verticalFlip) {
    ippiMirror_8u_C3R(in.plane[0], in.stride[0], out.plane[0], out.stride[0], {in.width, in.height},
                      ippAxsHorizontal);
    return;
  }
  for (int r = 0; r < in.height; ++r) std::memcpy(OutputRow(out, r, false), InputRow(in, r), 3 * size_t(in.width));
}

void CFrameConverter::DeinterlaceBgra(const FrameFormat& in, const FrameFormat& out) {
  // Method 1 alone interpolates; every other value blends the fields. Each path has its own row
  // kernel, so the two are not interchangeable.
  if (deinterlaceMethod == 1) InterpolateFieldBgra(in, out, alternateRowKernel);
  else BlendFieldsBgra(in, out, blendRowKernel);
  endMmxHook();
}

void CFrameConverter::DeinterlaceBgr(const FrameFormat& in, const FrameFormat& out) {
  if (deinterlaceMethod == 1) InterpolateFieldBgr(in, out, alternateRowKernel);
  else BlendFieldsBgr(in, out, blendRowKernel);
  endMmxHook();
}

void CFrameConverter::DeinterlacePlanar(const FrameFormat& in, const FrameFormat& out) {
  if (deinterlaceMethod == 1) InterpolateFieldPlanar(in, out, alternateRowKernel);
  else BlendFieldsPlanar(in, out, blendRowKernel);
  endMmxHook();
}

}  // namespace frameconv
