/*
 * Converts planar rows to BGRA one pixel at a time and offers this scalar routine, with the AVX2
 * one where it is built, as a family to choose from. Each pixel gets one luma term, to which a
 * blue, a green and a red chroma term are added. Every intermediate value is held to 16 bits so
 * that the bytes match the vector form, so a change to the arithmetic here must be made there too.
 * Callers either take the whole family or ask for the vector form that suits the CPU.
 */
#include "wmf_yuv_bgra_rows.h"

#include <algorithm>
#include <cstddef>

#include "cpu_features.h"

namespace wmf {
namespace {

// Clamps before narrowing, so 40000 becomes 32767 where a bare cast would wrap to a negative
// number.
int16_t SaturateToInt16(int32_t value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }
// The high half of the 32-bit product, as a signed 16-bit multiply gives it.
int16_t MultiplyHigh(int16_t left, int16_t right) { return static_cast<int16_t>((int32_t{left} * right) >> 16); }
uint8_t SaturateToByte(int16_t value) { return static_cast<uint8_t>(std::clamp<int16_t>(value, 0, 255)); }

}  // namespace

void YuvRowToBgraPlain(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* bgra, int width,
                       const YuvToRgbFactors& factors) {
  for (int x = 0; x < width; ++x) {
    // Pixels 0 and 1 both read sample 0, and with an odd width the last pixel has a sample to
    // itself.
    const int16_t blueChroma = SaturateToInt16(u[x / 2] * 8 - factors.chromaOffset);
    const int16_t redChroma = SaturateToInt16(v[x / 2] * 8 - factors.chromaOffset);
    const int16_t blueTerm = MultiplyHigh(blueChroma, factors.blueFromU);
    const int16_t redTerm = MultiplyHigh(redChroma, factors.redFromV);
    const int16_t greenTerm = SaturateToInt16(MultiplyHigh(blueChroma, factors.greenFromU) +
                                              MultiplyHigh(redChroma, factors.greenFromV));
    // The luma offset is subtracted with wrap-around, as the vector routine does.
    const int16_t lumaTerm = MultiplyHigh(static_cast<int16_t>(luma[x] * 8 - factors.lumaOffset), factors.luma);
    uint8_t* pixel = bgra + 4 * static_cast<ptrdiff_t>(x);
    // With the default factors, luma 235 gives (1880 - 128) * 9539 >> 16 = 255, and luma 0 gives
    // -19, which the byte clamp raises to 0.
    pixel[0] = SaturateToByte(SaturateToInt16(lumaTerm + blueTerm));
    pixel[1] = SaturateToByte(SaturateToInt16(lumaTerm + greenTerm));
    pixel[2] = SaturateToByte(SaturateToInt16(lumaTerm + redTerm));
    pixel[3] = 0;
  }
}

namespace {

#if defined(QOV_WMF_HAVE_AVX2)
const frameconv::KernelForm<YuvRowToBgraKernel> kYuvRowToBgraForms[] = {
    {"avx2", CpuFlag::AVX2, YuvRowToBgraAvx2},
};
const frameconv::KernelFamily<YuvRowToBgraKernel> kYuvRowToBgraFamily{"YUV 4:2:0 row to BGRA", YuvRowToBgraPlain,
                                                                      kYuvRowToBgraForms};
#else
const frameconv::KernelFamily<YuvRowToBgraKernel> kYuvRowToBgraFamily{"YUV 4:2:0 row to BGRA", YuvRowToBgraPlain, {}};
#endif

}  // namespace

const frameconv::KernelFamily<YuvRowToBgraKernel>& YuvRowToBgraFamily() { return kYuvRowToBgraFamily; }

YuvRowToBgraKernel SelectedVectorYuvRowToBgra() {
  const YuvRowToBgraKernel chosen = kYuvRowToBgraFamily.Select(ProcessorFeatures());
  // Turns a choice of the plain form into null, so a caller can test for a vector form without
  // comparing pointers.
  return chosen == kYuvRowToBgraFamily.reference ? nullptr : chosen;
}

}  // namespace wmf
