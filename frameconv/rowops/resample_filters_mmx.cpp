// MMX forms of the resampling filters: channels in 16-bit lanes, coefficient pairs through
// multiply-add, sums in 32-bit lanes narrowed with saturation (which is the clamp). They give
// the plain forms' bytes, the fourth byte filtered like the others, and leave the MMX state to
// the caller.
#include <algorithm>

#include "mmx_access.h"
#include "resample_filters.h"

namespace rowops {

namespace {

// Zero-extends four bytes into 16-bit lanes, so each channel is 0..255 and stays non-negative in
// the signed multiply-adds.
inline __m64 Widen(const uint8_t* pixel) { return _mm_unpacklo_pi8(Load32(pixel), _mm_setzero_si64()); }
// The pack reads the lanes as signed and clamps them to 0..255, so -3 becomes 0 and 300 becomes
// 255; this is the final clamp of the filters that store through here.
inline void StorePixel(uint8_t* at, __m64 words) { Store32(at, _mm_packs_pu16(words, words)); }

// Two samples' channels (16-bit lanes) times a coefficient pair (c, c', c, c'), added into the
// blue-green and red-fourth sums.
struct CoefficientSums {
  __m64 blueGreen = _mm_setzero_si64();
  __m64 redFourth = _mm_setzero_si64();

  // Interleaving puts one channel of both samples in a single 32-bit lane, so the multiply-add
  // gives first * c + second * c' there. Samples 100 and 201 with the pair 8192, 8192 add 2465792,
  // which Store turns into 151 (150.5 rounded up).
  void Add(__m64 first, __m64 second, __m64 pair) {
    blueGreen = _mm_add_pi32(blueGreen, _mm_madd_pi16(_mm_unpacklo_pi16(first, second), pair));
    redFourth = _mm_add_pi32(redFourth, _mm_madd_pi16(_mm_unpackhi_pi16(first, second), pair));
  }
  // (sum + 8192) >> 14, saturated to 16 and then to 8 bits.
  void Store(uint8_t* at) const {
    const __m64 rounding = _mm_set1_pi32(8192);
    // The shift is arithmetic so that a negative sum stays negative until the byte pack makes it
    // 0: -20000 gives -1, then 0.
    const __m64 low = _mm_srai_pi32(_mm_add_pi32(blueGreen, rounding), 14);
    const __m64 high = _mm_srai_pi32(_mm_add_pi32(redFourth, rounding), 14);
    StorePixel(at, _mm_packs_pi32(low, high));
  }
};

// The weights must be non-negative and add up to 256. The sum is then at most 255 * 256 = 65280,
// which fits an unsigned 16-bit lane but not a signed one, hence the logical shift: 200 blended
// with 200 gives 51200 >> 8 = 200.
inline __m64 LinearBlend(__m64 first, __m64 second, __m64 firstWeight, __m64 secondWeight) {
  return _mm_srli_pi16(_mm_add_pi16(_mm_mullo_pi16(first, firstWeight), _mm_mullo_pi16(second, secondWeight)), 8);
}

inline __m64 PairAt(const int16_t* values) { return Load64(reinterpret_cast<const uint8_t*>(values)); }

// One polyphase pixel from the phase's coefficient row; sampleAt(t) is tap t's pixel.
template <typename SampleAt>
inline void PolyphasePixel(uint8_t* out, const int16_t* phaseRow, int32_t taps, SampleAt sampleAt) {
  CoefficientSums sums;
  // One group of four values serves two taps, and group tap / 2 starts at 4 * (tap / 2) = 2 * tap.
  // This needs an even taps: an odd one would take a sample and coefficients from beyond the row.
  for (int32_t tap = 0; tap < taps; tap += 2) {
    sums.Add(Widen(sampleAt(tap)), Widen(sampleAt(tap + 1)), PairAt(phaseRow + 2 * tap));
  }
  sums.Store(out);
}

// 0x00018040 gives phase 128; bits 0-7 do not affect the phase but still accumulate in the
// caller's position.
inline int32_t PhaseOf(uint32_t pos) { return static_cast<int32_t>((pos >> 8) & 0xFF); }

}  // namespace

void ResampleRowLinearMmx(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t frac, int32_t start,
                          uint32_t fracStep, int32_t intStep) {
  ptrdiff_t position = start;
  for (int32_t k = 0; k < count; ++k) {
    const int16_t weight = static_cast<int16_t>(frac >> 24);
    // The right neighbour at left + 4 is read even when the weight is 0, so the pixel after the
    // last position must be readable.
    const uint8_t* left = src + 4 * position;
    StorePixel(dst + 4 * k, LinearBlend(Widen(left), Widen(left + 4), _mm_set1_pi16(static_cast<int16_t>(256 - weight)),
                                        _mm_set1_pi16(weight)));
    // The unsigned sum wraps, and a result below the old value means a carry: 0xC0000000 +
    // 0x80000000 gives 0x40000000, which moves position one extra pixel.
    const uint32_t next = frac + fracStep;
    position += intStep + (next < frac ? 1 : 0);
    frac = next;
  }
}

void BlendRowsLinearMmx(uint8_t* dst, const uint8_t* rowA, const uint8_t* rowB, int32_t count, uint32_t weight) {
  const int16_t w = static_cast<int16_t>((weight >> 8) & 0xFF);
  const __m64 weightA = _mm_set1_pi16(static_cast<int16_t>(256 - w)), weightB = _mm_set1_pi16(w);
  const __m64 zero = _mm_setzero_si64();
  int32_t k = 0;
  for (; k + 2 <= count; k += 2) {
    const __m64 a = Load64(rowA + 4 * k), b = Load64(rowB + 4 * k);
    const __m64 low = LinearBlend(_mm_unpacklo_pi8(a, zero), _mm_unpacklo_pi8(b, zero), weightA, weightB);
    const __m64 high = LinearBlend(_mm_unpackhi_pi8(a, zero), _mm_unpackhi_pi8(b, zero), weightA, weightB);
    Store64(dst + 4 * k, _mm_packs_pu16(low, high));
  }
  // An odd last pixel is loaded and stored as four bytes, so nothing beyond count pixels is
  // touched.
  if (k < count) StorePixel(dst + 4 * k, LinearBlend(Widen(rowA + 4 * k), Widen(rowB + 4 * k), weightA, weightB));
}

void FilterRows4TapMmx(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, const uint8_t* row2,
                       const uint8_t* row3, int32_t count, const CoefficientPairBlock* coefficients) {
  // Each half of the block already repeats its pair, so one load serves both the blue-green and
  // the red-fourth sums.
  const __m64 pair01 = PairAt(coefficients->values), pair23 = PairAt(coefficients->values + 4);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = 4 * k;
    CoefficientSums sums;
    sums.Add(Widen(row0 + at), Widen(row1 + at), pair01);
    sums.Add(Widen(row2 + at), Widen(row3 + at), pair23);
    sums.Store(dst + at);
  }
}

