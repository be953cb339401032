#include "wmf_picture_scaler.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

extern "C" {
#include <libswscale/swscale.h>
}

#include "wmf_swscale_factors.h"
#include "wmf_video_decoder.h"

namespace wmf {
namespace {

constexpr int kScalerFlags = SWS_BICUBIC;  // the command-line tool's default, for equal pictures
// Bytes past a picture that the scaler's vector stores may write when it converts straight into
// the sample (24 measured; kept with room to spare).
constexpr size_t kStoreSlack = 128;
// About this many bytes of converted rows make one band: small enough to stay in a core's
// second-level cache beside what the caller converts them into.
constexpr size_t kBandBytes = 96 * 1024;

}  // namespace

PictureScaler::PictureScaler(int32_t width, int32_t height, std::shared_ptr<BufferPool> pool)
    : width_(width), height_(height), pool_(std::move(pool)) {
  const size_t stride = Rgb24Stride(static_cast<uint32_t>(width_));
  bandRows_ = std::max<int>(2, std::min<int>(static_cast<int>(kBandBytes / stride), height_) & ~1);
}

PictureScaler::~PictureScaler() {
  sws_freeContext(whole_);
  sws_freeContext(band_);
  sws_freeContext(lastBand_);
}

PictureScaler::ScalerKey PictureScaler::KeyOf(const AVFrame& frame, int height) {
  return {frame.width, height, frame.format, frame.colorspace, frame.color_range};
}

SwsContext* PictureScaler::ScalerFor(const AVFrame& frame, int height, SwsContext*& slot, ScalerKey& key) {
  const ScalerKey wanted = KeyOf(frame, height);
  if (slot && key == wanted) return slot;
  sws_freeContext(slot);
  key = ScalerKey{};
  // A band has as many rows on both sides; a whole picture goes to the delivered size.
  const int targetHeight = height == frame.height ? height_ : height;
  slot = sws_getContext(frame.width, height, static_cast<AVPixelFormat>(frame.format), width_, targetHeight,
                        AV_PIX_FMT_BGR24, kScalerFlags, nullptr, nullptr, nullptr);
  if (!slot) return nullptr;
  // Like the command-line tool: the defaults (BT.601, limited range) unless the picture says more.
  if (frame.colorspace != AVCOL_SPC_UNSPECIFIED || frame.color_range != AVCOL_RANGE_UNSPECIFIED) {
    int *inverse = nullptr, *table = nullptr;
    int sourceFull = 0, targetFull = 0, brightness = 0, contrast = 0, saturation = 0;
    sws_getColorspaceDetails(slot, &inverse, &sourceFull, &table, &targetFull, &brightness, &contrast, &saturation);
    const int* coefficients = frame.colorspace != AVCOL_SPC_UNSPECIFIED ? sws_getCoefficients(frame.colorspace) : inverse;
    if (frame.color_range != AVCOL_RANGE_UNSPECIFIED) sourceFull = frame.color_range == AVCOL_RANGE_JPEG;
    sws_setColorspaceDetails(slot, coefficients, sourceFull, table, targetFull, brightness, contrast, saturation);
  }
  key = wanted;
  return slot;
}

bool PictureScaler::ConvertsInOnePass(const AVFrame& frame) const {
  // Planar 4:2:0 at the delivered size, rows of whole 8-pixel groups (no row padding) and an
  // even height: for these the flipped source gives exactly the picture converted top-down,
  // and each pair of rows converts on its own, so bands of even height give the same rows.
  return frame.format == AV_PIX_FMT_YUV420P && frame.width == width_ && frame.height == height_ && width_ % 8 == 0 &&
         height_ % 2 == 0;
}

void PictureScaler::ConvertFlipped(SwsContext* scaler, const AVFrame& frame, int firstRow, int rows,
                                   uint8_t* target) const {
  // The source planes are handed over bottom row first, so the scaler writes the rows bottom-up.
  const uint8_t* planes[4] = {};
  int strides[4] = {};
  for (int plane = 0; plane < 3; ++plane) {
    const int planeRows = plane == 0 ? frame.height : (frame.height + 1) / 2;
    const int first = plane == 0 ? firstRow : firstRow / 2;
    planes[plane] = frame.data[plane] + static_cast<ptrdiff_t>(frame.linesize[plane]) * (planeRows - 1 - first);
    strides[plane] = -frame.linesize[plane];
  }
  uint8_t* targets[4] = {target, nullptr, nullptr, nullptr};
  int targetStrides[4] = {static_cast<int>(Rgb24Stride(static_cast<uint32_t>(width_))), 0, 0, 0};
  sws_scale(scaler, planes, strides, 0, rows, targets, targetStrides);
}

bool PictureScaler::Convert(const AVFrame& frame, std::vector<uint8_t>& picture) {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t rowBytes = static_cast<size_t>(width_) * 3;
  const size_t stride = Rgb24Stride(static_cast<uint32_t>(width_));
  const size_t pictureBytes = PictureBytes();
  const bool direct = ConvertsInOnePass(frame);
  SwsContext* scaler = nullptr;
  size_t scratchStride = 0;
  try {
    // In one pass the scaler's vector stores may run a little past the last row.
    picture = pool_ ? pool_->Take(pictureBytes + (direct ? kStoreSlack : 0))
                    : std::vector<uint8_t>(pictureBytes + (direct ? kStoreSlack : 0));
    scaler = IsDecodablePictureSize(frame.width, frame.height) ? ScalerFor(frame, frame.height, whole_, wholeKey_) : nullptr;
    if (!scaler) {
      picture.resize(pictureBytes);
      std::fill(picture.begin(), picture.end(), uint8_t{0});
      return true;  // a picture this path cannot convert is delivered black
    }
    if (!direct) {
      scratchStride = (rowBytes + 63) / 64 * 64;
      scratch_.resize(scratchStride * height_ + 64);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (direct) {
    ConvertFlipped(scaler, frame, 0, frame.height, picture.data());
    picture.resize(pictureBytes);
    return true;
  }
  // Otherwise the scaler writes top-down into a scratch picture whose rows have room for its
  // vector stores; the rows are then laid out bottom-up with their padding zeroed.
  uint8_t* targets[4] = {scratch_.data(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(scratchStride), 0, 0, 0};
  sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, targets, strides);
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = picture.data() + stride * static_cast<size_t>(height_ - 1 - y);
    std::memcpy(row, scratch_.data() + scratchStride * y, rowBytes);
    std::memset(row + rowBytes, 0, stride - rowBytes);
  }
  return true;
}

bool PictureScaler::ConvertInBands(const AVFrame& frame, PictureBandReader& reader) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!ConvertsInOnePass(frame)) return false;
  const size_t stride = Rgb24Stride(static_cast<uint32_t>(width_));
  const int lastRows = height_ % bandRows_;
  SwsContext* band = ScalerFor(frame, bandRows_, band_, bandKey_);
  SwsContext* lastBand = lastRows ? ScalerFor(frame, lastRows, lastBand_, lastBandKey_) : nullptr;
  if (!band || (lastRows && !lastBand)) return false;
  try {
    bandBuffer_.resize(stride * bandRows_ + kStoreSlack);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int firstRow = 0; firstRow < height_; firstRow += bandRows_) {
    const int rows = std::min(bandRows_, height_ - firstRow);
    ConvertFlipped(rows == bandRows_ ? band : lastBand, frame, firstRow, rows, bandBuffer_.data());
    reader.Read(bandBuffer_.data(), stride, firstRow, rows);
  }
  return true;
}

