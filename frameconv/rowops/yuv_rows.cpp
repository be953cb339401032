// Table-driven YUV-to-RGB rows: one table read per component gives its share of all three
// channels, one 32-bit addition adds them, one clamp-table read per channel finishes.
#include <cstring>

#include "yuv_rows.h"
#include "yuv_tables.h"

namespace rowops {

namespace {

// The member order is the byte order in memory: two of the writers copy three bytes straight out
// of this struct, so reordering or widening a member would change their output.
struct Bgr {
  uint8_t blue, green, red;
};

// The clamp table, entered at the position of value 0 minus the channel's bias, so that the
// biased field indexes it directly.
struct FieldClamp {
  const uint8_t* blue;
  const uint8_t* green;
  const uint8_t* red;
  // Red is the topmost field, so a shift alone isolates it, while blue and green need the mask. In
  // the studio range Y 235 with U and V 128 gives a blue field of 275 + 288 = 563, and the entry
  // read is the one for 563 - 308 = 255.
  Bgr operator()(uint32_t sum) const {
    return {blue[sum & 0x3FF], green[(sum >> 10) & 0x3FF], red[sum >> 20]};
  }
};

// Each bias is below kClampOffset, so the shifted pointers stay inside the table: blue enters at
// index 512 - 308 = 204. The result points into clamp, which must outlive it.
FieldClamp MakeFieldClamp(const std::array<uint8_t, kClampSize>& clamp) {
  const uint8_t* zero = clamp.data() + kClampOffset;
  return {zero - kFieldBlueBias, zero - kFieldGreenBias, zero - kFieldRedBias};
}

// The levels must already be 0..31, as kClamp5 gives them, because nothing is masked here and a
// larger one would spill into the next field. Red 31 alone gives 0x7C00.
inline uint16_t Rgb555Word(const Bgr& levels) {
  return static_cast<uint16_t>((levels.red << 10) | (levels.green << 5) | levels.blue);
}

// Writes one converted pixel pair, given the two pixels' clamped channels.
template <typename WritePair>
void ConvertPackedRows(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                       int32_t srcGap, const YuvFieldTables& tables, const std::array<uint8_t, kClampSize>& clamp,
                       int32_t dstBytesPerPair, WritePair writePair) {
  const FieldClamp fieldClamp = MakeFieldClamp(clamp);
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t pair = 0; pair < pairs; ++pair, src += 4, dst += dstBytesPerPair) {
      // Both pixels share one U and one V, so the chroma sum is made once. It carries only part of
      // each bias; a luma entry completes it, so the chroma sum cannot be clamped alone.
      const uint32_t chroma = tables.blueDiff[src[1]] + tables.redDiff[src[3]];
      writePair(dst, fieldClamp(tables.luma[src[0]] + chroma), fieldClamp(tables.luma[src[2]] + chroma));
    }
    // Both pointers already stand just past the row's last pair, so a gap is what remains of the
    // stride: 100 pairs of 24-bit output take 600 bytes, and a 608-byte stride needs a gap of 8.
    dst += dstGap;
    src += srcGap;
  }
}

void WriteRgb555Pair(uint8_t* dst, const Bgr& first, const Bgr& second) {
  // On a little-endian processor the low half is stored first, so the first pixel lands at the
  // lower address. The memcpy lets dst have any alignment.
  const uint32_t word = Rgb555Word(first) | (static_cast<uint32_t>(Rgb555Word(second)) << 16);
  std::memcpy(dst, &word, 4);
}
void WriteBgrPair(uint8_t* dst, const Bgr& first, const Bgr& second) {
  const uint8_t bytes[6] = {first.blue, first.green, first.red, second.blue, second.green, second.red};
  std::memcpy(dst, bytes, 6);
}
void WriteBgraPairKeepingFourth(uint8_t* dst, const Bgr& first, const Bgr& second) {
  // Two copies of 3 bytes step over bytes 3 and 7 of the pair, so dst keeps what it held there.
  std::memcpy(dst, &first, 3);
  std::memcpy(dst + 4, &second, 3);
}

