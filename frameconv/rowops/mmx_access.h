// Unaligned loads and stores of MMX registers, for the MMX forms of the row operations.
#pragma once

#include <mmintrin.h>

#include <cstdint>
#include <cstring>

namespace rowops {

inline __m64 Load64(const uint8_t* at) {
  __m64 value;
  std::memcpy(&value, at, 8);
  return value;
}
inline void Store64(uint8_t* at, __m64 value) { std::memcpy(at, &value, 8); }
inline __m64 Load32(const uint8_t* at) {
  int32_t value;
  std::memcpy(&value, at, 4);
  return _mm_cvtsi32_si64(value);
}
inline void Store32(uint8_t* at, __m64 value) {
  const int32_t low = _mm_cvtsi64_si32(value);
  std::memcpy(at, &low, 4);
}
inline __m64 Constant64(uint64_t bits) { return _mm_cvtsi64_m64(static_cast<long long>(bits)); }

// 32-bit lanes holding 16-bit values (0..65535) narrowed to four 16-bit words: the signed pack
// would saturate values above 32767, so each lane is sign-extended from bit 15 first.
inline __m64 PackLowWords(__m64 first, __m64 second) {
  first = _mm_srai_pi32(_mm_slli_pi32(first, 16), 16);
  second = _mm_srai_pi32(_mm_slli_pi32(second, 16), 16);
  return _mm_packs_pi32(first, second);
}

// Two BGRA pixels to two 16-bit values in 32-bit lanes, by masks and shifts per lane.
inline __m64 PairToRgb565(__m64 pair) {
  const __m64 blue = _mm_and_si64(_mm_srli_pi32(pair, 3), _mm_set1_pi32(0x001F));
  const __m64 green = _mm_and_si64(_mm_srli_pi32(pair, 5), _mm_set1_pi32(0x07E0));
  const __m64 red = _mm_and_si64(_mm_srli_pi32(pair, 8), _mm_set1_pi32(0xF800));
  return _mm_or_si64(_mm_or_si64(blue, green), red);
}
inline __m64 PairToRgb555(__m64 pair) {
  const __m64 blue = _mm_and_si64(_mm_srli_pi32(pair, 3), _mm_set1_pi32(0x001F));
  const __m64 green = _mm_and_si64(_mm_srli_pi32(pair, 6), _mm_set1_pi32(0x03E0));
  const __m64 red = _mm_and_si64(_mm_srli_pi32(pair, 9), _mm_set1_pi32(0x7C00));
  return _mm_or_si64(_mm_or_si64(blue, green), red);
}

// Two BGRA pixels to their six BGR bytes in the low 48 bits.
inline __m64 CompactPairToBgr(__m64 pair) {
  return _mm_or_si64(_mm_and_si64(pair, Constant64(0x0000000000FFFFFFull)),
                     _mm_and_si64(_mm_srli_si64(pair, 8), Constant64(0x0000FFFFFF000000ull)));
}

}  // namespace rowops
