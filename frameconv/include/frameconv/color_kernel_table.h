// The converter's table of colour-conversion kernels and deinterlacing row kernels,
// chosen once per object from the CPU feature word.
#pragma once

#include <cstdint>

#include "frameconv/kernel_types.h"

namespace frameconv {

// Positions in kernelSlots (xvidcore's order of its conversions). Slots 8 and 27 (index 7
// and 26) stay empty.
namespace KernelSlotIndex {
constexpr int kToPlanarFirst = 0;             // RGB555, RGB565, BGR, BGRA, ABGR, RGBA, ARGB, -, YUY2, UYVY
constexpr int kBgrToPlanar = 2;
constexpr int kBgraToPlanar = 3;
constexpr int kYuyvToPlanar = 8;
constexpr int kInterlacedToPlanarFirst = 10;  // the nine packed layouts, interlaced
constexpr int kFromPlanarFirst = 19;          // the same ten layouts from planar 4:2:0
constexpr int kPlanarToBgr = 21;
constexpr int kPlanarToBgra = 22;
constexpr int kInterlacedFromPlanarFirst = 29;
constexpr int kPlanarCopy = 38;
constexpr int kCount = 39;
}  // namespace KernelSlotIndex

class CColorKernelTable {
 public:
  // Initialises the image primitives once per process, then SelectKernels(0).
  CColorKernelTable();
  virtual ~CColorKernelTable();
  CColorKernelTable(const CColorKernelTable&) = delete;
  CColorKernelTable& operator=(const CColorKernelTable&) = delete;

  // Fills the table: a word with bit 31 set is taken as the feature word unchanged, any
  // other value probes the CPU. Rebuilds xvidcore's YUV-to-RGB tables (same values each time).
  void SelectKernels(int32_t flags);

  // The six kernels the pipelines call; each may be a plain or a CPU-specific form.
  PackedKernel bgrToPlanarKernel() const { return kernelSlots[KernelSlotIndex::kBgrToPlanar].packed; }
  PackedKernel bgraToPlanarKernel() const { return kernelSlots[KernelSlotIndex::kBgraToPlanar].packed; }
  PackedKernel yuyvToPlanarKernel() const { return kernelSlots[KernelSlotIndex::kYuyvToPlanar].packed; }
  PackedKernel planarToBgrKernel() const { return kernelSlots[KernelSlotIndex::kPlanarToBgr].packed; }
  PackedKernel planarToBgraKernel() const { return kernelSlots[KernelSlotIndex::kPlanarToBgra].packed; }
  PlanarCopyKernel planarCopyKernel() const { return kernelSlots[KernelSlotIndex::kPlanarCopy].planarCopy; }

  // The MMX-state hook of a CPU without MMX: does nothing.
  static void EndMmxNone();

  // Runs one packed conversion in `direction` on the even part of the picture: an odd last
  // column or row keeps its bytes, and a width or height below 2 converts nothing. When
  // slotKernel is a vector form (differs from plainKernel) it gets only whole groups of 32
  // columns in place; the remaining (< 32) columns of each row pair go through the same form
  // in a padded temporary row, so that no form reads or writes past the picture's rows and
  // every column gets the same arithmetic. With flip and an odd height the packed picture's
  // row shown last is the one left out, so every converted row keeps its displayed place.
  static void PackedConvert(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                            int yStride, int uvStride, int width, int height, int flip,
                            PackedKernel slotKernel, PackedKernel plainKernel, int bytesPerPixel,
                            PackedDirection direction);

  KernelSlot kernelSlots[KernelSlotIndex::kCount];
  EndMmxFunction endMmxHook;
  RowKernel blendRowKernel;
  RowKernel alternateRowKernel;
  int32_t cpuFlags;
  // The row kernels of the BGR-to-BGRA and BGRA-to-BGR pixel move stages.
  BgrToBgraRowKernel bgrToBgraRowKernel;
  BgraToBgrRowKernel bgraToBgrRowKernel;
  // Their forms for two rows a call, which the stages use for every pair of distant rows.
  BgrToBgraRowPairKernel bgrToBgraRowPairKernel;
  BgraToBgrRowPairKernel bgraToBgrRowPairKernel;

 private:
  void FillPlainForms();
};

}  // namespace frameconv