// Four pixels a chroma sample: pixels 2i and 2i + 1 of both rows.
template <typename WritePixel>
void ConvertPlanarRows(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                       const uint8_t* v, int32_t pairs, const std::array<uint8_t, kClampSize>& clamp,
                       WritePixel writePixel) {
  const YuvFieldTables& tables = kPairFieldTables;
  // Each sum is the channel plus kPairBias; the table starts kClampOffset below value 0.
  const auto clamped = [&](uint32_t sum) { return clamp[sum - (kPairBias - kClampOffset)]; };
  // Green takes a share from both chroma tables, each biased by 4096, which with the luma's 8192
  // makes 16384. Blue and red take one share biased by 8192 and reach the same total, so one clamp
  // offset serves all three.
  auto convert = [&](uint32_t luma, uint32_t blueDiff, uint32_t redDiff) {
    const uint32_t lumaLow = luma & 0xFFFF, lumaHigh = luma >> 16;
    return Bgr{clamped(lumaLow + (blueDiff >> 16)), clamped(lumaLow + (blueDiff & 0xFFFF) + (redDiff & 0xFFFF)),
               clamped(lumaHigh + (redDiff >> 16))};
  };
  for (int32_t i = 0; i < pairs; ++i) {
    const uint32_t blueDiff = tables.blueDiff[u[i]], redDiff = tables.redDiff[v[i]];
    for (int32_t pixel = 2 * i; pixel < 2 * i + 2; ++pixel) {
      writePixel(dst0, pixel, convert(tables.luma[y0[pixel]], blueDiff, redDiff));
      writePixel(dst1, pixel, convert(tables.luma[y1[pixel]], blueDiff, redDiff));
    }
  }
}

}  // namespace

void YuyvToRgb555(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap) {
  // The 4 is the size of two 16-bit pixels and must match what the pair writer stores, since the
  // loop advances dst by it.
  ConvertPackedRows(dst, src, pairs, rows, dstGap, srcGap, kStudioFieldTables, kClamp5, 4, WriteRgb555Pair);
}
void YuyvToRgb555Full(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                      int32_t srcGap) {
  ConvertPackedRows(dst, src, pairs, rows, dstGap, srcGap, kFullFieldTables, kClamp5, 4, WriteRgb555Pair);
}
void YuyvToBgr(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap) {
  ConvertPackedRows(dst, src, pairs, rows, dstGap, srcGap, kStudioFieldTables, kClamp8, 6, WriteBgrPair);
}
void YuyvToBgrFull(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap) {
  ConvertPackedRows(dst, src, pairs, rows, dstGap, srcGap, kFullFieldTables, kClamp8, 6, WriteBgrPair);
}
void YuyvToBgra(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap) {
  ConvertPackedRows(dst, src, pairs, rows, dstGap, srcGap, kStudioFieldTables, kClamp8, 8,
                    WriteBgraPairKeepingFourth);
}
void YuyvToBgraFull(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                    int32_t srcGap) {
  ConvertPackedRows(dst, src, pairs, rows, dstGap, srcGap, kFullFieldTables, kClamp8, 8,
                    WriteBgraPairKeepingFourth);
}

void PlanarRowsToBgra(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                      const uint8_t* v, int32_t pairs) {
  ConvertPlanarRows(dst0, dst1, y0, y1, u, v, pairs, kClamp8, [](uint8_t* dst, int32_t pixel, const Bgr& bgr) {
    const uint8_t bytes[4] = {bgr.blue, bgr.green, bgr.red, 0};
    std::memcpy(dst + 4 * pixel, bytes, 4);
  });
}
void PlanarRowsToBgr(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                     const uint8_t* v, int32_t pairs) {
  // Copying exactly three bytes keeps the last pixel from writing past the 6 x pairs bytes of its
  // row.
  ConvertPlanarRows(dst0, dst1, y0, y1, u, v, pairs, kClamp8,
                    [](uint8_t* dst, int32_t pixel, const Bgr& bgr) { std::memcpy(dst + 3 * pixel, &bgr, 3); });
}
void PlanarRowsToRgb555(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                        const uint8_t* v, int32_t pairs) {
  ConvertPlanarRows(dst0, dst1, y0, y1, u, v, pairs, kClamp5, [](uint8_t* dst, int32_t pixel, const Bgr& bgr) {
    const uint16_t word = Rgb555Word(bgr);
    std::memcpy(dst + 2 * pixel, &word, 2);
  });
}

}  // namespace rowops
