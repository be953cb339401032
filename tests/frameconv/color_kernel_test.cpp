#include "frameconv/color_kernel_table.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cpu_features.h"
#include "deinterlace_rows.h"
#include "guarded_buffer.h"
#include "packed_to_planar.h"
#include "packed_to_planar_avx2.h"
#include "packed_to_planar_sse2.h"
#include "padded_tail.h"
#include "pixel_moves.h"
#include "planar_copy.h"
#include "planar_to_packed_avx2.h"
#include "test_seed.h"
#include "xvid_kernels.h"

using namespace frameconv;

namespace {

constexpr int32_t Forced(uint32_t bits) { return static_cast<int32_t>(0x80000000u | bits); }

// The table with a forced feature word.
struct ForcedTable : CColorKernelTable {
  explicit ForcedTable(int32_t word) { SelectKernels(word); }
};

const int32_t probedFlags = ProbeCpuFeatures();

// xvidcore's planar-to-RGB forms read its process-wide tables, which a kernel table builds;
// tests that call those forms directly may run first, so build them up front.
const bool yuvTablesBuilt = (colorspace_init(), true);
bool CpuHas(int32_t bits) { return (probedFlags & bits) == bits; }

// Three planes of a 4:2:0 picture, each in its own buffer that ends at a page boundary.
struct Planar {
  Planar(int width, int height, int yStride, int uvStride)
      : yStride(yStride),
        uvStride(uvStride),
        y(static_cast<size_t>(yStride) * height),
        u(static_cast<size_t>(uvStride) * (height / 2 > 0 ? height / 2 : 1)),
        v(static_cast<size_t>(uvStride) * (height / 2 > 0 ? height / 2 : 1)) {
    (void)width;
  }
  void FillRandom(std::mt19937& rng) {
    y.FillRandom(rng);
    u.FillRandom(rng);
    v.FillRandom(rng);
  }
  void CopyFrom(const Planar& other) {
    std::memcpy(y.data(), other.y.data(), y.size());
    std::memcpy(u.data(), other.u.data(), u.size());
    std::memcpy(v.data(), other.v.data(), v.size());
  }
  int yStride, uvStride;
  GuardedBuffer y, u, v;
};

std::string SizeText(int w, int h, int flip) {
  return std::to_string(w) + "x" + std::to_string(h) + (flip ? " flipped" : "");
}

// ---------------------------------------------------------------------------------------
// Kernel selection

struct Expected {
  uint32_t bits;
  PackedKernel bgr, bgra, yuyv, toBgr, toBgra;
  PlanarCopyKernel copy;
  EndMmxFunction hook;
  RowKernel blend, alternate;
};

// xvidcore's MMX forms of BGR and BGRA to planar round where the plain forms truncate, so
// they are never chosen: below SSE2 those two slots keep the plain forms.
TEST(KernelSelection, ForcedWordsChooseTheFormsOfTheirColumns) {
  const Expected cases[] = {
      {0x0, BgrToPlanar, BgraToPlanar, YuyvToPlanar, yv12_to_bgr_c, yv12_to_bgra_c, yv12_to_yv12_c,
       CColorKernelTable::EndMmxNone, BlendRows, AverageAlternateRows},
      {0x1, BgrToPlanar, BgraToPlanar, yuyv_to_yv12_mmx, yv12_to_bgr_mmx, yv12_to_bgra_mmx,
       yv12_to_yv12_mmx, emms_mmx, BlendRowsMmx, AverageAlternateRowsMmx},
      {0x11, BgrToPlanar, BgraToPlanar, yuyv_to_yv12_3dn, yv12_to_bgr_mmx, yv12_to_bgra_mmx,
       yv12_to_yv12_mmx, emms_3dn, BlendRowsMmx, AverageAlternateRowsMmx},
      {0x3, BgrToPlanar, BgraToPlanar, yuyv_to_yv12_xmm, yv12_to_bgr_mmx, yv12_to_bgra_mmx,
       yv12_to_yv12_xmm, emms_mmx, BlendRowsMmx, AverageAlternateRowsMmx},
      // MMX extensions override 3DNow! for YUY2.
      {0x13, BgrToPlanar, BgraToPlanar, yuyv_to_yv12_xmm, yv12_to_bgr_mmx, yv12_to_bgra_mmx,
       yv12_to_yv12_xmm, emms_3dn, BlendRowsMmx, AverageAlternateRowsMmx},
      // Columns are independent: MMX extensions alone change only their two slots.
      {0x2, BgrToPlanar, BgraToPlanar, yuyv_to_yv12_xmm, yv12_to_bgr_c, yv12_to_bgra_c, yv12_to_yv12_xmm,
       emms_mmx, BlendRows, AverageAlternateRows},
      // SSE alone selects no kernel but still ends the MMX state.
      {0x4, BgrToPlanar, BgraToPlanar, YuyvToPlanar, yv12_to_bgr_c, yv12_to_bgra_c, yv12_to_yv12_c, emms_mmx,
       BlendRows, AverageAlternateRows},
      {0xC0, BgrToPlanar, BgraToPlanar, YuyvToPlanar, yv12_to_bgr_c, yv12_to_bgra_c, yv12_to_yv12_c,
       CColorKernelTable::EndMmxNone, BlendRows, AverageAlternateRows},
      // Our SSE2 forms: the three packed-to-planar slots and the copy by rows, the others as
      // for MMX.
      {0xF, BgrToPlanarSse2, BgraToPlanarSse2, YuyvToPlanarSse2, yv12_to_bgr_mmx, yv12_to_bgra_mmx,
       PlanarCopyRows, emms_mmx, BlendRowsMmx, AverageAlternateRowsMmx},
      // Our AVX2 forms: the RGB-to-planar ones always, the planar-to-RGB ones only in place of
      // xvidcore's MMX forms.
      {CpuFlag::AVX2 | 0x3, BgrToPlanarAvx2, BgraToPlanarAvx2, YuyvToPlanarAvx2, PlanarToBgrAvx2,
       PlanarToBgraAvx2, yv12_to_yv12_xmm, emms_mmx, BlendRowsMmx, AverageAlternateRowsMmx},
      {CpuFlag::AVX2, BgrToPlanarAvx2, BgraToPlanarAvx2, YuyvToPlanarAvx2, yv12_to_bgr_c, yv12_to_bgra_c,
       yv12_to_yv12_c, CColorKernelTable::EndMmxNone, BlendRows, AverageAlternateRows},
  };
  ForcedTable table(Forced(0));
  for (const Expected& e : cases) {
    SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << Forced(e.bits));
    // Start from a table filled for another word, so that every field is rewritten.
    table.SelectKernels(Forced(0x1F));
    table.SelectKernels(Forced(e.bits));
    EXPECT_EQ(table.cpuFlags, Forced(e.bits));
    EXPECT_EQ(table.bgrToPlanarKernel(), e.bgr);
    EXPECT_EQ(table.bgraToPlanarKernel(), e.bgra);
    EXPECT_EQ(table.yuyvToPlanarKernel(), e.yuyv);
    EXPECT_EQ(table.planarToBgrKernel(), e.toBgr);
    EXPECT_EQ(table.planarToBgraKernel(), e.toBgra);
    EXPECT_EQ(table.planarCopyKernel(), e.copy);
    EXPECT_EQ(table.endMmxHook, e.hook);
    EXPECT_EQ(table.blendRowKernel, e.blend);
    EXPECT_EQ(table.alternateRowKernel, e.alternate);
    EXPECT_EQ(table.bgrToBgraRowKernel, BgrToBgraRow);  // forced words here carry no SSSE3 bit
  }
  table.SelectKernels(Forced(CpuFlag::SSSE3));
  EXPECT_EQ(table.bgrToBgraRowKernel, BgrToBgraRowSsse3);
}

