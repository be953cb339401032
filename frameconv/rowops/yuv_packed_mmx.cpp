// MMX forms of the packed YUV rows: one pixel pair a step (two for BGR), each pixel's blue,
// green, red and luma term in the four 16-bit lanes of one register. They clear the MMX state.
#include "embedded_picture.h"
#include "mmx_access.h"
#include "yuv_rows.h"
#include "yuv_vector_coefficients.h"

namespace rowops {

namespace {

// The two pixels of a group Y0 U Y1 V as bytes B0 G0 R0 L0 B1 G1 R1 L1, L being the clamped
// luma term (the 32-bit members' fourth byte). Each channel sum is formed exactly in a 32-bit
// lane by multiply-adds over (Y', U') and (Y', V') and then saturated to 16 bits, which gives
// the saturating 16-bit additions' result: the only addition that can leave 16 bits is the
// last one of a channel. Multiply-adds keep the work off the shuffle unit.
class PackedPairConverter {
 public:
  explicit PackedPairConverter(const VectorYuvRange& range)
      : bias_(_mm_setr_pi16(range.lumaBias, 128, range.lumaBias, 128)),
        rounding_(_mm_set1_pi32(32)),
        firstBlueGreenU_(_mm_setr_pi16(range.lumaScale, range.uToBlue, range.lumaScale, range.uToGreen)),
        firstBlueGreenV_(_mm_setr_pi16(0, 0, 0, range.vToGreen)),
        firstRedLumaU_(_mm_setr_pi16(range.lumaScale, 0, range.lumaScale, 0)),
        firstRedLumaV_(_mm_setr_pi16(0, range.vToRed, 0, 0)),
        secondBlueGreenU_(_mm_setr_pi16(0, range.uToBlue, 0, range.uToGreen)),
        secondBlueGreenV_(_mm_setr_pi16(range.lumaScale, 0, range.lumaScale, range.vToGreen)),
        secondRedLumaV_(_mm_setr_pi16(range.lumaScale, range.vToRed, range.lumaScale, 0)) {}

  __m64 operator()(const uint8_t* group) const {
    const __m64 diffs = _mm_sub_pi16(_mm_unpacklo_pi8(Load32(group), _mm_setzero_si64()), bias_);
    const __m64 withU = _mm_unpacklo_pi32(diffs, diffs);  // Y0' U' Y0' U'
    const __m64 withV = _mm_unpackhi_pi32(diffs, diffs);  // Y1' V' Y1' V'
    auto sums = [&](__m64 fromU, __m64 uTerms, __m64 fromV, __m64 vTerms) {
      return _mm_add_pi32(_mm_add_pi32(_mm_madd_pi16(fromU, uTerms), _mm_madd_pi16(fromV, vTerms)), rounding_);
    };
    const __m64 first = _mm_packs_pi32(sums(withU, firstBlueGreenU_, withV, firstBlueGreenV_),
                                       sums(withU, firstRedLumaU_, withV, firstRedLumaV_));
    const __m64 secondRedLuma = _mm_add_pi32(_mm_madd_pi16(withV, secondRedLumaV_), rounding_);
    const __m64 second = _mm_packs_pi32(sums(withU, secondBlueGreenU_, withV, secondBlueGreenV_), secondRedLuma);
    return _mm_packs_pu16(_mm_srai_pi16(first, 6), _mm_srai_pi16(second, 6));
  }

 private:
  __m64 bias_, rounding_;
  __m64 firstBlueGreenU_, firstBlueGreenV_, firstRedLumaU_, firstRedLumaV_;
  __m64 secondBlueGreenU_, secondBlueGreenV_, secondRedLumaV_;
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
