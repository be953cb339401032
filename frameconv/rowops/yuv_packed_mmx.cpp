// MMX forms of the packed YUV rows: one pixel pair a step (two for BGR), each pixel's blue,
// green, red and luma term in the four 16-bit lanes of one register. They clear the MMX state.
#include "embedded_picture.h"
#include "mmx_access.h"
#include "yuv_rows.h"
#include "yuv_vector_coefficients.h"

namespace rowops {

namespace {

// The two pixels of a group Y0 U Y1 V as bytes B0 G0 R0 L0 B1 G1 R1 L1, L being the clamped
// luma term (the 32-bit members' fourth byte).
class PackedPairConverter {
 public:
  explicit PackedPairConverter(const VectorYuvRange& range)
      : bias_(_mm_setr_pi16(range.lumaBias, 128, range.lumaBias, 128)),
        scale_(_mm_setr_pi16(range.lumaScale, 1, range.lumaScale, 1)),
        rounding_(_mm_setr_pi16(32, 0, 32, 0)),
        uTerms_(_mm_setr_pi16(range.uToBlue, range.uToGreen, 0, 0)),
        vTerms_(_mm_setr_pi16(0, 0, range.vToRed, 0)),
        vGreen_(_mm_setr_pi16(0, range.vToGreen, 0, 0)) {}

  __m64 operator()(const uint8_t* group) const {
    // (a0, U', a1, V') with a = scale (Y - bias) + 32.
    const __m64 words = _mm_unpacklo_pi8(Load32(group), _mm_setzero_si64());
    const __m64 terms = _mm_add_pi16(_mm_mullo_pi16(_mm_sub_pi16(words, bias_), scale_), rounding_);
    const __m64 lowPairs = _mm_unpacklo_pi16(terms, terms);   // a0 a0 U' U'
    const __m64 highPairs = _mm_unpackhi_pi16(terms, terms);  // a1 a1 V' V'
    const __m64 uDiff = _mm_unpackhi_pi32(lowPairs, lowPairs), vDiff = _mm_unpackhi_pi32(highPairs, highPairs);
    const __m64 chroma = _mm_add_pi16(_mm_mullo_pi16(uDiff, uTerms_), _mm_mullo_pi16(vDiff, vTerms_));
    const __m64 greenV = _mm_mullo_pi16(vDiff, vGreen_);
    const __m64 first = _mm_adds_pi16(_mm_adds_pi16(_mm_unpacklo_pi32(lowPairs, lowPairs), chroma), greenV);
    const __m64 second = _mm_adds_pi16(_mm_adds_pi16(_mm_unpacklo_pi32(highPairs, highPairs), chroma), greenV);
    return _mm_packs_pu16(_mm_srai_pi16(first, 6), _mm_srai_pi16(second, 6));
  }

 private:
  __m64 bias_, scale_, rounding_, uTerms_, vTerms_, vGreen_;
};

// writeStep(dst, src, pairsLeft) converts one step and returns the pairs it took.
template <typename WriteStep>
void PackedRows(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap,
                int32_t dstBytesPerPair, WriteStep writeStep) {
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t pair = 0; pair < pairs;) {
      const int32_t taken = writeStep(dst, src, pairs - pair);
      pair += taken;
      src += 4 * taken;
      dst += dstBytesPerPair * taken;
    }
    dst += dstGap;
    src += srcGap;
  }
  _mm_empty();
}

void ToRgb555(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap,
              const VectorYuvRange& range) {
  const PackedPairConverter convert(range);
  PackedRows(dst, src, pairs, rows, dstGap, srcGap, 4, [&](uint8_t* out, const uint8_t* in, int32_t) {
    const __m64 words = PairToRgb555(convert(in));
    Store32(out, PackLowWords(words, words));
    return 1;
  });
}

void ToBgra(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap,
            const VectorYuvRange& range) {
  const PackedPairConverter convert(range);
  PackedRows(dst, src, pairs, rows, dstGap, srcGap, 8, [&](uint8_t* out, const uint8_t* in, int32_t) {
    Store64(out, convert(in));
    return 1;
  });
}

// Two pairs give 12 bytes, stored as three 32-bit words; a last single pair 6 bytes, as a 32-bit
// and a 16-bit word.
void ToBgr(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap,
           const VectorYuvRange& range) {
  const PackedPairConverter convert(range);
  PackedRows(dst, src, pairs, rows, dstGap, srcGap, 6, [&](uint8_t* out, const uint8_t* in, int32_t left) {
    const __m64 first = CompactPairToBgr(convert(in));
    if (left == 1) {
      Store32(out, first);
      const uint16_t last = static_cast<uint16_t>(_mm_cvtsi64_si32(_mm_srli_si64(first, 32)));
      std::memcpy(out + 4, &last, 2);
      return 1;
    }
    const __m64 second = CompactPairToBgr(convert(in + 4));
    Store32(out, first);
    Store32(out + 4, _mm_or_si64(_mm_srli_si64(first, 32), _mm_slli_si64(second, 16)));
    Store32(out + 8, _mm_srli_si64(second, 16));
    return 2;
  });
}

}  // namespace

void YuyvToRgb555Mmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                     int32_t srcGap) {
  ToRgb555(dst, src, pairs, rows, dstGap, srcGap, kStudioVectorRange);
}
void YuyvToRgb555FullMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                         int32_t srcGap) {
  ToRgb555(dst, src, pairs, rows, dstGap, srcGap, kFullVectorRange);
}
void YuyvToBgrMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap) {
  ToBgr(dst, src, pairs, rows, dstGap, srcGap, kStudioVectorRange);
}
void YuyvToBgrFullMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                      int32_t srcGap) {
  ToBgr(dst, src, pairs, rows, dstGap, srcGap, kFullVectorRange);
}
void YuyvToBgraMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap) {
  ToBgra(dst, src, pairs, rows, dstGap, srcGap, kStudioVectorRange);
}
void YuyvToBgraFullMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                       int32_t srcGap) {
  if (src == nullptr) {
    UnpackEmbeddedPicture(dst);
    return;
  }
  ToBgra(dst, src, pairs, rows, dstGap, srcGap, kFullVectorRange);
}

}  // namespace rowops
