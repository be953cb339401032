// Packing of 8-bit channels into 16-bit pixels by truncation, shared by every blit form
// (the vector forms finish their rows with these).
#pragma once

#include <cstdint>
#include <cstring>

namespace rowops {

inline uint16_t PackRgb555(uint32_t blue, uint32_t green, uint32_t red) {
  return static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}
inline uint16_t PackRgb565(uint32_t blue, uint32_t green, uint32_t red) {
  return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

inline void StoreWord(uint8_t* at, uint16_t word) { std::memcpy(at, &word, 2); }
inline uint16_t LoadWord(const uint8_t* at) {
  uint16_t word;
  std::memcpy(&word, at, 2);
  return word;
}

// One BGRA pixel to 16 bits, by truncation.
inline void BgraPixelToRgb555(uint8_t* dst, const uint8_t* src) { StoreWord(dst, PackRgb555(src[0], src[1], src[2])); }
inline void BgraPixelToRgb565(uint8_t* dst, const uint8_t* src) { StoreWord(dst, PackRgb565(src[0], src[1], src[2])); }

// Threshold row value of the ordered dither: 0 for the first row; after a row, XOR 15 when the
// rows still to do (the finished one included) are odd in number, XOR 12 when even.
inline uint32_t NextDitherRowValue(uint32_t rowValue, int32_t rowsLeft) {
  return rowValue ^ ((rowsLeft & 1) ? 15u : 12u);
}

}  // namespace rowops
