/*
 * Turns stored uncompressed pictures into output samples, one sample per media object. Open checks
 * the size and creates a swscale context unless the stored form is already the output form; Decode
 * then allocates the sample and lets Convert fill it by one of three routes: a plain copy, a
 * row-for-row conversion, or a conversion through scratch_ followed by a vertical flip. The media
 * type and the decoder both take their row length from OutputStride, so the announced sample size
 * matches the delivered one. The scaler and scratch_ are reused from picture to picture, so calls
 * on one path must not overlap.
 */
#include "wmf_raw_video_decoder.h"

#include <cstring>
#include <new>

extern "C" {
#include <libswscale/swscale.h>
}

#include "wmf_picture_convert.h"
#include "wmf_video_decoder.h"

namespace wmf {
namespace {

constexpr int kScalerFlags = SWS_BICUBIC;  // as the compressed path, for equal pictures

bool OutputIsRgb32(RawVideoFormat stored) { return stored == RawVideoFormat::kRgb32; }

// Four-byte pixels need no padding, so a width of 5 gives 20 bytes in RGB32; in RGB24 the 15 pixel
// bytes take a 16-byte row.
size_t OutputStride(RawVideoFormat stored, int32_t width) {
  return OutputIsRgb32(stored) ? static_cast<size_t>(width) * 4 : Rgb24Stride(static_cast<uint32_t>(width));
}

// Windows RGB formats hold blue first in memory, hence the BGR names. YV12 shares YUV420P with
// I420 although its V plane is stored first, so the plane pointers given to the scaler must
// already be in U, V order.
AVPixelFormat SwsFormatOf(RawVideoFormat f) {
  switch (f) {
    case RawVideoFormat::kRgb555: return AV_PIX_FMT_RGB555LE;
    case RawVideoFormat::kRgb24: return AV_PIX_FMT_BGR24;
    case RawVideoFormat::kRgb32: return AV_PIX_FMT_BGRA;
    case RawVideoFormat::kI420:
    case RawVideoFormat::kIyuv:
    case RawVideoFormat::kYv12: return AV_PIX_FMT_YUV420P;
    case RawVideoFormat::kYuy2: return AV_PIX_FMT_YUYV422;
    case RawVideoFormat::kUyvy: return AV_PIX_FMT_UYVY422;
    case RawVideoFormat::kYvyu: return AV_PIX_FMT_YVYU422;
  }
  return AV_PIX_FMT_NONE;
}

}  // namespace

MediaTypeBlock RawVideoOutputType(RawVideoFormat stored, int32_t width, int32_t height, int64_t frameDuration,
                                  DWORD bitrate) {
  const bool rgb32 = OutputIsRgb32(stored);
  // A 5 by 3 picture in RGB24 gives 16 * 3 = 48 bytes, padding included.
  const DWORD imageSize = static_cast<DWORD>(OutputStride(stored, width) * static_cast<size_t>(height));
  VIDEOINFOHEADER info{};
  info.rcSource = info.rcTarget = RECT{0, 0, width, height};
  info.dwBitRate = bitrate;
  info.AvgTimePerFrame = frameDuration;
  // The positive height declares bottom-up rows, which is the order Convert writes.
  info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, static_cast<WORD>(rgb32 ? 32 : 24), BI_RGB, imageSize, 0, 0, 0, 0};
  WM_MEDIA_TYPE header{};
  header.majortype = WMMEDIATYPE_Video;
  header.subtype = rgb32 ? WMMEDIASUBTYPE_RGB32 : WMMEDIASUBTYPE_RGB24;
  header.bFixedSizeSamples = TRUE;
  header.lSampleSize = imageSize;
  header.formattype = WMFORMAT_VideoInfo;
  return MediaTypeBlock(header, &info, sizeof info);
}

std::unique_ptr<RawVideoDecodePath> RawVideoDecodePath::Open(RawVideoFormat stored, int32_t width, int32_t height,
                                                             std::shared_ptr<BufferPool> pool) {
  // LayoutOf reports size 0 for a picture it cannot describe; letting one through would make the
  // length test in Decode pass for an empty object.
  if (!IsDecodablePictureSize(width, height) || LayoutOf(stored, width, height).size == 0) return nullptr;
  std::unique_ptr<RawVideoDecodePath> path(new (std::nothrow) RawVideoDecodePath(stored, width, height, std::move(pool)));
  if (!path) return nullptr;
  // For RGB24 and RGB32 the scaler stays null, and Convert takes a null scaler as the sign to
  // copy.
  if (stored != RawVideoFormat::kRgb24 && stored != RawVideoFormat::kRgb32) {
    path->scaler_ = sws_getContext(width, height, SwsFormatOf(stored), width, height, AV_PIX_FMT_BGR24, kScalerFlags,
                                   nullptr, nullptr, nullptr);
    if (!path->scaler_) return nullptr;
  }
  return path;
}

