/*
 * Runs a vector form over the columns it cannot do in place by staging each row pair in a zeroed
 * stack buffer wide enough for a whole group. The direction decides which side is copied in and
 * which is copied back, while the form call between the two copies is the same either way.
 */
#include "padded_tail.h"

#include <cstddef>
#include <cstring>

namespace frameconv {

namespace {

// One padded row pair on the stack: packed rows and planes of kPaddedTailPixels pixels.
struct PaddedRows {
  // Sized for four-byte pixels, 32 * 4 = 128 bytes a row; narrower pixels use only the front of
  // each row, and the stride stays the same.
  static constexpr int kPackedStride = kPaddedTailPixels * kMaxPackedPixelBytes;
  uint8_t packed[2 * kPackedStride] = {};
  uint8_t y[2 * kPaddedTailPixels] = {};
  uint8_t u[kPaddedTailPixels / 2] = {};
  uint8_t v[kPaddedTailPixels / 2] = {};
};

}  // namespace

void ConvertTailThroughPaddedRows(const PackedPicture& picture, int first, int count, PackedKernel form,
                                  PackedDirection direction) {
  if (count <= 0) return;
  // Zeroed once and reused for all row pairs: the copies in touch only the first count columns, so
  // the input padding stays zero.
  PaddedRows padded;
  const size_t packedBytes = static_cast<size_t>(count) * picture.bytesPerPixel;
  // One chroma sample serves two columns, so six BGR pixels make 18 packed bytes, 6 luma bytes a
  // row and 3 bytes of each chroma plane.
  const size_t chromaBytes = static_cast<size_t>(count) / 2;
  ForEachRowPair(picture, [&](const RowPair& rows) {
    uint8_t* packedRows[2] = {rows.packedTop + first * picture.bytesPerPixel,
                              rows.packedBottom + first * picture.bytesPerPixel};
    uint8_t* lumaRows[2] = {rows.yTop + first, rows.yBottom + first};
    // Halving first finds the right chroma sample only when first is even.
    uint8_t* uRow = rows.u + first / 2;
    uint8_t* vRow = rows.v + first / 2;

    if (direction == PackedDirection::ToPlanar) {
      for (int i = 0; i < 2; ++i) std::memcpy(padded.packed + i * PaddedRows::kPackedStride, packedRows[i], packedBytes);
    } else {
      for (int i = 0; i < 2; ++i) std::memcpy(padded.y + i * kPaddedTailPixels, lumaRows[i], static_cast<size_t>(count));
      std::memcpy(padded.u, uRow, chromaBytes);
      std::memcpy(padded.v, vRow, chromaBytes);
    }
    // Always a full-width pair with flip 0, so any row order must already be in the RowPair
    // pointers.
    form(padded.packed, PaddedRows::kPackedStride, padded.y, padded.u, padded.v, kPaddedTailPixels,
         kPaddedTailPixels / 2, kPaddedTailPixels, 2, 0);
    if (direction == PackedDirection::ToPlanar) {
      for (int i = 0; i < 2; ++i) std::memcpy(lumaRows[i], padded.y + i * kPaddedTailPixels, static_cast<size_t>(count));
      std::memcpy(uRow, padded.u, chromaBytes);
      std::memcpy(vRow, padded.v, chromaBytes);
    } else {
      for (int i = 0; i < 2; ++i) std::memcpy(packedRows[i], padded.packed + i * PaddedRows::kPackedStride, packedBytes);
    }
  });
}

}  // namespace frameconv
