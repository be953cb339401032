#include "frameconv/color_kernel_table.h"

#include <atomic>
#include <cstddef>

#include "cpu_features.h"
#include "ipp_image.h"
#include "kernel_families.h"
#include "packed_to_planar.h"
#include "xvid_kernels.h"
#include "padded_tail.h"

namespace frameconv {

namespace {

// Set once the image primitives have picked their CPU-specific code; tested and set
// without a lock (a second initialisation is harmless).
std::atomic<bool> imagePrimitivesInitialised{false};

// Vector forms convert whole groups of this many pixels (a multiple of every form's step).
constexpr int kVectorGroup = kPaddedTailPixels;

}  // namespace

CColorKernelTable::CColorKernelTable() {
  if (!imagePrimitivesInitialised.load(std::memory_order_relaxed)) {
    ippStaticInit();
    imagePrimitivesInitialised.store(true, std::memory_order_relaxed);
  }
  SelectKernels(0);
}

CColorKernelTable::~CColorKernelTable() = default;

void CColorKernelTable::EndMmxNone() {}

void CColorKernelTable::FillPlainForms() {
  using namespace KernelSlotIndex;
  const PackedKernel toPlanar[10] = {rgb555_to_yv12_c, rgb565_to_yv12_c, BgrToPlanar,    BgraToPlanar,
                                     abgr_to_yv12_c,   rgba_to_yv12_c,   argb_to_yv12_c, nullptr,
                                     YuyvToPlanar,     uyvy_to_yv12_c};
  const PackedKernel interlacedToPlanar[9] = {rgb555i_to_yv12_c, rgb565i_to_yv12_c, bgri_to_yv12_c,
                                              bgrai_to_yv12_c,   abgri_to_yv12_c,   rgbai_to_yv12_c,
                                              argbi_to_yv12_c,   yuyvi_to_yv12_c,   uyvyi_to_yv12_c};
  const PackedKernel fromPlanar[10] = {yv12_to_rgb555_c, yv12_to_rgb565_c, yv12_to_bgr_c,  yv12_to_bgra_c,
                                       yv12_to_abgr_c,   yv12_to_rgba_c,   yv12_to_argb_c, nullptr,
                                       yv12_to_yuyv_c,   yv12_to_uyvy_c};
  const PackedKernel interlacedFromPlanar[9] = {yv12_to_rgb555i_c, yv12_to_rgb565i_c, yv12_to_bgri_c,
                                                yv12_to_bgrai_c,   yv12_to_abgri_c,   yv12_to_rgbai_c,
                                                yv12_to_argbi_c,   yv12_to_yuyvi_c,   yv12_to_uyvyi_c};
  for (int i = 0; i < 10; ++i) kernelSlots[kToPlanarFirst + i].packed = toPlanar[i];
  for (int i = 0; i < 9; ++i) kernelSlots[kInterlacedToPlanarFirst + i].packed = interlacedToPlanar[i];
  for (int i = 0; i < 10; ++i) kernelSlots[kFromPlanarFirst + i].packed = fromPlanar[i];
  for (int i = 0; i < 9; ++i) kernelSlots[kInterlacedFromPlanarFirst + i].packed = interlacedFromPlanar[i];
  kernelSlots[kPlanarCopy].planarCopy = yv12_to_yv12_c;
}

void CColorKernelTable::SelectKernels(int32_t flags) {
  using namespace KernelSlotIndex;
  using namespace frameconv;
  const int32_t word = (flags & CpuFlag::FORCE) ? flags : ProcessorFeatures();
  cpuFlags = word;
  colorspace_init();
  FillPlainForms();
  // Each family's choice for the word: the most demanding form whose features it holds.
  kernelSlots[kBgrToPlanar].packed = BgrToPlanarFamily().Select(word);
  kernelSlots[kBgraToPlanar].packed = BgraToPlanarFamily().Select(word);
  kernelSlots[kYuyvToPlanar].packed = YuyvToPlanarFamily().Select(word);
  kernelSlots[kPlanarToBgr].packed = PlanarToBgrFamily().Select(word);
  kernelSlots[kPlanarToBgra].packed = PlanarToBgraFamily().Select(word);
  kernelSlots[kPlanarCopy].planarCopy = PlanarCopyFamily().Select(word);
  endMmxHook = EndMmxFamily().Select(word);
  blendRowKernel = BlendRowsFamily().Select(word);
  alternateRowKernel = AverageAlternateRowsFamily().Select(word);
  bgrToBgraRowKernel = BgrToBgraFamily().Select(word);
  bgraToBgrRowKernel = BgraToBgrFamily().Select(word);
  bgrToBgraRowPairKernel = BgrToBgraPairFamily().Select(word);
  bgraToBgrRowPairKernel = BgraToBgrPairFamily().Select(word);
}

void CColorKernelTable::PackedConvert(uint8_t* packed, int packedStride, uint8_t* y, uint8_t* u,
                                      uint8_t* v, int yStride, int uvStride, int width, int height,
                                      int flip, PackedKernel slotKernel, PackedKernel plainKernel,
                                      int bytesPerPixel, PackedDirection direction) {
  const int w = width & ~1;
  const int h = height & ~1;
  // xvidcore's vector forms run their loops at least once, so an empty picture must not
  // reach them.
  if (w <= 0 || h <= 0) return;
  // With flip the kernels pair planar row r with packed row h - 1 - r of what they are given;
  // for an odd height that is the packed picture without its first row, so that every planar
  // row meets the packed row shown at its place and the unpaired edge row is the planar one.
  if (flip && h < height) packed += static_cast<ptrdiff_t>(packedStride) * (height - h);
  if (slotKernel == plainKernel) {
    slotKernel(packed, packedStride, y, u, v, yStride, uvStride, w, h, flip);
    return;
  }
  // A vector form rounds the width up to a whole group and reads and writes that many
  // pixels in the packed and in the planar rows, so it gets whole groups only, whatever the
  // packed stride; the rest of each row pair goes through the same form in a padded row.
  const int grouped = w & ~(kVectorGroup - 1);
  if (grouped > 0) slotKernel(packed, packedStride, y, u, v, yStride, uvStride, grouped, h, flip);
  if (grouped == w) return;
  const PackedPicture picture{packed, packedStride, y, u, v, yStride, uvStride, h, flip != 0, bytesPerPixel};
  ConvertTailThroughPaddedRows(picture, grouped, w - grouped, slotKernel, direction);
}

}  // namespace frameconv
