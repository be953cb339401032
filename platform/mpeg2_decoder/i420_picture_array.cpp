#include "i420_picture_array.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace qovmpeg2 {

namespace {

// Copies rows of width bytes from a plane with its own stride into a packed plane.
uint8_t* CopyPlane(const uint8_t* source, int stride, int width, int height, uint8_t* target) {
  for (int row = 0; row < height; ++row, source += stride, target += width) std::memcpy(target, source, width);
  return target;
}

}  // namespace

HRESULT MakeI420PictureArray(const AVFrame& picture, SAFEARRAY** array) {
  *array = nullptr;
  if (picture.format != AV_PIX_FMT_YUV420P && picture.format != AV_PIX_FMT_YUVJ420P) return E_NOTIMPL;
  const int width = picture.width;
  const int height = picture.height;
  if (width <= 0 || height <= 0) return E_NOTIMPL;
  // Two bytes per pixel, as the frame arrays of every 4:2:0 colour space are sized.
  const SAFEARRAYBOUND bounds[3] = {{2, 0}, {static_cast<ULONG>(width), 0}, {static_cast<ULONG>(height), 0}};
  SAFEARRAY* made = SafeArrayCreate(VT_UI1, 3, bounds);
  if (!made) return E_OUTOFMEMORY;
  uint8_t* target = static_cast<uint8_t*>(made->pvData);
  target = CopyPlane(picture.data[0], picture.linesize[0], width, height, target);
  target = CopyPlane(picture.data[1], picture.linesize[1], width / 2, height / 2, target);
  CopyPlane(picture.data[2], picture.linesize[2], width / 2, height / 2, target);
  *array = made;
  return S_OK;
}

}  // namespace qovmpeg2
