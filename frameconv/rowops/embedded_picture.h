// A 128 x 128 drawing in eight grey levels (0..7, one byte per value), kept packed as groups:
// a control byte 0x80..0xFF stands for c - 127 zero values; 0x00..0x7F for the value c & 0x0F
// followed by c >> 4 bytes of two values each, high nibble first.
#pragma once

#include <cstdint>

namespace rowops {

constexpr int32_t kEmbeddedPictureSide = 128;
constexpr int32_t kEmbeddedPictureBytes = kEmbeddedPictureSide * kEmbeddedPictureSide;

// The drawing's value at (x, y): rings around the centre, zero outside them.
constexpr uint8_t EmbeddedPictureValue(int32_t x, int32_t y) {
  const int32_t dx = x - 64, dy = y - 64, distance = dx * dx + dy * dy;
  return distance >= 60 * 60 ? 0 : static_cast<uint8_t>((distance / 200 + (x / 16 + y / 16)) % 8);
}

// Unpacks the drawing: exactly kEmbeddedPictureBytes bytes from dst on.
void UnpackEmbeddedPicture(uint8_t* dst);

// The packed groups (for tests of the packing).
struct PackedPicture {
  const uint8_t* bytes;
  int32_t size;
};
PackedPicture EmbeddedPicturePacked();

}  // namespace rowops