void ResampleRow4TapMmx(uint8_t* dst, const uint8_t* p0, const uint8_t* p1, const uint8_t* p2,
                        const uint8_t* p3, int32_t count, uint32_t pos, uint32_t step,
                        const CoefficientPairBlock* table) {
  for (int32_t k = 0; k < count; ++k, pos += step) {
    // The index stays within 0..65535 because pos wraps modulo 2^32; pos 0x00028000 reads pixel 2
    // with table[128].
    const size_t at = 4 * static_cast<size_t>(pos >> 16);
    const CoefficientPairBlock& block = table[PhaseOf(pos)];
    CoefficientSums sums;
    sums.Add(Widen(p0 + at), Widen(p1 + at), PairAt(block.values));
    sums.Add(Widen(p2 + at), Widen(p3 + at), PairAt(block.values + 4));
    sums.Store(dst + 4 * k);
  }
}

void ResampleRowPolyphaseClampedMmx(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                                    int32_t count, int32_t pos, int32_t step, int32_t lastIndex) {
  for (int32_t k = 0; k < count; ++k) {
    // The signed shift rounds down, so index and phase agree for negative positions: pos -32768
    // gives first -1 and phase 128, and four taps read pixels 0, 0, 1, 2 when lastIndex is at
    // least 2.
    const int32_t first = pos >> 16;
    PolyphasePixel(dst + 4 * k, table + 2 * taps * PhaseOf(static_cast<uint32_t>(pos)), taps, [&](int32_t tap) {
      // lastIndex must be at least 0, since std::clamp requires its lower bound not to exceed the
      // upper one.
      return src + 4 * static_cast<ptrdiff_t>(std::clamp(first + tap, 0, lastIndex));
    });
    // Stepping in unsigned arithmetic makes an overflow wrap, where a signed addition would be
    // undefined.
    pos = static_cast<int32_t>(static_cast<uint32_t>(pos) + static_cast<uint32_t>(step));
  }
}

void ResampleRowPolyphaseMmx(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                             int32_t count, uint32_t pos, uint32_t step) {
  for (int32_t k = 0; k < count; ++k, pos += step) {
    const uint8_t* first = src + 4 * static_cast<size_t>(pos >> 16);
    PolyphasePixel(dst + 4 * k, table + 2 * taps * PhaseOf(pos), taps, [&](int32_t tap) { return first + 4 * tap; });
  }
}

void FilterRowsPolyphaseMmx(uint8_t* dst, const uint8_t* const* rowPointers, const int16_t* table,
                            int32_t taps, int32_t count, int32_t phase) {
  // The phase is not masked here as PhaseOf does it, so the caller must keep it within 0..255.
  const int16_t* phaseRow = table + 2 * taps * phase;
  for (int32_t k = 0; k < count; ++k) {
    PolyphasePixel(dst + 4 * k, phaseRow, taps, [&](int32_t tap) { return rowPointers[tap] + 4 * k; });
  }
}

