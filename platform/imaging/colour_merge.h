// Four-byte pixels written over a destination whose fourth bytes stay as they are, the way the
// resize and mirror primitives treat 32-bit pictures: one masked 32-bit merge per pixel.
#pragma once

#include <cstdint>
#include <cstring>

namespace imaging {

// Puts the first three bytes of the pixel at src into the pixel at dst, whose fourth byte stays;
// src may be dst.
inline void MergeColourBytes(const uint8_t* src, uint8_t* dst) {
  static constexpr uint8_t kColourBytes[4] = {0xFF, 0xFF, 0xFF, 0x00};
  uint32_t colourMask;
  std::memcpy(&colourMask, kColourBytes, 4);
  uint32_t pixel;
  uint32_t old;
  std::memcpy(&pixel, src, 4);
  std::memcpy(&old, dst, 4);
  const uint32_t merged = (pixel & colourMask) | (old & ~colourMask);
  std::memcpy(dst, &merged, 4);
}

}  // namespace imaging
