// MMX deinterlacing row kernels: eight bytes a step in one MMX register with the plain
// kernels' masks; an odd last 4-byte group goes through the plain kernel. The MMX state is
// left for the caller to end once per method.
#include <mmintrin.h>

#include <cstddef>
#include <cstring>

#include "deinterlace_rows.h"

namespace frameconv {

namespace {

// Rows may start at any address, so registers move through memcpy.
inline __m64 Load(const uint8_t* p) {
  __m64 value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline void Store(uint8_t* p, __m64 value) { std::memcpy(p, &value, sizeof value); }

// Masked before the 64-bit shift, so no bit crosses into the byte below.
inline __m64 Half(__m64 value) {
  return _mm_srli_si64(_mm_and_si64(value, _mm_set1_pi32(static_cast<int>(0xFEFEFEFEu))), 1);
}

inline __m64 Quarter(__m64 value) {
  return _mm_srli_si64(_mm_and_si64(value, _mm_set1_pi32(static_cast<int>(0xFCFCFCFCu))), 2);
}

}  // namespace

void BlendRowsMmx(uint8_t* out, const uint8_t* in, int groups, int inStride) {
  const uint8_t* middle = in + static_cast<ptrdiff_t>(inStride);
  const uint8_t* below = in + 2 * static_cast<ptrdiff_t>(inStride);
  const int steps = groups / 2;
  for (int s = 0; s < steps; ++s) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(s) * 8;
    Store(out + at, _mm_add_pi8(_mm_add_pi8(Quarter(Load(in + at)), Half(Load(middle + at))),
                                Quarter(Load(below + at))));
  }
  if (groups % 2 != 0) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(steps) * 8;
    BlendRows(out + at, in + at, 1, inStride);
  }
}

void AverageAlternateRowsMmx(uint8_t* out, const uint8_t* in, int groups, int inStride) {
  const uint8_t* twoBelow = in + 2 * static_cast<ptrdiff_t>(inStride);
  const int steps = groups / 2;
  for (int s = 0; s < steps; ++s) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(s) * 8;
    Store(out + at, _mm_add_pi8(Half(Load(in + at)), Half(Load(twoBelow + at))));
  }
  if (groups % 2 != 0) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(steps) * 8;
    AverageAlternateRows(out + at, in + at, 1, inStride);
  }
}

}  // namespace frameconv
