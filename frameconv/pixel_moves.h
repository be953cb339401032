// Row kernels of the pixel moves between 24 and 32 bits: B, G, R becomes B, G, R, 0, and
// B, G, R, A becomes B, G, R. The vector forms give the plain forms' bytes; no form reads or
// writes past its rows.
#pragma once

#include <cstdint>

#include "frameconv/kernel_types.h"

namespace frameconv {

void BgrToBgraRow(uint8_t* out, const uint8_t* in, int width);
// SSSE3 form: four pixels a step through a byte shuffle; the pixels after the last whole step
// go through a padded temporary row with the same shuffle (pixel_move_tail.h).
void BgrToBgraRowSsse3(uint8_t* out, const uint8_t* in, int width);
// AVX2 form: a row of at least eight pixels moved whole, eight pixels a step with the stores from
// out's first 32-byte boundary; shorter rows through a padded row with the same form.
void BgrToBgraRowAvx2(uint8_t* out, const uint8_t* in, int width);

void BgraToBgrRow(uint8_t* out, const uint8_t* in, int width);
// SSSE3 form: four pixels a step (each store's last four bytes rewritten by the next step), the
// rest through a padded row with the same form.
void BgraToBgrRowSsse3(uint8_t* out, const uint8_t* in, int width);
// AVX2 form: a row of at least eight pixels moved whole, eight pixels a step; shorter rows
// through a padded row with the same form.
void BgraToBgrRowAvx2(uint8_t* out, const uint8_t* in, int width);

// Two rows a call, in0 to out0 and in1 to out1 (BgrToBgraRowPairKernel): the plain and SSSE3
// forms are their row forms run on one row after the other.
template <BgrToBgraRowKernel Row>
void MoveTwoRows(uint8_t* out0, const uint8_t* in0, uint8_t* out1, const uint8_t* in1, int width) {
  Row(out0, in0, width);
  Row(out1, in1, width);
}
// AVX2 forms: the steps of the row forms, one of each row in turn, so that both rows' reads
// and writes are under way together; the rows' ends as the row forms end them.
void BgrToBgraRowPairAvx2(uint8_t* out0, const uint8_t* in0, uint8_t* out1, const uint8_t* in1, int width);
void BgraToBgrRowPairAvx2(uint8_t* out0, const uint8_t* in0, uint8_t* out1, const uint8_t* in1, int width);

}  // namespace frameconv
