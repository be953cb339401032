// Plain forms of the resampling filters.
#include "filter_math.h"
#include "resample_filters.h"

namespace rowops {

namespace {

constexpr int kColourChannels = 3;  // blue, green, red; the fourth byte 0
constexpr int kAllChannels = 4;

// The four products are summed before the single clamp, so a partial sum that is negative or too
// large can still be balanced by a later tap.
template <int kChannels>
void FilterFourRows(uint8_t* dst, const uint8_t* const rows[4], int32_t count, const int32_t coefficients[4]) {
  for (int32_t k = 0; k < count; ++k) {
    WritePixel<kChannels>(dst + 4 * k, [&](int channel) {
      int32_t sum = 0;
      for (int tap = 0; tap < 4; ++tap) sum += coefficients[tap] * rows[tap][4 * k + channel];
      return ClampCoefficientSum(sum);
    });
  }
}

// The four coefficients a pair block holds.
void UnpackPairBlock(const CoefficientPairBlock& block, int32_t coefficients[4]) {
  // Coefficients 2 and 3 sit at indices 4 and 5, not 2 and 3; the values at 2, 3, 6 and 7 are not
  // read here.
  coefficients[0] = block.values[0];
  coefficients[1] = block.values[1];
  coefficients[2] = block.values[4];
  coefficients[3] = block.values[5];
}

// One polyphase output pixel: tap t from sampleAt(t), coefficients of the given phase.
template <typename SampleAt>
void PolyphasePixel(uint8_t* out, const int16_t* table, int32_t taps, int32_t phase, SampleAt sampleAt) {
  // sampleAt returns a pointer to a whole BGRA pixel and runs again for every channel and tap, so
  // it must give the same answer each time.
  WritePixel<kAllChannels>(out, [&](int channel) {
    int32_t sum = 0;
    for (int32_t tap = 0; tap < taps; ++tap) sum += PhaseCoefficient(table, taps, phase, tap) * sampleAt(tap)[channel];
    return ClampCoefficientSum(sum);
  });
}

// Positions are 16.16 fixed point, and the top eight fraction bits choose one of 256 phases.
// 0x00028040 is pixel 2, phase 128; the low 0x40 only counts as the position advances.
inline int32_t PhaseOf(uint32_t pos) { return static_cast<int32_t>((pos >> 8) & 0xFF); }

}  // namespace

void ResampleRowLinearPlain(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t frac, int32_t start,
                            uint32_t fracStep, int32_t intStep) {
  ptrdiff_t position = start;
  for (int32_t k = 0; k < count; ++k) {
    // The weight is 0 to 255 out of 256, so the right pixel never counts fully. It is read even at
    // weight 0, so the pixel after the last position must be readable.
    const uint32_t weight = frac >> 24;
    const uint8_t* left = src + 4 * position;
    WritePixel<kColourChannels>(dst + 4 * k, [&](int channel) {
      return (left[channel] * (256 - weight) + left[4 + channel] * weight) >> 8;
    });
    // A sum smaller than before means the 32-bit fraction wrapped, which carries one pixel:
    // 0xC0000000 + 0x80000000 gives 0x40000000 and a carry. A step of -0.5 is intStep -1 with
    // fracStep 0x80000000.
    const uint32_t next = frac + fracStep;
    position += intStep + (next < frac ? 1 : 0);
    frac = next;
  }
}

void BlendRowsLinearPlain(uint8_t* dst, const uint8_t* rowA, const uint8_t* rowB, int32_t count,
                          uint32_t weight) {
  // Only bits 8 to 15 count: 0x8000 gives 128, which blends 100 and 200 to 150, while 0x10000
  // gives 0 and so row A alone.
  const uint32_t w = (weight >> 8) & 0xFF;
  for (int32_t k = 0; k < count; ++k) {
    WritePixel<kColourChannels>(dst + 4 * k, [&](int channel) {
      return (rowA[4 * k + channel] * (256 - w) + rowB[4 * k + channel] * w) >> 8;
    });
  }
}

// Takes four plain coefficients and writes the fourth byte as 0, whereas FilterRows4TapPlain takes
// a pair block and filters the fourth byte too.
void FilterRows4Tap(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, const uint8_t* row2,
                    const uint8_t* row3, int32_t count, const int32_t* coefficients) {
  const uint8_t* const rows[4] = {row0, row1, row2, row3};
  FilterFourRows<kColourChannels>(dst, rows, count, coefficients);
}

void FilterRows4TapPlain(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, const uint8_t* row2,
                         const uint8_t* row3, int32_t count, const CoefficientPairBlock* coefficients) {
  const uint8_t* const rows[4] = {row0, row1, row2, row3};
  int32_t unpacked[4];
  UnpackPairBlock(*coefficients, unpacked);
  FilterFourRows<kAllChannels>(dst, rows, count, unpacked);
}

void ResampleRow4TapPlain(uint8_t* dst, const uint8_t* p0, const uint8_t* p1, const uint8_t* p2,
                          const uint8_t* p3, int32_t count, uint32_t pos, uint32_t step,
                          const CoefficientPairBlock* table) {
  const uint8_t* const sources[4] = {p0, p1, p2, p3};
  for (int32_t k = 0; k < count; ++k, pos += step) {
    // All four sources use the same index, so any offset between the taps has to be in the
    // pointers p0 to p3.
    const size_t index = pos >> 16;
    int32_t coefficients[4];
    UnpackPairBlock(table[PhaseOf(pos)], coefficients);
    WritePixel<kAllChannels>(dst + 4 * k, [&](int channel) {
      int32_t sum = 0;
      for (int tap = 0; tap < 4; ++tap) sum += coefficients[tap] * sources[tap][4 * index + channel];
      return ClampCoefficientSum(sum);
    });
  }
}

void ResampleRowPolyphaseClampedPlain(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                                      int32_t count, int32_t pos, int32_t step, int32_t lastIndex) {
  for (int32_t k = 0; k < count; ++k) {
    // The shift rounds down, so positions left of the row work: -0x8000 gives pixel -1 and phase
    // 128, which is -0.5.
    const int32_t first = pos >> 16;
    PolyphasePixel(dst + 4 * k, table, taps, PhaseOf(static_cast<uint32_t>(pos)), [&](int32_t tap) {
      // Taps outside the row repeat its edge pixel. lastIndex must not be negative, as std::clamp
      // needs ordered bounds.
      return src + 4 * static_cast<ptrdiff_t>(std::clamp(first + tap, 0, lastIndex));
    });
    // Added as unsigned because signed overflow would be undefined.
    pos = static_cast<int32_t>(static_cast<uint32_t>(pos) + static_cast<uint32_t>(step));
  }
}

void ResampleRowPolyphasePlain(uint8_t* dst, const uint8_t* src, const int16_t* table, int32_t taps,
                               int32_t count, uint32_t pos, uint32_t step) {
  for (int32_t k = 0; k < count; ++k, pos += step) {
    // Nothing is clamped here: taps pixels from this one on must be readable for each output
    // position.
    const uint8_t* first = src + 4 * static_cast<size_t>(pos >> 16);
    PolyphasePixel(dst + 4 * k, table, taps, PhaseOf(pos), [&](int32_t tap) { return first + 4 * tap; });
  }
}

void FilterRowsPolyphasePlain(uint8_t* dst, const uint8_t* const* rowPointers, const int16_t* table,
                              int32_t taps, int32_t count, int32_t phase) {
  for (int32_t k = 0; k < count; ++k) {
    PolyphasePixel(dst + 4 * k, table, taps, phase, [&](int32_t tap) { return rowPointers[tap] + 4 * k; });
  }
}

void DecimateRow121Plain(uint8_t* dst, const uint8_t* src, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    // The weights 1, 2, 1 fall on pixels 2k+1 to 2k+3, so a row is read up to pixel 2 * count + 1.
    // They sum to 4, so the result cannot pass 255 and needs no clamp.
    const uint8_t* s = src + 8 * k;  // pixel 2k
    WritePixel<kAllChannels>(dst + 4 * k, [&](int c) { return (s[4 + c] + 2 * s[8 + c] + s[12 + c] + 2) >> 2; });
  }
}