// sws_freeContext accepts null, which covers the copied formats and a failed Open.
RawVideoDecodePath::~RawVideoDecodePath() { sws_freeContext(scaler_); }

// The caller must supply a full stored picture and an `out` already sized to stride times height,
// as neither is checked here. False means that the scratch picture could not be allocated.
bool RawVideoDecodePath::Convert(const uint8_t* picture, std::vector<uint8_t>& out) {
  const size_t stride = OutputStride(stored_, width_);
  if (!scaler_) {  // RGB24 and RGB32 are stored as they are delivered
    // Stored and delivered rows have the same padded length, so one copy moves the whole picture.
    std::memcpy(out.data(), picture, stride * static_cast<size_t>(height_));
    return true;
  }
  PicturePlanes source = PlanesOf(stored_, width_, height_, const_cast<uint8_t*>(picture));
  const uint8_t* planes[4] = {source.data[0], source.data[1], source.data[2], nullptr};
  int strides[4] = {source.stride[0], source.stride[1], source.stride[2], 0};
  const size_t rowBytes = static_cast<size_t>(width_) * 3;
  // Only RGB555 gets here among the RGB formats, the other two having been copied above.
  if (IsRgb(stored_)) {  // bottom-up in, bottom-up out: row for row
    uint8_t* targets[4] = {out.data(), nullptr, nullptr, nullptr};
    int targetStrides[4] = {static_cast<int>(stride), 0, 0, 0};
    sws_scale(scaler_, planes, strides, 0, height_, targets, targetStrides);
    // Clears the padding behind the pixels: at width 5, byte 15 of each 16-byte row.
    for (int y = 0; y < height_; ++y) std::memset(out.data() + stride * y + rowBytes, 0, stride - rowBytes);
    return true;
  }
  // Top-down YUV: converted into a scratch picture whose rows have room for the scaler's vector
  // stores, then laid out bottom-up.
  const size_t scratchStride = (rowBytes + 63) / 64 * 64;
  try {
    // At width 100 the 300 pixel bytes get a 320-byte row, and 64 spare bytes follow the last row.
    // Later pictures of the path reuse the allocation.
    scratch_.resize(scratchStride * static_cast<size_t>(height_) + 64);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* targets[4] = {scratch_.data(), nullptr, nullptr, nullptr};
  int targetStrides[4] = {static_cast<int>(scratchStride), 0, 0, 0};
  sws_scale(scaler_, planes, strides, 0, height_, targets, targetStrides);
  for (int y = 0; y < height_; ++y) {
    // Row 0 of the source is the top one and goes last: with height 3, rows 0, 1, 2 land in rows
    // 2, 1, 0.
    uint8_t* row = out.data() + stride * static_cast<size_t>(height_ - 1 - y);
    std::memcpy(row, scratch_.data() + scratchStride * y, rowBytes);
    std::memset(row + rowBytes, 0, stride - rowBytes);
  }
  return true;
}

bool RawVideoDecodePath::Decode(const asf::MediaObject& object, std::vector<DecodedSample>& out) {
  DecodedSample sample;
  sample.time = object.presentationTime;
  sample.duration = object.duration;
  // Each picture is complete in itself, so decoding can start at any of them.
  sample.cleanPoint = true;
  const size_t size = OutputStride(stored_, width_) * static_cast<size_t>(height_);
  try {
    sample.bytes = pool_ ? pool_->Take(size) : std::vector<uint8_t>(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Bytes beyond one picture are ignored; too few would make Convert read past the object's end,
  // so the sample is zeroed instead.
  if (object.data.size() < LayoutOf(stored_, width_, height_).size) {
    std::fill(sample.bytes.begin(), sample.bytes.end(), uint8_t{0});
  } else if (!Convert(object.data.data(), sample.bytes)) {
    return false;
  }
  out.push_back(std::move(sample));
  return true;
}

}  // namespace wmf