TEST(KernelSelection, SlotsHoldXvidcoresOrderWithTwoEmpty) {
  ForcedTable table(Forced(0x1));
  for (int i = 0; i < KernelSlotIndex::kCount; ++i) {
    SCOPED_TRACE(i + 1);
    if (i == 7 || i == 26) {
      EXPECT_EQ(table.kernelSlots[i].packed, nullptr);
    } else {
      EXPECT_NE(table.kernelSlots[i].packed, nullptr);
    }
  }
  EXPECT_EQ(table.kernelSlots[2].packed, table.bgrToPlanarKernel());
  EXPECT_EQ(table.kernelSlots[3].packed, table.bgraToPlanarKernel());
  EXPECT_EQ(table.kernelSlots[8].packed, table.yuyvToPlanarKernel());
  EXPECT_EQ(table.kernelSlots[21].packed, table.planarToBgrKernel());
  EXPECT_EQ(table.kernelSlots[22].packed, table.planarToBgraKernel());
  EXPECT_EQ(table.kernelSlots[38].planarCopy, table.planarCopyKernel());
  // Neighbours of the used slots are the plain forms of their own layouts.
  EXPECT_EQ(table.kernelSlots[9].packed, uyvy_to_yv12_c);
  EXPECT_EQ(table.kernelSlots[12].packed, bgri_to_yv12_c);
  EXPECT_EQ(table.kernelSlots[28].packed, yv12_to_uyvy_c);
  EXPECT_EQ(table.kernelSlots[31].packed, yv12_to_bgri_c);
}

