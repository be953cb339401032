// Row kernels of the 24-to-32-bit pixel move: B, G, R becomes B, G, R, 0. The vector form
// gives the plain form's bytes; neither reads or writes past its row.
#pragma once

#include <cstdint>

// One row of `width` pixels; a width of 0 or less writes nothing.
using BgrToBgraRowKernel = void (*)(uint8_t* out, const uint8_t* in, int width);

void BgrToBgraRow(uint8_t* out, const uint8_t* in, int width);
// SSSE3 form: four pixels a step through a byte shuffle, the leftover pixels by the plain form.
void BgrToBgraRowSsse3(uint8_t* out, const uint8_t* in, int width);
