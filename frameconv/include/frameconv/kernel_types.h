// Function-pointer types of the converter's kernel families. Every form of a kernel,
// plain or vector, has exactly its family's signature.
#pragma once

#include <cstdint>

namespace frameconv {

// A packed conversion, either direction: packed picture <-> planar 4:2:0 planes.
// With flip the packed picture is walked from its last row upwards.
using PackedKernel = void (*)(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                              int yStride, int uvStride, int width, int height, int flip);

// The planar 4:2:0 copy, each plane to the plane of the same role; with flip it mirrors.
using PlanarCopyKernel = void (*)(uint8_t* yOut, uint8_t* uOut, uint8_t* vOut, int yOutStride,
                                  int uvOutStride, uint8_t* yIn, uint8_t* uIn, uint8_t* vIn,
                                  int yInStride, int uvInStride, int width, int height, int flip);

// A deinterlacing row kernel: `groups` 4-byte groups of one output row from input rows
// `in`, `in + inStride` and (for three-row kernels) `in + 2 * inStride`. 0 groups writes nothing.
using RowKernel = void (*)(uint8_t* out, const uint8_t* in, int groups, int inStride);

// Ends the CPU's MMX state after a kernel, or does nothing.
using EndMmxFunction = void (*)();

// Which side of a packed conversion is read.
enum class PackedDirection {
  ToPlanar,    // the packed picture is read, the planes written
  FromPlanar,  // the planes are read, the packed picture written
};

// The pixel moves between 24 and 32 bits: one row of `width` pixels; a width of 0 or less
// writes nothing.
using BgrToBgraRowKernel = void (*)(uint8_t* out, const uint8_t* in, int width);
using BgraToBgrRowKernel = void (*)(uint8_t* out, const uint8_t* in, int width);
// The same moves on two rows of `width` pixels at once (in0 to out0 and in1 to out1), with the
// bytes of the row kernel run on each; the rows must not overlap.
using BgrToBgraRowPairKernel = void (*)(uint8_t* out0, const uint8_t* in0, uint8_t* out1, const uint8_t* in1,
                                        int width);
using BgraToBgrRowPairKernel = void (*)(uint8_t* out0, const uint8_t* in0, uint8_t* out1, const uint8_t* in1,
                                        int width);

// One slot of the kernel table: slot 39 holds a planar copy, the others packed conversions.
union KernelSlot {
  PackedKernel packed;
  PlanarCopyKernel planarCopy;
};

}  // namespace frameconv
