// The two deinterlacing methods over the rows of one plane, and their layout wrappers.
#include "deinterlace.h"

#include <cstddef>
#include <cstring>

#include "deinterlace_rows.h"

namespace frameconv {

namespace {

// One plane of a picture: its first row, the distance between rows, and its extent.
struct PlaneRows {
  const uint8_t* in;
  ptrdiff_t inStride;
  uint8_t* out;
  ptrdiff_t outStride;
  ptrdiff_t rowBytes;
  int rows;

  const uint8_t* InRow(int r) const { return in + r * inStride; }
  uint8_t* OutRow(int r) const { return out + r * outStride; }
};

// The kernels stop at the last whole 4-byte group; these finish the row byte by byte.
void AverageTail(uint8_t* out, const uint8_t* a, const uint8_t* b, ptrdiff_t from, ptrdiff_t to) {
  for (ptrdiff_t i = from; i < to; ++i) out[i] = static_cast<uint8_t>((a[i] >> 1) + (b[i] >> 1));
}

void BlendTail(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* c, ptrdiff_t from,
               ptrdiff_t to) {
  for (ptrdiff_t i = from; i < to; ++i)
    out[i] = static_cast<uint8_t>((a[i] >> 2) + (b[i] >> 1) + (c[i] >> 2));
}

// Output row `dst` = average of input rows `first` and `first + 1`.
void AverageRow(const PlaneRows& p, int dst, int first) {
  const ptrdiff_t whole = p.rowBytes / 4;
  const uint8_t* a = p.InRow(first);
  AverageRows(p.OutRow(dst), a, static_cast<int>(whole), static_cast<int>(p.inStride));
  AverageTail(p.OutRow(dst), a, a + p.inStride, whole * 4, p.rowBytes);
}

void CopyRow(const PlaneRows& p, int dst, int src) {
  std::memcpy(p.OutRow(dst), p.InRow(src), static_cast<size_t>(p.rowBytes));
}

void BlendPlane(const PlaneRows& p, RowKernel blend) {
  if (p.rows <= 0 || p.rowBytes <= 0) return;
  if (p.rows == 1) {
    CopyRow(p, 0, 0);
    return;
  }
  const ptrdiff_t whole = p.rowBytes / 4;
  const int inStride = static_cast<int>(p.inStride);
  AverageRow(p, 0, 0);
  for (int r = 1; r <= p.rows - 2; ++r) {
    const uint8_t* above = p.InRow(r - 1);
    blend(p.OutRow(r), above, static_cast<int>(whole), inStride);
    BlendTail(p.OutRow(r), above, above + p.inStride, above + 2 * p.inStride, whole * 4, p.rowBytes);
  }
  AverageRow(p, p.rows - 1, p.rows - 2);
}

void InterpolatePlane(const PlaneRows& p, RowKernel alternate) {
  if (p.rows <= 0 || p.rowBytes <= 0) return;
  const ptrdiff_t whole = p.rowBytes / 4;
  const int inStride = static_cast<int>(p.inStride);
  // The last odd row, 2 * (rows / 2) - 1, is copied like the even rows, not rebuilt.
  const int lastRebuilt = 2 * (p.rows / 2) - 3;
  for (int r = 0; r < p.rows; ++r) {
    if (r % 2 == 1 && r <= lastRebuilt) {
      const uint8_t* above = p.InRow(r - 1);
      alternate(p.OutRow(r), above, static_cast<int>(whole), inStride);
      AverageTail(p.OutRow(r), above, above + 2 * p.inStride, whole * 4, p.rowBytes);
    } else {
      CopyRow(p, r, r);
    }
  }
}

PlaneRows FirstPlane(const FrameFormat& in, const FrameFormat& out, ptrdiff_t bytesPerSample) {
  return {in.plane[0], in.stride[0], out.plane[0], out.stride[0],
          bytesPerSample * static_cast<ptrdiff_t>(in.width), in.height};
}

// Chroma plane `index` (1 for U, 2 for V) of a 4:2:0 picture, each side with its own stride.
void CopyChromaPlane(const FrameFormat& in, const FrameFormat& out, int index) {
  if (in.width <= 0 || in.height <= 0) return;
  const PlaneRows p{in.plane[index], in.stride[index], out.plane[index], out.stride[index],
                    in.width / 2, in.height / 2};
  if (p.rowBytes <= 0) return;
  for (int r = 0; r < p.rows; ++r) CopyRow(p, r, r);
}

void CopyChroma(const FrameFormat& in, const FrameFormat& out) {
  CopyChromaPlane(in, out, 1);
  CopyChromaPlane(in, out, 2);
}

}  // namespace

void BlendFieldsBgra(const FrameFormat& in, const FrameFormat& out, RowKernel blend) {
  BlendPlane(FirstPlane(in, out, 4), blend);
}

void BlendFieldsBgr(const FrameFormat& in, const FrameFormat& out, RowKernel blend) {
  BlendPlane(FirstPlane(in, out, 3), blend);
}

void BlendFieldsPlanar(const FrameFormat& in, const FrameFormat& out, RowKernel blend) {
  BlendPlane(FirstPlane(in, out, 1), blend);
  CopyChroma(in, out);
}

void InterpolateFieldBgra(const FrameFormat& in, const FrameFormat& out, RowKernel alternate) {
  InterpolatePlane(FirstPlane(in, out, 4), alternate);
}

void InterpolateFieldBgr(const FrameFormat& in, const FrameFormat& out, RowKernel alternate) {
  InterpolatePlane(FirstPlane(in, out, 3), alternate);
}

void InterpolateFieldPlanar(const FrameFormat& in, const FrameFormat& out, RowKernel alternate) {
  InterpolatePlane(FirstPlane(in, out, 1), alternate);
  CopyChroma(in, out);
}

}  // namespace frameconv