TEST(KernelSelection, ConstructionProbesTheCpu) {
  CColorKernelTable table;
  EXPECT_EQ(table.cpuFlags, probedFlags);
  EXPECT_EQ(table.cpuFlags & CpuFlag::FORCE, 0);
  if (CpuHas(CpuFlag::MMX)) {
    EXPECT_EQ(table.blendRowKernel, BlendRowsMmx);
  }
  if (CpuHas(CpuFlag::AVX2)) {
    EXPECT_EQ(table.bgrToPlanarKernel(), BgrToPlanarAvx2);
  }
}

TEST(CpuFeatures, ProbeAddsBit0x80AndKeepsWhatTheSystemRuns) {
  EXPECT_EQ(probedFlags & CpuFlag::ALWAYS, CpuFlag::ALWAYS);
  const int32_t xvid = static_cast<int32_t>(check_cpu_features());
  EXPECT_EQ(probedFlags & ~(CpuFlag::AVX2 | CpuFlag::SSSE3), xvid | CpuFlag::ALWAYS);
  EXPECT_EQ((probedFlags & CpuFlag::AVX2) != 0, __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ((probedFlags & CpuFlag::SSSE3) != 0, __builtin_cpu_supports("ssse3") != 0);
  EXPECT_EQ((probedFlags & CpuFlag::SSE) != 0, __builtin_cpu_supports("sse") != 0);
  EXPECT_EQ((probedFlags & CpuFlag::SSE2) != 0, __builtin_cpu_supports("sse2") != 0);
}

// Records that it ran; stands for a handler the host installed before us.
volatile sig_atomic_t hostHandlerCalls = 0;
void HostHandler(int) { hostHandlerCalls = hostHandlerCalls + 1; }

TEST(CpuFeatures, ProbeInstructionsRunAndTheHostsHandlerComesBack) {
  struct sigaction host {}, saved {};
  host.sa_handler = HostHandler;
  sigemptyset(&host.sa_mask);
  ASSERT_EQ(sigaction(SIGILL, &host, &saved), 0);

  EXPECT_FALSE(IsInstructionIllegal(0));
  EXPECT_FALSE(IsInstructionIllegal(1));

  struct sigaction after {};
  sigaction(SIGILL, nullptr, &after);
  EXPECT_EQ(after.sa_handler, HostHandler);
  raise(SIGILL);
  EXPECT_EQ(hostHandlerCalls, 1);
  sigaction(SIGILL, &saved, nullptr);
}

// ---------------------------------------------------------------------------------------
// Colours of the plain forms and of the forms that must give their bytes

struct RgbToYuv {
  const char* name;
  uint8_t b, g, r;
  uint8_t y, u, v;
};
const RgbToYuv kColours[] = {
    {"white", 255, 255, 255, 235, 128, 128},
    {"black", 0, 0, 0, 16, 128, 128},
    {"red", 0, 0, 255, 81, 90, 239},
    {"blue", 255, 0, 0, 40, 239, 110},
};

// Converts a 32 x 2 picture of one colour through PackedConvert; returns Y, U, V of pixel 0
// and checks that every pixel agrees.
void ConvertSolid(PackedKernel kernel, PackedKernel plain, int bytesPerPixel, const RgbToYuv& c, uint8_t out[3]) {
  const int w = 32, h = 2;
  GuardedBuffer packed(static_cast<size_t>(w) * bytesPerPixel * h);
  for (int i = 0; i < w * h; ++i) {
    uint8_t* p = packed.data() + i * bytesPerPixel;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    if (bytesPerPixel == 4) p[3] = 0x5A;  // alpha is ignored
  }
  Planar planar(w, h, w, w / 2);
  planar.y.Fill(0);
  CColorKernelTable::PackedConvert(packed.data(), w * bytesPerPixel, planar.y.data(), planar.u.data(),
                                   planar.v.data(), w, w / 2, w, h, 0, kernel, plain, bytesPerPixel, PackedDirection::ToPlanar);
  emms_mmx();
  for (int i = 0; i < w * h; ++i) ASSERT_EQ(planar.y[i], planar.y[0]);
  for (int i = 0; i < w / 2; ++i) {
    ASSERT_EQ(planar.u[i], planar.u[0]);
    ASSERT_EQ(planar.v[i], planar.v[0]);
  }
  out[0] = planar.y[0];
  out[1] = planar.u[0];
  out[2] = planar.v[0];
}

TEST(PackedToPlanar, StudioRangeColours) {
  struct Form {
    const char* name;
    PackedKernel kernel, plain;
    int bytesPerPixel;
    bool needsAvx2;
  };
  const Form forms[] = {
      {"BgrToPlanar", BgrToPlanar, BgrToPlanar, 3, false},
      {"BgraToPlanar", BgraToPlanar, BgraToPlanar, 4, false},
      {"BgrToPlanarAvx2", BgrToPlanarAvx2, BgrToPlanar, 3, true},
      {"BgraToPlanarAvx2", BgraToPlanarAvx2, BgraToPlanar, 4, true},
  };
  for (const Form& f : forms) {
    if (f.needsAvx2 && !CpuHas(CpuFlag::AVX2)) continue;
    for (const RgbToYuv& c : kColours) {
      SCOPED_TRACE(std::string(f.name) + " " + c.name);
      uint8_t yuv[3] = {};
      ConvertSolid(f.kernel, f.plain, f.bytesPerPixel, c, yuv);
      EXPECT_EQ(yuv[0], c.y);
      EXPECT_EQ(yuv[1], c.u);
      EXPECT_EQ(yuv[2], c.v);
    }
  }
}

// xvidcore's MMX forms round to nearest with 13 fractional bits where the plain forms
// truncate with 8: measured, they give some colours one step higher. Pure red also shows the
// plane order of xvidcore's entry points: V (240) lands in the fifth argument.
TEST(PackedToPlanar, XvidcoreMmxFormsRoundUpSomeColours) {
  const uint8_t expected[4][3] = {{235, 128, 128}, {16, 128, 128}, {82, 90, 240}, {41, 240, 110}};
  for (int bytesPerPixel : {3, 4}) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(kColours[i].name) + " bytes per pixel " + std::to_string(bytesPerPixel));
      uint8_t yuv[3] = {};
      if (bytesPerPixel == 3) {
        ConvertSolid(bgr_to_yv12_mmx, BgrToPlanar, 3, kColours[i], yuv);
      } else {
        ConvertSolid(bgra_to_yv12_mmx, BgraToPlanar, 4, kColours[i], yuv);
      }
      EXPECT_EQ(yuv[0], expected[i][0]);
      EXPECT_EQ(yuv[1], expected[i][1]);
      EXPECT_EQ(yuv[2], expected[i][2]);
    }
  }
}

