// YUV-to-RGB rows: packed 4:2:2 rows in YUY2 byte order (Y0 U Y1 V per pixel pair), or pairs of
// planar 4:2:0 luma rows with one U and one V row, to RGB555, 24-bit BGR or 32-bit pixels, in
// the studio range (Y 16..235) or the full range.
//
// The table-driven members round every term to an integer. The vector members (...Mmx,
// ...MmxExt, ...Sse2) compute with coefficients in 6 fractional bits and so give values a few
// steps away (studio white becomes 253, not 255); each vector member gives the same bytes as
// the others of its row layout and output. Nothing chooses among the members: the caller picks
// one its processor runs. The MMX members leave the MMX state to the caller except the packed
// ones, which clear it; the extended MMX members write with non-temporal stores and do not
// fence.
#pragma once

#include <cstdint>
#include <span>

#include "kernel_registry.h"

namespace rowops {

// Packed rows: `pairs` pixel pairs a row (4 input bytes each), `rows` rows; after each row the
// pointers move on by the gaps (stride minus row bytes; negative walks upwards).
using PackedYuvKernel = void (*)(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows,
                                 int32_t dstGap, int32_t srcGap);
// Planar row pair: 2 x `pairs` pixels of each row, dst0 from y0 and dst1 from y1, chroma sample
// i serving pixels 2i and 2i + 1 of both.
using PlanarYuvKernel = void (*)(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1,
                                 const uint8_t* u, const uint8_t* v, int32_t pairs);

// Table-driven packed members; the 32-bit ones leave every fourth byte as it was.
void YuyvToRgb555(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap);
void YuyvToRgb555Full(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                      int32_t srcGap);
void YuyvToBgr(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap);
void YuyvToBgrFull(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap);
void YuyvToBgra(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap);
void YuyvToBgraFull(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                    int32_t srcGap);

// Table-driven planar members (studio range); PlanarRowsToBgra writes 0 in the fourth byte.
void PlanarRowsToBgra(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                      const uint8_t* v, int32_t pairs);
void PlanarRowsToBgr(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                     const uint8_t* v, int32_t pairs);
void PlanarRowsToRgb555(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                        const uint8_t* v, int32_t pairs);

// Vector packed members (clear the MMX state). The 32-bit ones write a fourth byte: the scaled
// luma of the pixel (studio) or its Y (full). YuyvToBgraFullMmx with a null src unpacks the
// embedded 128 x 128 picture (16,384 bytes of grey levels 0..7) into dst instead.
void YuyvToRgb555Mmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                     int32_t srcGap);
void YuyvToRgb555FullMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                         int32_t srcGap);
void YuyvToBgrMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap);
void YuyvToBgrFullMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                      int32_t srcGap);
void YuyvToBgraMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap, int32_t srcGap);
void YuyvToBgraFullMmx(uint8_t* dst, const uint8_t* src, int32_t pairs, int32_t rows, int32_t dstGap,
                       int32_t srcGap);

// Vector planar members: 8 pixels of each row a step; a count of pairs that is not a multiple
// of 4 finishes through a padded temporary step. The 32-bit ones put the pixel's green in the
// fourth byte.
void PlanarRowsToBgraMmx(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                         const uint8_t* v, int32_t pairs);
void PlanarRowsToBgrMmx(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                        const uint8_t* v, int32_t pairs);
void PlanarRowsToRgb555Mmx(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                           const uint8_t* v, int32_t pairs);
void PlanarRowsToBgraMmxExt(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1,
                            const uint8_t* u, const uint8_t* v, int32_t pairs);
void PlanarRowsToBgrMmxExt(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                           const uint8_t* v, int32_t pairs);
void PlanarRowsToRgb555MmxExt(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1,
                              const uint8_t* u, const uint8_t* v, int32_t pairs);
void PlanarRowsToBgraSse2(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1,
                          const uint8_t* u, const uint8_t* v, int32_t pairs);

// The parameter block of PlanarPictureToBgrSse2, aligned to 16 bytes. The coefficient
// vectors hold, per output byte of eight BGR pixels (B0 G0 R0 B1 G1 R1 B2 G2 | R2 B3 ... B5 |
// G5 R5 ... R7), the U and the V coefficient of its colour.
struct alignas(16) PlanarPictureBlock {
  int32_t dstGap = 0;      // added to both output rows after a row pair, past its 6 x pairs bytes
  int32_t lumaStep = 0;    // added to both luma row pointers after a row pair
  int32_t chromaStep = 0;  // added to the U and V row pointers after a row pair
  int32_t scratch = 0;     // the member stores -pairs here
  int32_t rowPairs = 0;    // row pairs to convert; counted down to 0
  alignas(16) int16_t chromaBias[8] = {};
  alignas(16) int16_t lumaBias[8] = {};
  alignas(16) int16_t lumaScale[8] = {};
  alignas(16) int16_t blueDiffPattern[3][8] = {};
  alignas(16) int16_t redDiffPattern[3][8] = {};
};
// A block with the studio coefficients and no geometry, to copy into a caller's block.
extern const PlanarPictureBlock kStudioPlanarPictureBlock;

// Whole-picture form: converts block->rowPairs row pairs from the first row pair the six
// pointers give, with the block's coefficients (the studio block gives PlanarRowsToBgrMmx's
// bytes), writing with non-temporal stores and no fence. A rowPairs of 0 or less converts
// nothing.
void PlanarPictureToBgrSse2(uint8_t* dst0, uint8_t* dst1, const uint8_t* y0, const uint8_t* y1,
                            const uint8_t* u, const uint8_t* v, int32_t pairs, PlanarPictureBlock* block);

// The kernel tables: each family's reference is its table-driven member.
extern const std::span<const frameconv::KernelFamily<PackedYuvKernel>> kPackedYuvFamilies;
extern const std::span<const frameconv::KernelFamily<PlanarYuvKernel>> kPlanarYuvFamilies;

}  // namespace rowops
