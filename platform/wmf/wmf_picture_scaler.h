// The conversion of decoded pictures to what the uncompressed video path delivers: 24-bit BGR,
// stored bottom-up with rows padded to 4 bytes, at the stream's declared picture size, made by
// libswscale. A whole picture can be converted at once, or, for the common planar 4:2:0 case,
// a band of rows at a time into a small buffer that stays in the processor's cache, so that a
// caller converting on into its own layout never sends the 24-bit picture through memory;
// and where the caller wants 32-bit pixels, our own vector rows write them straight from the
// planar picture, with the bytes libswscale would give.
// Safe to use from any thread: one conversion runs at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "wmf_buffer.h"
#include "wmf_picture_bands.h"
#include "wmf_yuv_bgra_rows.h"

extern "C" {
#include <libavutil/frame.h>
}

struct SwsContext;

namespace wmf {

struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

class PictureScaler {
 public:
  // Pictures of `width` × `height` (positive, decodable); whole pictures are allocated from `pool`.
  PictureScaler(int32_t width, int32_t height, std::shared_ptr<BufferPool> pool);
  ~PictureScaler();
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  size_t PictureBytes() const { return static_cast<size_t>(Rgb24Stride(static_cast<uint32_t>(width_))) * height_; }

  // The whole converted picture into `picture` (resized to PictureBytes()); a picture that
  // cannot be converted is black. False only when memory ran out.
  bool Convert(const AVFrame& frame, std::vector<uint8_t>& picture);
  // The converted picture, bottom row first, a band of rows at a time, each band handed to
  // `reader` before the next is made. False, with nothing handed over, when this picture does
  // not convert in bands (the caller converts it whole) or memory ran out.
  bool ConvertInBands(const AVFrame& frame, PictureBandReader& reader);

  // True when `frame` converts straight into 32-bit pixels (ConvertToBgra).
  bool ConvertsToBgra(const AVFrame& frame) const;
  // True when `target` can take 32-bit rows of the delivered width `stride` bytes apart: not
  // null, and |stride| at least 4 × width.
  bool TakesBgraRows(const uint8_t* target, ptrdiff_t stride) const {
    return target && (stride < 0 ? -stride : stride) >= 4 * static_cast<ptrdiff_t>(width_);
  }
  // The converted picture as 32-bit pixels, its three bytes and then 0, stored row i (row 0
  // the bottom one) at target + i × stride, a target that TakesBgraRows. False, with nothing
  // written, when this picture does not convert so.
  bool ConvertToBgra(const AVFrame& frame, uint8_t* target, ptrdiff_t stride);

 private:
  // What a scaler was made for.
  struct ScalerKey {
    int width = 0, height = 0, format = -1, space = -1, range = -1;
    bool operator==(const ScalerKey&) const = default;
  };
  static ScalerKey KeyOf(const AVFrame& frame, int height);
  // A scaler from `frame`'s pictures (`height` of its rows) to 24-bit BGR of the delivered
  // width and `height` rows, kept in `slot` while the pictures keep their format.
  SwsContext* ScalerFor(const AVFrame& frame, int height, SwsContext*& slot, ScalerKey& key);
  // True when the picture converts straight into the sample, bottom-up, in one pass.
  bool ConvertsInOnePass(const AVFrame& frame) const;
  // Converts `rows` source rows from stored row `firstRow` (both even) into `target`.
  void ConvertFlipped(SwsContext* scaler, const AVFrame& frame, int firstRow, int rows, uint8_t* target) const;

  const int32_t width_, height_;
  const std::shared_ptr<BufferPool> pool_;
  std::mutex mutex_;
  SwsContext* whole_ = nullptr;
  ScalerKey wholeKey_;
  SwsContext* band_ = nullptr;      // bandRows_ rows
  ScalerKey bandKey_;
  SwsContext* lastBand_ = nullptr;  // the rows left after the whole bands
  ScalerKey lastBandKey_;
  int bandRows_ = 0;
  std::vector<uint8_t> scratch_;  // one top-down picture, rows aligned to 64 bytes
  std::vector<uint8_t> bandBuffer_;  // one band of converted rows
  const YuvRowToBgraKernel bgraRows_ = SelectedVectorYuvRowToBgra();  // null: none faster than libswscale
};

// A decoded picture not converted yet, and what converts it.
struct DecodedPicture {
  FramePtr frame;
  std::shared_ptr<PictureScaler> scaler;
};

}  // namespace wmf