void DecimateRowHalfBandPlain(uint8_t* dst, const uint8_t* src, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* s = src + 8 * k;
    WritePixel<kAllChannels>(dst + 4 * k, [&](int c) {
      // The weights -1, 5, 8, 5, -1 on pixels 2k+1, 2k+3, 2k+4, 2k+5 and 2k+7 sum to 16. Sharp
      // edges can bring the weighted sum to -510 or 4590, hence the clamp.
      const int32_t sum = -s[4 + c] + 5 * s[12 + c] + 8 * s[16 + c] + 5 * s[20 + c] - s[28 + c] + 4;
      return std::clamp(sum >> 4, 0, 255);
    });
  }
}

void DecimateRows121Plain(uint8_t* dst, const uint8_t* const* rows, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = 4 * k;
    WritePixel<kAllChannels>(dst + at, [&](int c) {
      // Row pointers 1 to 3 match pixels 2k+1 to 2k+3 of the horizontal form; rows[0] is not read.
      return (rows[1][at + c] + 2 * rows[2][at + c] + rows[3][at + c] + 2) >> 2;
    });
  }
}

void DecimateRowsHalfBandPlain(uint8_t* dst, const uint8_t* const* rows, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = 4 * k;
    WritePixel<kAllChannels>(dst + at, [&](int c) {
      // Reads row pointers 1, 3, 4, 5 and 7 only, centred on rows[4].
      const int32_t sum =
          -rows[1][at + c] + 5 * rows[3][at + c] + 8 * rows[4][at + c] + 5 * rows[5][at + c] - rows[7][at + c] + 8;
      return std::clamp(sum >> 4, 0, 255);
    });
  }
}

}  // namespace rowops
