/*
 * Packs the drawing at compile time and unpacks it at run time. The packer runs twice over the
 * values of the header's formula, first to count the bytes and then to fill an array of just that
 * size. The unpacker reads that array back, so a change to the group format must be made on both
 * sides.
 */
#include "embedded_picture.h"

#include <array>

namespace rowops {

namespace {

constexpr uint8_t ValueAt(int32_t index) {
  return EmbeddedPictureValue(index % kEmbeddedPictureSide, index / kEmbeddedPictureSide);
}

// Packs the drawing greedily: zero runs of up to 128, otherwise a value and up to seven
// further pairs, ending a literal before two zeros in a row. With `out` null it only counts.
constexpr int32_t Pack(uint8_t* out) {
  int32_t size = 0, index = 0;
  auto emit = [&](uint8_t byte) {
    if (out) out[size] = byte;
    ++size;
  };
  while (index < kEmbeddedPictureBytes) {
    if (ValueAt(index) == 0) {
      int32_t run = 0;
      while (index + run < kEmbeddedPictureBytes && run < 128 && ValueAt(index + run) == 0) ++run;
      // A run of 1 gives 0x80 and a run of 128 gives 0xFF.
      emit(static_cast<uint8_t>(0x80 + run - 1));
      index += run;
      continue;
    }
    const uint8_t first = ValueAt(index++);
    int32_t pairs = 0;
    // The bound admits only whole pairs inside the drawing.
    while (pairs < 7 && index + 2 * pairs + 1 < kEmbeddedPictureBytes &&
           !(ValueAt(index + 2 * pairs) == 0 && ValueAt(index + 2 * pairs + 1) == 0)) {
      ++pairs;
    }
    // Value 5 with two pairs gives 0x25; at most 7 pairs keeps the top bit clear, which marks zero
    // runs.
    emit(static_cast<uint8_t>(pairs << 4 | first));
    for (int32_t pair = 0; pair < pairs; ++pair, index += 2) {
      emit(static_cast<uint8_t>(ValueAt(index) << 4 | ValueAt(index + 1)));
    }
  }
  return size;
}

constexpr int32_t kPackedSize = Pack(nullptr);

constexpr std::array<uint8_t, kPackedSize> MakePacked() {
  std::array<uint8_t, kPackedSize> bytes{};
  Pack(bytes.data());
  return bytes;
}

constexpr std::array<uint8_t, kPackedSize> kPacked = MakePacked();

}  // namespace

PackedPicture EmbeddedPicturePacked() { return {kPacked.data(), kPackedSize}; }

void UnpackEmbeddedPicture(uint8_t* dst) {
  int32_t written = 0, read = 0;
  // Drops values past the end, so a group cannot write beyond the drawing.
  auto put = [&](uint8_t value) {
    if (written < kEmbeddedPictureBytes) dst[written++] = value;
  };
  while (written < kEmbeddedPictureBytes && read < kPackedSize) {
    const uint8_t control = kPacked[read++];
    if (control >= 0x80) {
      for (int32_t zero = 0; zero < control - 127; ++zero) put(0);
      continue;
    }
    put(control & 0x0F);
    for (int32_t pair = 0; pair < control >> 4 && read < kPackedSize; ++pair) {
      const uint8_t both = kPacked[read++];
      put(both >> 4);
      put(both & 0x0F);
    }
  }
}

}  // namespace rowops
