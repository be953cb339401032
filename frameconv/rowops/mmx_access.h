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

}  // namespace rowops
