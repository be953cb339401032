// MMX and extended MMX forms of the planar YUV rows: four chroma samples a step, eight pixels
// of each of the two rows, each channel of four pixels in one register. The extended forms
// give the same bytes; they prefetch each input row 32 bytes ahead (non-temporal hint) and
// write with non-temporal 8-byte stores, without a fence. All leave the MMX state in use.
#include <xmmintrin.h>

#include "mmx_access.h"
#include "planar_steps.h"
#include "yuv_rows.h"
#include "yuv_vector_coefficients.h"

namespace rowops {

namespace {

// Coefficients are in 64ths, since ConvertRow shifts each sum right by 6. No rounding term is
// added first, so results round down.
const VectorYuvRange& kRange = kStudioVectorRange;

// Eight pixels of one row: blue, green and red bytes.
struct EightPixels {
  __m64 blue, green, red;
};

// The chroma terms of four samples, each repeated for its two pixels (low: pixels 0-3).
struct ChromaTerms {
  // Index 0 serves pixels 0-3 and index 1 pixels 4-7. Green keeps its U and V parts apart so that
  // ConvertRow can add each with saturation.
  __m64 blue[2], green[2], greenV[2], red[2];
};

inline __m64 Widen(__m64 bytes, bool high) {
  return high ? _mm_unpackhi_pi8(bytes, _mm_setzero_si64()) : _mm_unpacklo_pi8(bytes, _mm_setzero_si64());
}

// The multiplies keep only the low 16 bits. A centred sample lies in -128..127, so a coefficient
// of magnitude up to 255 still fits: -128 x 255 = -32640.
ChromaTerms MakeChromaTerms(const uint8_t* u, const uint8_t* v) {
  const __m64 bias = _mm_set1_pi16(128);
  const __m64 uDiff = _mm_sub_pi16(Widen(Load32(u), false), bias), vDiff = _mm_sub_pi16(Widen(Load32(v), false), bias);
  const __m64 terms[4] = {_mm_mullo_pi16(uDiff, _mm_set1_pi16(kRange.uToBlue)),
                          _mm_mullo_pi16(uDiff, _mm_set1_pi16(kRange.uToGreen)),
                          _mm_mullo_pi16(vDiff, _mm_set1_pi16(kRange.vToGreen)),
                          _mm_mullo_pi16(vDiff, _mm_set1_pi16(kRange.vToRed))};
  ChromaTerms chroma;
  // The order here must match that of terms, as the loop pairs them by index.
  __m64* outputs[4] = {chroma.blue, chroma.green, chroma.greenV, chroma.red};
  for (int term = 0; term < 4; ++term) {
    // Interleaving a register with itself doubles each word: t0 t1 t2 t3 becomes t0 t0 t1 t1 here
    // and t2 t2 t3 t3 below.
    outputs[term][0] = _mm_unpacklo_pi16(terms[term], terms[term]);
    outputs[term][1] = _mm_unpackhi_pi16(terms[term], terms[term]);
  }
  return chroma;
}

// The additions saturate so that a bright pixel cannot wrap. A sum of 33000 stops at 32767, shifts
// to 511 and packs to 255; wrapped, it would be -32536 and pack to 0. The shift is arithmetic so
// that negative sums stay negative and the unsigned pack clamps them to 0.
EightPixels ConvertRow(const uint8_t* y, const ChromaTerms& chroma) {
  const __m64 luma = Load64(y);
  __m64 blue[2], green[2], red[2];
  for (int half = 0; half < 2; ++half) {
    const __m64 a = _mm_mullo_pi16(_mm_sub_pi16(Widen(luma, half), _mm_set1_pi16(kRange.lumaBias)),
                                   _mm_set1_pi16(kRange.lumaScale));
    blue[half] = _mm_srai_pi16(_mm_adds_pi16(a, chroma.blue[half]), 6);
    green[half] = _mm_srai_pi16(_mm_adds_pi16(_mm_adds_pi16(a, chroma.green[half]), chroma.greenV[half]), 6);
    red[half] = _mm_srai_pi16(_mm_adds_pi16(a, chroma.red[half]), 6);
  }
  return {_mm_packs_pu16(blue[0], blue[1]), _mm_packs_pu16(green[0], green[1]), _mm_packs_pu16(red[0], red[1])};
}

// Non-temporal stores are weakly ordered, so a store fence must come before another thread is told
// that the pixels are ready.
template <bool kExtended>
inline void Put(uint8_t* at, __m64 value) {
  if (kExtended) _mm_stream_pi(reinterpret_cast<__m64*>(at), value);
  else Store64(at, value);
}

// Pixels as B G R G: the fourth byte of each is its green.
template <bool kExtended>
void WriteBgra(uint8_t* out, const EightPixels& p) {
  // The low half gives B0 G0 B1 G1 B2 G2 B3 G3. Interleaving its words with the red-green ones
  // then gives B0 G0 R0 G0 B1 G1 R1 G1, two whole pixels per store.
  const __m64 blueGreen[2] = {_mm_unpacklo_pi8(p.blue, p.green), _mm_unpackhi_pi8(p.blue, p.green)};
  const __m64 redGreen[2] = {_mm_unpacklo_pi8(p.red, p.green), _mm_unpackhi_pi8(p.red, p.green)};
  for (int half = 0; half < 2; ++half) {
    Put<kExtended>(out + 16 * half, _mm_unpacklo_pi16(blueGreen[half], redGreen[half]));
    Put<kExtended>(out + 16 * half + 8, _mm_unpackhi_pi16(blueGreen[half], redGreen[half]));
  }
}

template <bool kExtended>
void WriteBgr(uint8_t* out, const EightPixels& p) {
  const __m64 blueGreen[2] = {_mm_unpacklo_pi8(p.blue, p.green), _mm_unpackhi_pi8(p.blue, p.green)};
  const __m64 redGreen[2] = {_mm_unpacklo_pi8(p.red, p.green), _mm_unpackhi_pi8(p.red, p.green)};
  // Each entry holds two pixels in its low six bytes. The top two bytes must be zero, because the
  // ORs below lay the neighbouring entry over them.
  __m64 six[4];
  for (int half = 0; half < 2; ++half) {
    six[2 * half] = CompactPairToBgr(_mm_unpacklo_pi16(blueGreen[half], redGreen[half]));
    six[2 * half + 1] = CompactPairToBgr(_mm_unpackhi_pi16(blueGreen[half], redGreen[half]));
  }
  // Four six-byte groups fill three 8-byte words, split 6+2, 4+4 and 2+6 bytes.
  Put<kExtended>(out, _mm_or_si64(six[0], _mm_slli_si64(six[1], 48)));
  Put<kExtended>(out + 8, _mm_or_si64(_mm_srli_si64(six[1], 16), _mm_slli_si64(six[2], 32)));
  Put<kExtended>(out + 16, _mm_or_si64(_mm_srli_si64(six[2], 32), _mm_slli_si64(six[3], 16)));
}

// Each channel loses its low three bits: blue lands in bits 0-4, green in 5-9, red in 10-14, and
// bit 15 stays 0. Blue 255, green 128, red 8 give 31 + 512 + 1024 = 0x061F.
template <bool kExtended>
void WriteRgb555(uint8_t* out, const EightPixels& p) {
  const __m64 mask = _mm_set1_pi16(0xF8);
  for (int half = 0; half < 2; ++half) {
    const __m64 blue = _mm_srli_pi16(Widen(p.blue, half), 3);
    const __m64 green = _mm_slli_pi16(_mm_and_si64(Widen(p.green, half), mask), 2);
    const __m64 red = _mm_slli_pi16(_mm_and_si64(Widen(p.red, half), mask), 7);
    Put<kExtended>(out + 8 * half, _mm_or_si64(_mm_or_si64(blue, green), red));
  }
}

// bytesPerPixel must agree with what kWrite stores for eight pixels: 32, 24 or 16 bytes for 4, 3
// or 2.
template <bool kExtended, void (*kWrite)(uint8_t*, const EightPixels&)>
void PlanarRows(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                const uint8_t* v, int32_t pairs, int32_t bytesPerPixel) {
  // The step's blue and red parameters are the U and V samples, not colours.
  RunPlanarSteps(dst0, dst1, y0, y1, u, v, pairs, bytesPerPixel,
                 [](uint8_t* out0, uint8_t* out1, const uint8_t* luma0, const uint8_t* luma1, const uint8_t* blue,
                    const uint8_t* red) {
                   if (kExtended) PrefetchAhead(luma0, luma1, blue, red, 32);
                   // One set of chroma terms serves both rows, so each chroma sample covers a
                   // block of two by two pixels.
                   const ChromaTerms chroma = MakeChromaTerms(blue, red);
                   kWrite(out0, ConvertRow(luma0, chroma));
                   kWrite(out1, ConvertRow(luma1, chroma));
                 });
}

}  // namespace

// The caller must run _mm_empty after its last call and before any x87 arithmetic, such as the
// long double sums of StretchRowsBilinearFpu.
void PlanarRowsToBgraMmx(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                         const uint8_t* v, int32_t pairs) {
  PlanarRows<false, WriteBgra<false>>(dst0, dst1, y0, y1, u, v, pairs, 4);
}
void PlanarRowsToBgrMmx(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                        const uint8_t* v, int32_t pairs) {
  PlanarRows<false, WriteBgr<false>>(dst0, dst1, y0, y1, u, v, pairs, 3);
}
void PlanarRowsToRgb555Mmx(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                           const uint8_t* v, int32_t pairs) {
  PlanarRows<false, WriteRgb555<false>>(dst0, dst1, y0, y1, u, v, pairs, 2);
}
// The flag is passed twice: the outer one turns on prefetching, the writer's own selects the
// non-temporal stores.
void PlanarRowsToBgraMmxExt(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1,
                            const uint8_t* u, const uint8_t* v, int32_t pairs) {
  PlanarRows<true, WriteBgra<true>>(dst0, dst1, y0, y1, u, v, pairs, 4);
}
void PlanarRowsToBgrMmxExt(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                           const uint8_t* v, int32_t pairs) {
  PlanarRows<true, WriteBgr<true>>(dst0, dst1, y0, y1, u, v, pairs, 3);
}
void PlanarRowsToRgb555MmxExt(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1,
                              const uint8_t* u, const uint8_t* v, int32_t pairs) {
  PlanarRows<true, WriteRgb555<true>>(dst0, dst1, y0, y1, u, v, pairs, 2);
}

}  // namespace rowops