bool PictureScaler::ConvertsToBgra(const AVFrame& frame) const {
  // libswscale's own routine, whose bytes the rows give, serves exactly the pictures that
  // convert in one pass; a picture of another size goes through its general scaler.
  return bgraRows_ && ConvertsInOnePass(frame);
}

bool PictureScaler::ConvertToBgra(const AVFrame& frame, uint8_t* target, ptrdiff_t stride) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!TakesBgraRows(target, stride) || !ConvertsToBgra(frame)) return false;
  // The factors of the scaler that would convert the picture whole, whose colour details follow
  // the picture's.
  const std::optional<YuvToRgbFactors> factors =
      SwscaleYuvToRgbFactors(ScalerFor(frame, frame.height, whole_, wholeKey_));
  if (!factors) return false;
  // Stored row 0 is the picture's bottom row; each row takes the chroma row of its own pair.
  for (int storedRow = 0; storedRow < height_; ++storedRow) {
    const int row = height_ - 1 - storedRow;
    bgraRows_(frame.data[0] + static_cast<ptrdiff_t>(frame.linesize[0]) * row,
              frame.data[1] + static_cast<ptrdiff_t>(frame.linesize[1]) * (row / 2),
              frame.data[2] + static_cast<ptrdiff_t>(frame.linesize[2]) * (row / 2), target + stride * storedRow, width_,
              *factors);
  }
  return true;
}

}  // namespace wmf
