// Plain deinterlacing row kernels: four bytes at a time as one 32-bit word. Clearing the
// low bits of every byte before the shift keeps a byte's bits out of its neighbour, and the
// truncated terms sum to at most 254, so the word additions never carry between bytes.
#include "deinterlace_rows.h"

#include <cstddef>
#include <cstring>

namespace frameconv {

namespace {

constexpr uint32_t kHalfMask = 0xFEFEFEFEu;     // bits that survive a shift right by 1
constexpr uint32_t kQuarterMask = 0xFCFCFCFCu;  // bits that survive a shift right by 2

// Rows may start at any address, so words move through memcpy.
inline uint32_t LoadWord(const uint8_t* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline void StoreWord(uint8_t* p, uint32_t word) { std::memcpy(p, &word, sizeof word); }

inline uint32_t Half(uint32_t word) { return (word & kHalfMask) >> 1; }
inline uint32_t Quarter(uint32_t word) { return (word & kQuarterMask) >> 2; }

}  // namespace

void AverageRows(uint8_t* out, const uint8_t* in, int groups, int inStride) {
  const uint8_t* below = in + static_cast<ptrdiff_t>(inStride);
  for (int g = 0; g < groups; ++g) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(g) * 4;
    StoreWord(out + at, Half(LoadWord(in + at)) + Half(LoadWord(below + at)));
  }
}

void BlendRows(uint8_t* out, const uint8_t* in, int groups, int inStride) {
  const uint8_t* middle = in + static_cast<ptrdiff_t>(inStride);
  const uint8_t* below = in + 2 * static_cast<ptrdiff_t>(inStride);
  for (int g = 0; g < groups; ++g) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(g) * 4;
    StoreWord(out + at,
              Quarter(LoadWord(in + at)) + Half(LoadWord(middle + at)) + Quarter(LoadWord(below + at)));
  }
}

void AverageAlternateRows(uint8_t* out, const uint8_t* in, int groups, int inStride) {
  const uint8_t* twoBelow = in + 2 * static_cast<ptrdiff_t>(inStride);
  for (int g = 0; g < groups; ++g) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(g) * 4;
    StoreWord(out + at, Half(LoadWord(in + at)) + Half(LoadWord(twoBelow + at)));
  }
}

}  // namespace frameconv