TEST(PackedToPlanar, Yuy2ChromaAveragesRoundingHalvesUp) {
  struct Case {
    uint8_t uTop, uBottom, vTop, vBottom, u, v;
  };
  const Case cases[] = {{1, 2, 0, 255, 2, 128}, {2, 1, 255, 0, 2, 128}, {10, 10, 0, 1, 10, 1}, {255, 255, 254, 255, 255, 255}};
  for (const Case& c : cases) {
    const int w = 16, h = 2;
    GuardedBuffer packed(static_cast<size_t>(w) * 2 * h);
    for (int row = 0; row < h; ++row) {
      for (int g = 0; g < w / 2; ++g) {
        uint8_t* p = packed.data() + row * w * 2 + g * 4;
        p[0] = static_cast<uint8_t>(row * 100 + g * 2);  // Y0
        p[1] = row == 0 ? c.uTop : c.uBottom;
        p[2] = static_cast<uint8_t>(row * 100 + g * 2 + 1);  // Y1
        p[3] = row == 0 ? c.vTop : c.vBottom;
      }
    }
    Planar planar(w, h, w, w / 2);
    YuyvToPlanar(packed.data(), w * 2, planar.y.data(), planar.u.data(), planar.v.data(), w, w / 2, w, h, 0);
    for (int g = 0; g < w / 2; ++g) {
      EXPECT_EQ(planar.u[g], c.u);
      EXPECT_EQ(planar.v[g], c.v);
    }
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(planar.y[x], x);
      EXPECT_EQ(planar.y[w + x], 100 + x);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The six slots' forms, plain and CPU-specific, on one shared set of cases

struct ToPlanarForm {
  const char* name;
  PackedKernel kernel;
  PackedKernel plain;
  int bytesPerPixel;
  int32_t needs;  // CPU feature bits the form executes
  bool sameBytesAsPlain;
};

std::vector<ToPlanarForm> ToPlanarForms() {
  return {
      {"BgrToPlanar", BgrToPlanar, BgrToPlanar, 3, 0, true},
      {"BgraToPlanar", BgraToPlanar, BgraToPlanar, 4, 0, true},
      {"YuyvToPlanar", YuyvToPlanar, YuyvToPlanar, 2, 0, true},
      {"bgr_to_yv12_mmx", bgr_to_yv12_mmx, BgrToPlanar, 3, CpuFlag::MMX, false},
      {"bgra_to_yv12_mmx", bgra_to_yv12_mmx, BgraToPlanar, 4, CpuFlag::MMX, false},
      {"yuyv_to_yv12_mmx", yuyv_to_yv12_mmx, YuyvToPlanar, 2, CpuFlag::MMX, true},
      {"yuyv_to_yv12_3dn", yuyv_to_yv12_3dn, YuyvToPlanar, 2, CpuFlag::THREEDNOW, true},
      {"yuyv_to_yv12_xmm", yuyv_to_yv12_xmm, YuyvToPlanar, 2, CpuFlag::MMXEXT, true},
      {"BgrToPlanarSse2", BgrToPlanarSse2, BgrToPlanar, 3, CpuFlag::SSE2, true},
      {"BgraToPlanarSse2", BgraToPlanarSse2, BgraToPlanar, 4, CpuFlag::SSE2, true},
      {"YuyvToPlanarSse2", YuyvToPlanarSse2, YuyvToPlanar, 2, CpuFlag::SSE2, true},
      {"BgrToPlanarAvx2", BgrToPlanarAvx2, BgrToPlanar, 3, CpuFlag::AVX2, true},
      {"BgraToPlanarAvx2", BgraToPlanarAvx2, BgraToPlanar, 4, CpuFlag::AVX2, true},
      {"YuyvToPlanarAvx2", YuyvToPlanarAvx2, YuyvToPlanar, 2, CpuFlag::AVX2, true},
  };
}

struct FromPlanarForm {
  const char* name;
  PackedKernel kernel;
  PackedKernel plain;
  int bytesPerPixel;
  int32_t needs;
};

std::vector<FromPlanarForm> FromPlanarForms() {
  return {
      {"yv12_to_bgr_c", yv12_to_bgr_c, yv12_to_bgr_c, 3, 0},
      {"yv12_to_bgra_c", yv12_to_bgra_c, yv12_to_bgra_c, 4, 0},
      {"yv12_to_bgr_mmx", yv12_to_bgr_mmx, yv12_to_bgr_c, 3, CpuFlag::MMX},
      {"yv12_to_bgra_mmx", yv12_to_bgra_mmx, yv12_to_bgra_c, 4, CpuFlag::MMX},
      {"PlanarToBgrAvx2", PlanarToBgrAvx2, yv12_to_bgr_c, 3, CpuFlag::AVX2},
      {"PlanarToBgraAvx2", PlanarToBgraAvx2, yv12_to_bgra_c, 4, CpuFlag::AVX2},
  };
}

// An odd width and height: the last column and the last row of the output keep their bytes,
// for every form, through PackedConvert with tight strides.
TEST(PackedConvert, OddLastColumnAndRowKeepTheirBytes) {
  const int w = 321, h = 241;
  std::mt19937 rng(TestSeed());
  for (const ToPlanarForm& f : ToPlanarForms()) {
    if (!CpuHas(f.needs)) continue;
    SCOPED_TRACE(f.name);
    GuardedBuffer packed(static_cast<size_t>(w) * f.bytesPerPixel * h);
    packed.FillRandom(rng);
    Planar planar(w, h, w, w / 2);
    planar.y.Fill(0xEE);
    CColorKernelTable::PackedConvert(packed.data(), w * f.bytesPerPixel, planar.y.data(), planar.u.data(),
                                     planar.v.data(), w, w / 2, w, h, 0, f.kernel, f.plain, f.bytesPerPixel, PackedDirection::ToPlanar);
    emms_mmx();
    for (int row = 0; row < h; ++row) EXPECT_EQ(planar.y[row * w + w - 1], 0xEE) << "row " << row;
    for (int col = 0; col < w; ++col) EXPECT_EQ(planar.y[(h - 1) * w + col], 0xEE) << "col " << col;
    int changed = 0;
    for (int col = 0; col < w - 1; ++col) changed += planar.y[(h - 2) * w + col] != 0xEE;
    EXPECT_GT(changed, 0);
  }
  for (const FromPlanarForm& f : FromPlanarForms()) {
    if (!CpuHas(f.needs)) continue;
    SCOPED_TRACE(f.name);
    const int stride = w * f.bytesPerPixel;
    GuardedBuffer packed(static_cast<size_t>(stride) * h);
    packed.Fill(0xEE);
    Planar planar(w, h, w, w / 2);
    planar.FillRandom(rng);
    CColorKernelTable::PackedConvert(packed.data(), stride, planar.y.data(), planar.u.data(), planar.v.data(), w,
                                     w / 2, w, h, 0, f.kernel, f.plain, f.bytesPerPixel, PackedDirection::FromPlanar);
    emms_mmx();
    for (int row = 0; row < h; ++row) {
      for (int b = 0; b < f.bytesPerPixel; ++b) {
        EXPECT_EQ(packed[row * stride + (w - 1) * f.bytesPerPixel + b], 0xEE) << "row " << row;
      }
    }
    for (int i = 0; i < stride; ++i) EXPECT_EQ(packed[(h - 1) * stride + i], 0xEE) << "byte " << i;
  }
}

// With flip the first luma row comes from the last packed row, and the last packed row is
// written from the first luma row.
TEST(PackedConvert, FlipPairsTheFirstPlanarRowWithTheLastPackedRow) {
  const int w = 48, h = 6;
  for (const ToPlanarForm& f : ToPlanarForms()) {
    if (!CpuHas(f.needs)) continue;
    SCOPED_TRACE(f.name);
    const int stride = w * f.bytesPerPixel;
    GuardedBuffer packed(static_cast<size_t>(stride) * h);
    for (int row = 0; row < h; ++row) std::memset(packed.data() + row * stride, 20 + 30 * row, stride);
    Planar up(w, h, w, w / 2), down(w, h, w, w / 2);
    CColorKernelTable::PackedConvert(packed.data(), stride, up.y.data(), up.u.data(), up.v.data(), w, w / 2, w, h,
                                     0, f.kernel, f.plain, f.bytesPerPixel, PackedDirection::ToPlanar);
    CColorKernelTable::PackedConvert(packed.data(), stride, down.y.data(), down.u.data(), down.v.data(), w, w / 2,
                                     w, h, 1, f.kernel, f.plain, f.bytesPerPixel, PackedDirection::ToPlanar);
    emms_mmx();
    for (int row = 0; row < h; ++row) {
      EXPECT_EQ(std::memcmp(down.y.data() + row * w, up.y.data() + (h - 1 - row) * w, w), 0) << "row " << row;
    }
    // Distinct rows, so the comparison above can tell them apart.
    EXPECT_NE(up.y[0], up.y[(h - 1) * w]);
  }
  for (const FromPlanarForm& f : FromPlanarForms()) {
    if (!CpuHas(f.needs)) continue;
    SCOPED_TRACE(f.name);
    const int stride = w * f.bytesPerPixel;
    Planar planar(w, h, w, w / 2);
    for (int row = 0; row < h; ++row) std::memset(planar.y.data() + row * w, 20 + 30 * row, w);
    planar.u.Fill(128);
    planar.v.Fill(128);
    GuardedBuffer up(static_cast<size_t>(stride) * h), down(static_cast<size_t>(stride) * h);
    CColorKernelTable::PackedConvert(up.data(), stride, planar.y.data(), planar.u.data(), planar.v.data(), w,
                                     w / 2, w, h, 0, f.kernel, f.plain, f.bytesPerPixel, PackedDirection::FromPlanar);
    CColorKernelTable::PackedConvert(down.data(), stride, planar.y.data(), planar.u.data(), planar.v.data(), w,
                                     w / 2, w, h, 1, f.kernel, f.plain, f.bytesPerPixel, PackedDirection::FromPlanar);
    emms_mmx();
    for (int row = 0; row < h; ++row) {
      EXPECT_EQ(std::memcmp(down.data() + (h - 1 - row) * stride, up.data() + row * stride, stride), 0)
          << "row " << row;
    }
    EXPECT_NE(up[0], up[(h - 1) * stride]);
  }
}

// A vector form gets whole groups of 32 columns only, also when the packed rows are long
// enough for a last whole group: the planar rows are not, and writing a whole group there
// would run past the planes. The rest of each row goes through the same form in a padded
// row, so every column has the bytes the form gives it in a picture wide enough for it.
TEST(PackedConvert, VectorFormsStayInsideTightPlanarRows) {
  std::mt19937 rng(TestSeed());
  for (int w : {2, 6, 14, 18, 30, 46}) {
    const int h = 4;
    for (const ToPlanarForm& f : ToPlanarForms()) {
      if (!CpuHas(f.needs) || f.kernel == f.plain) continue;
      SCOPED_TRACE(std::string(f.name) + " width " + std::to_string(w));
      const int padded = kPaddedTailPixels * ((w + kPaddedTailPixels - 1) / kPaddedTailPixels);
      const int stride = f.bytesPerPixel * padded;  // room for a last whole group
      GuardedBuffer packed(static_cast<size_t>(stride) * h);
      packed.FillRandom(rng);
      Planar viaSlot(w, h, w, w / 2), wide(padded, h, padded, padded / 2);
      viaSlot.FillRandom(rng);
      CColorKernelTable::PackedConvert(packed.data(), stride, viaSlot.y.data(), viaSlot.u.data(),
                                       viaSlot.v.data(), w, w / 2, w, h, 0, f.kernel, f.plain, f.bytesPerPixel,
                                       PackedDirection::ToPlanar);
      f.kernel(packed.data(), stride, wide.y.data(), wide.u.data(), wide.v.data(), padded, padded / 2, padded, h, 0);
      emms_mmx();
      for (int row = 0; row < h; ++row) {
        EXPECT_EQ(0, std::memcmp(viaSlot.y.data() + row * w, wide.y.data() + row * padded, w)) << "row " << row;
      }
      for (int row = 0; row < h / 2; ++row) {
        EXPECT_EQ(0, std::memcmp(viaSlot.u.data() + row * (w / 2), wide.u.data() + row * (padded / 2), w / 2));
        EXPECT_EQ(0, std::memcmp(viaSlot.v.data() + row * (w / 2), wide.v.data() + row * (padded / 2), w / 2));
      }
    }
  }
}

TEST(PackedConvert, PicturesBelowTwoPixelsConvertNothing) {
  for (const auto& [w, h] : {std::pair{1, 8}, std::pair{32, 1}, std::pair{1, 1}}) {
    for (const ToPlanarForm& f : ToPlanarForms()) {
      if (!CpuHas(f.needs)) continue;
      SCOPED_TRACE(std::string(f.name) + " " + SizeText(w, h, 0));
      GuardedBuffer packed(static_cast<size_t>(f.bytesPerPixel) * 32 * 8);
      packed.Fill(0x40);
      Planar planar(32, 8, 32, 16);
      planar.y.Fill(0xEE);
      planar.u.Fill(0xEE);
      planar.v.Fill(0xEE);
      CColorKernelTable::PackedConvert(packed.data(), f.bytesPerPixel * 32, planar.y.data(), planar.u.data(),
                                       planar.v.data(), 32, 16, w, h, 0, f.kernel, f.plain, f.bytesPerPixel, PackedDirection::ToPlanar);
      emms_mmx();
      for (size_t i = 0; i < planar.y.size(); ++i) ASSERT_EQ(planar.y[i], 0xEE);
      for (size_t i = 0; i < planar.u.size(); ++i) ASSERT_EQ(planar.u[i], 0xEE);
      for (size_t i = 0; i < planar.v.size(); ++i) ASSERT_EQ(planar.v[i], 0xEE);
    }
  }
}

// xvidcore's plain conversion of a gray planar pixel: (9535 (Y - 16)) >> 13 in each colour
// byte, 0 for luma 16 and below, fourth byte 0.
TEST(PlanarToPacked, GrayPixelsOfThePlainForms) {
  const int w = 256, h = 2;
  Planar planar(w, h, w, w / 2);
  for (int row = 0; row < h; ++row) {
    for (int x = 0; x < w; ++x) planar.y[row * w + x] = static_cast<uint8_t>(x);
  }
  planar.u.Fill(128);
  planar.v.Fill(128);
  for (int bytesPerPixel : {3, 4}) {
    SCOPED_TRACE(bytesPerPixel);
    GuardedBuffer packed(static_cast<size_t>(w) * bytesPerPixel * h);
    packed.Fill(0x77);
    (bytesPerPixel == 3 ? yv12_to_bgr_c : yv12_to_bgra_c)(packed.data(), w * bytesPerPixel, planar.y.data(),
                                                          planar.u.data(), planar.v.data(), w, w / 2, w, h, 0);
    for (int row = 0; row < h; ++row) {
      for (int luma = 0; luma < w; ++luma) {
        const int expected = std::min(255, std::max(0, (9535 * (luma - 16)) >> 13));
        const uint8_t* p = packed.data() + (row * w + luma) * bytesPerPixel;
        ASSERT_EQ(p[0], expected) << "luma " << luma;
        ASSERT_EQ(p[1], expected) << "luma " << luma;
        ASSERT_EQ(p[2], expected) << "luma " << luma;
        if (bytesPerPixel == 4) {
          ASSERT_EQ(p[3], 0) << "luma " << luma;
        }
        if (luma <= 16) {
          ASSERT_EQ(p[0], 0);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Properties of our vector forms beyond agreement with the reference (which
// kernel_forms_test checks for every registered form)

// Extreme colours saturate the MMX forms' 16-bit sums; our AVX2 forms saturate alike.
TEST(VectorForms, PlanarToPackedAvx2SaturatesLikeTheMmxForms) {
  if (!CpuHas(CpuFlag::AVX2 | CpuFlag::MMX)) GTEST_SKIP() << "no AVX2";
  const int w = 32, h = 2;
  for (int bytesPerPixel : {3, 4}) {
    Planar planar(w, h, w, w / 2);
    for (int luma = 0; luma < 256; luma += 5) {
      for (int chroma : {0, 1, 16, 127, 128, 129, 240, 254, 255}) {
        planar.y.Fill(static_cast<uint8_t>(luma));
        planar.u.Fill(static_cast<uint8_t>(chroma));
        planar.v.Fill(static_cast<uint8_t>(255 - chroma));
        GuardedBuffer a(static_cast<size_t>(w) * bytesPerPixel * h), b(static_cast<size_t>(w) * bytesPerPixel * h);
        (bytesPerPixel == 3 ? PlanarToBgrAvx2 : PlanarToBgraAvx2)(a.data(), w * bytesPerPixel, planar.y.data(),
                                                                  planar.u.data(), planar.v.data(), w, w / 2, w, h, 0);
        (bytesPerPixel == 3 ? yv12_to_bgr_mmx : yv12_to_bgra_mmx)(b.data(), w * bytesPerPixel, planar.y.data(),
                                                                  planar.u.data(), planar.v.data(), w, w / 2, w, h, 0);
        emms_mmx();
        ASSERT_TRUE(a.Equals(b)) << "luma " << luma << " chroma " << chroma << " bytes " << bytesPerPixel;
      }
    }
  }
}

}  // namespace
