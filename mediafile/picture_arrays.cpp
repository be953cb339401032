#include "picture_arrays.h"

#include <cstring>

namespace qovwmv {

namespace {

ULONG NonNegative(int32_t size) { return static_cast<ULONG>(size > 0 ? size : 0); }

}  // namespace

bool PictureSizeFits(int64_t width, int64_t height) {
  const int64_t pixelsWide = width < 0 ? -width : width;
  const int64_t rows = height < 0 ? -height : height;
  const int64_t rowBytes = 4 * pixelsWide + 4;
  return pixelsWide <= INT32_MAX && rows <= INT32_MAX && rowBytes * rows <= INT32_MAX;
}

int64_t PaddedRgb24RowBytes(int64_t width) { return (width * 24 + 31) / 32 * 4; }

uint64_t ArrayPictureBytes(const frameconv::CFrameConverter& converter) {
  const frameconv::FrameFormat& target = converter.targetFormat;
  return static_cast<uint64_t>(BytesPerPixel(target)) * NonNegative(target.width) * NonNegative(target.height);
}

uint64_t ArrayByteCount(const SAFEARRAY* array) {
  if (!array || !array->pvData || array->cDims == 0) return 0;
  uint64_t bytes = array->cbElements;
  for (USHORT dimension = 0; dimension < array->cDims; ++dimension) {
    bytes *= array->rgsabound[dimension].cElements;
    if (bytes > (uint64_t{1} << 40)) return bytes;  // beyond any picture; avoids wrapping
  }
  return bytes;
}

bool CanHoldPicture(const SAFEARRAY* array, uint64_t pictureBytes) {
  if (!array || array->cDims == 0 || array->cbElements != 1) return false;
  return pictureBytes == 0 || ArrayByteCount(array) >= pictureBytes;
}

void CopyPicture(const SAFEARRAY* from, SAFEARRAY* to, uint64_t pictureBytes) {
  if (pictureBytes == 0 || from == to) return;
  if (ArrayByteCount(from) < pictureBytes || ArrayByteCount(to) < pictureBytes) return;
  std::memcpy(to->pvData, from->pvData, pictureBytes);
}

qovcom::SafeArrayOwner NewPictureArray(const frameconv::CFrameConverter& converter) {
  const frameconv::FrameFormat& target = converter.targetFormat;
  const SAFEARRAYBOUND bounds[3] = {
      {static_cast<ULONG>(BytesPerPixel(target)), 0},
      {NonNegative(target.width), 0},
      {NonNegative(target.height), 0},
  };
  return qovcom::SafeArrayOwner(SafeArrayCreate(VT_UI1, 3, bounds));
}

}  // namespace qovwmv
