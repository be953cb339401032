// MMX forms of the BGRA-to-16-bit conversions (eight pixels a step, then pairs, then one) and
// the extended MMX forms of the BGR <-> BGRA moves (eight pixels a step, non-temporal stores,
// a store fence before returning).
#include <xmmintrin.h>

#include "mmx_access.h"
#include "pixel_blits.h"
#include "pixel_pack.h"
#include "row_walk.h"

namespace rowops {

namespace {

// Both converters are template arguments and must agree, since the pair converter does the bulk of
// a row and the single-pixel one the last pixel of an odd width. Width 11 goes as 8 + 2 + 1
// pixels.
template <__m64 (*kPairTo16)(__m64), void (*kPixelTo16)(uint8_t*, const uint8_t*)>
void To16Rows(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
              int32_t height) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
      const uint8_t* pixels = in + 4 * x;
      Store64(out + 2 * x, PackLowWords(kPairTo16(Load64(pixels)), kPairTo16(Load64(pixels + 8))));
      Store64(out + 2 * x + 8, PackLowWords(kPairTo16(Load64(pixels + 16)), kPairTo16(Load64(pixels + 24))));
    }
    for (; x + 2 <= width; x += 2) {
      const __m64 words = kPairTo16(Load64(in + 4 * x));
      // Packing the pair with itself puts both pixels in the low 32 bits, so a four-byte store
      // ends exactly after the second one.
      Store32(out + 2 * x, PackLowWords(words, words));
    }
    if (x < width) kPixelTo16(out + 2 * x, in + 4 * x);
  });
  // MMX registers share the x87 register stack, so later x87 floating-point code would go wrong
  // without this reset. Once after the last row is enough.
  _mm_empty();
}

// Writes eight bytes around the caches. Such stores are weakly ordered, so a routine using this
// has to end with a store fence.
inline void StreamStore(uint8_t* at, __m64 value) { _mm_stream_pi(reinterpret_cast<__m64*>(at), value); }

}  // namespace

void BgraToRgb555Mmx(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                     int32_t height) {
  To16Rows<PairToRgb555, BgraPixelToRgb555>(dst, dstStride, src, srcStride, width, height);
}

void BgraToRgb565Mmx(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                     int32_t height) {
  To16Rows<PairToRgb565, BgraPixelToRgb565>(dst, dstStride, src, srcStride, width, height);
}

void BgraToBgrMmxExt(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                     int32_t height) {
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
      const uint8_t* pixels = in + 4 * x;
      const __m64 c0 = CompactPairToBgr(Load64(pixels)), c1 = CompactPairToBgr(Load64(pixels + 8));
      const __m64 c2 = CompactPairToBgr(Load64(pixels + 16)), c3 = CompactPairToBgr(Load64(pixels + 24));
      uint8_t* bytes = out + 3 * x;
      // The three stores join 6 + 2, 4 + 4 and 2 + 6 bytes of the compacted pairs. The ORs need
      // the top 16 bits of c0, c1 and c2 to be zero; those of c3 are shifted out.
      StreamStore(bytes, _mm_or_si64(c0, _mm_slli_si64(c1, 48)));
      StreamStore(bytes + 8, _mm_or_si64(_mm_srli_si64(c1, 16), _mm_slli_si64(c2, 32)));
      StreamStore(bytes + 16, _mm_or_si64(_mm_srli_si64(c2, 32), _mm_slli_si64(c3, 16)));
    }
    for (; x < width; ++x) std::memcpy(out + 3 * x, in + 4 * x, 3);
  });
  // Keeps stores made after the return from becoming visible to other processors before the
  // pixels.
  _mm_sfence();
  _mm_empty();
}

void BgrToBgraMmxExt(uint8_t* dst, int32_t dstStride, const uint8_t* src, int32_t srcStride, int32_t width,
                     int32_t height) {
  const __m64 firstPixel = Constant64(0x0000000000FFFFFFull), secondPixel = Constant64(0x00FFFFFF00000000ull);
  // Six BGR bytes in the low 48 bits to two BGRA pixels with the fourth bytes 0.
  auto expand = [&](__m64 six) {
    // The shift by one byte moves the second pixel from bytes 3-5 to bytes 4-6. The masks drop
    // input bytes 6 and 7, so callers may leave bytes of the next pixel there.
    return _mm_or_si64(_mm_and_si64(six, firstPixel), _mm_and_si64(_mm_slli_si64(six, 8), secondPixel));
  };
  ForEachRow(dst, dstStride, src, srcStride, height, [&](uint8_t* out, const uint8_t* in, int32_t) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
      const uint8_t* bytes = in + 3 * x;
      const __m64 w0 = Load64(bytes), w1 = Load64(bytes + 8), w2 = Load64(bytes + 16);
      uint8_t* pixels = out + 4 * x;
      StreamStore(pixels, expand(w0));
      // Pixels 2 and 3 are source bytes 6 to 11: two left over in w0 and four from w1.
      StreamStore(pixels + 8, expand(_mm_or_si64(_mm_srli_si64(w0, 48), _mm_slli_si64(w1, 16))));
      StreamStore(pixels + 16, expand(_mm_or_si64(_mm_srli_si64(w1, 32), _mm_slli_si64(w2, 32))));
      StreamStore(pixels + 24, expand(_mm_srli_si64(w2, 16)));
    }
    for (; x < width; ++x) {
      std::memcpy(out + 4 * x, in + 3 * x, 3);
      out[4 * x + 3] = 0;
    }
  });
  _mm_sfence();
  _mm_empty();
}

}  // namespace rowops