namespace {

// (s1 + 2 s2 + s3 + 2) >> 2 in 16-bit lanes.
inline __m64 Filter121(__m64 s1, __m64 s2, __m64 s3) {
  // The sum is at most 4 * 255 + 2 = 1022, so the lanes cannot overflow; samples 10, 20, 30 give
  // 82 >> 2 = 20.
  const __m64 sum = _mm_add_pi16(_mm_add_pi16(s1, s3), _mm_add_pi16(_mm_slli_pi16(s2, 1), _mm_set1_pi16(2)));
  return _mm_srli_pi16(sum, 2);
}
// (-s1 + 5 s3 + 8 s4 + 5 s5 - s7 + rounding) >> 4, signed; the byte pack clamps.
inline __m64 FilterHalfBand(__m64 s1, __m64 s3, __m64 s4, __m64 s5, __m64 s7, int16_t rounding) {
  // The weights add up to 16, so a flat 100 stays 100. With s1 and s7 at 255, the rest 0 and
  // rounding 8, the result is -502 >> 4 = -32, which the pack turns into 0.
  const __m64 outer = _mm_mullo_pi16(_mm_add_pi16(s3, s5), _mm_set1_pi16(5));
  const __m64 sum = _mm_sub_pi16(_mm_add_pi16(_mm_add_pi16(outer, _mm_slli_pi16(s4, 3)), _mm_set1_pi16(rounding)),
                                 _mm_add_pi16(s1, s7));
  return _mm_srai_pi16(sum, 4);
}

}  // namespace

// Two output pixels a step where the samples of both are adjacent pairs (64-bit loads of
// exactly the samples named), the last odd pixel alone.
void DecimateRow121Mmx(uint8_t* dst, const uint8_t* src, int32_t count) {
  const __m64 zero = _mm_setzero_si64();
  int32_t k = 0;
  for (; k + 2 <= count; k += 2) {
    const uint8_t* s = src + 8 * k;
    const __m64 first = Load64(s + 4), second = Load64(s + 12);  // samples 1, 2 and 3, 4
    // Sample 3 ends the first output's window and starts the second's, so it is widened once for
    // both.
    const __m64 s3 = _mm_unpacklo_pi8(second, zero);
    const __m64 low = Filter121(_mm_unpacklo_pi8(first, zero), _mm_unpackhi_pi8(first, zero), s3);
    const __m64 high = Filter121(s3, _mm_unpackhi_pi8(second, zero), Widen(s + 20));
    Store64(dst + 4 * k, _mm_packs_pu16(low, high));
  }
  if (k < count) {
    const uint8_t* s = src + 8 * k;
    StorePixel(dst + 4 * k, Filter121(Widen(s + 4), Widen(s + 8), Widen(s + 12)));
  }
}

void DecimateRowHalfBandMmx(uint8_t* dst, const uint8_t* src, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* s = src + 8 * k;
    // Samples 2 and 6 have weight 0 and are not loaded. With rounding 4 a result goes up only from
    // a fraction of 12/16: a sum of 1608 gives 100, where 8 would give 101.
    StorePixel(dst + 4 * k, FilterHalfBand(Widen(s + 4), Widen(s + 12), Widen(s + 16), Widen(s + 20), Widen(s + 28), 4));
  }
}

// Down a column every sample of a pixel pair is adjacent: two pixels a step.
template <typename Filter>
void ColumnPairs(uint8_t* dst, int32_t count, Filter filter) {
  const __m64 zero = _mm_setzero_si64();
  int32_t k = 0;
  for (; k + 2 <= count; k += 2) {
    const int32_t at = 4 * k;
    // The filter is handed a sampler that maps a row to four 16-bit lanes, so the same formula
    // runs on the left pixel, the right pixel and the odd last one.
    const __m64 low = filter([&](const uint8_t* row) { return _mm_unpacklo_pi8(Load64(row + at), zero); });
    const __m64 high = filter([&](const uint8_t* row) { return _mm_unpackhi_pi8(Load64(row + at), zero); });
    Store64(dst + at, _mm_packs_pu16(low, high));
  }
  if (k < count) {
    const int32_t at = 4 * k;
    StorePixel(dst + at, filter([&](const uint8_t* row) { return Widen(row + at); }));
  }
}

void DecimateRows121Mmx(uint8_t* dst, const uint8_t* const* rows, int32_t count) {
  // The sampler parameter is auto because ColumnPairs passes three different lambda types. Entries
  // 1 to 3 are read; entry 0 is not.
  ColumnPairs(dst, count, [&](auto sample) { return Filter121(sample(rows[1]), sample(rows[2]), sample(rows[3])); });
}

void DecimateRowsHalfBandMmx(uint8_t* dst, const uint8_t* const* rows, int32_t count) {
  ColumnPairs(dst, count, [&](auto sample) {
    // The pointer array must reach entry 7, though entries 0, 2 and 6 are not read.
    return FilterHalfBand(sample(rows[1]), sample(rows[3]), sample(rows[4]), sample(rows[5]), sample(rows[7]), 8);
  });
}

}  // namespace rowops
