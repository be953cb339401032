// Deinterlacing row kernels. Each computes every byte on its own from truncated halves or
// quarters, so no carry passes between bytes; the MMX forms give the plain forms' bytes.
#pragma once

#include <cstdint>

#include "frameconv/kernel_types.h"

namespace frameconv {

// Each byte: (a >> 1) + (b >> 1), a from `in`, b from `in + inStride`. Plain only.
void AverageRows(uint8_t* out, const uint8_t* in, int groups, int inStride);
// Each byte: (a >> 2) + (b >> 1) + (c >> 2) of three rows `inStride` apart.
void BlendRows(uint8_t* out, const uint8_t* in, int groups, int inStride);
void BlendRowsMmx(uint8_t* out, const uint8_t* in, int groups, int inStride);
// Each byte: (a >> 1) + (c >> 1), c two strides below a.
void AverageAlternateRows(uint8_t* out, const uint8_t* in, int groups, int inStride);
void AverageAlternateRowsMmx(uint8_t* out, const uint8_t* in, int groups, int inStride);

}  // namespace frameconv
