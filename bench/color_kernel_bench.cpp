// Speed of the kernel table's colour conversions (the forms the table selects on this CPU,
// called as the pipelines call them, through PackedConvert and the MMX-state hook) beside
// xvidcore's own forms, libyuv's conversions and a memcpy of the packed frame, all
// single-threaded, at 1920 x 1080 and 640 x 480. After the runs it prints the ratios.
#include <benchmark/benchmark.h>
#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "color_kernel_table.h"
#include "cpu_features.h"
#include "packed_to_planar.h"
#include "xvid_kernels.h"

namespace {

// A picture of smooth gradients with noise, so that no kernel meets only constant pixels.
std::vector<uint8_t> MakeBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i / 7 + (i >> 12) + (rng() & 15));
  return bytes;
}

// One I420 picture with tight strides and one packed picture of bytesPerPixel.
struct Frames {
  Frames(int w, int h, int bytesPerPixel)
      : width(w),
        height(h),
        packedStride(w * bytesPerPixel),
        y(MakeBytes(static_cast<size_t>(w) * h, 1)),
        u(MakeBytes(static_cast<size_t>(w / 2) * (h / 2), 2)),
        v(MakeBytes(static_cast<size_t>(w / 2) * (h / 2), 3)),
        packed(MakeBytes(static_cast<size_t>(packedStride) * h, 4)) {}
  int width, height, packedStride;
  std::vector<uint8_t> y, u, v, packed;
};

const CColorKernelTable& Table() {
  static const CColorKernelTable table;
  return table;
}

int Width(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
int Height(const benchmark::State& state) { return static_cast<int>(state.range(1)); }

// Top-down planar into bottom-up packed, or bottom-up packed into top-down planar: flip 1.
void RunPacked(benchmark::State& state, PackedKernel kernel, PackedKernel plain, int bytesPerPixel,
               PackedDirection direction) {
  Frames f(Width(state), Height(state), bytesPerPixel);
  for (auto _ : state) {
    CColorKernelTable::PackedConvert(f.packed.data(), f.packedStride, f.y.data(), f.u.data(), f.v.data(), f.width,
                                     f.width / 2, f.width, f.height, 1, kernel, plain, bytesPerPixel, direction);
    Table().endMmxHook();
    benchmark::DoNotOptimize(f.packed.data());
    benchmark::DoNotOptimize(f.y.data());
    benchmark::ClobberMemory();
  }
}

void RunMemcpy(benchmark::State& state, int bytesPerPixel) {
  const std::vector<uint8_t> src = MakeBytes(static_cast<size_t>(Width(state)) * Height(state) * bytesPerPixel, 5);
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

// --- I420 (top-down) to BGRA (bottom-up)
void BM_ToBgra_Ours(benchmark::State& s) { RunPacked(s, Table().planarToBgraKernel(), yv12_to_bgra_c, 4, PackedDirection::FromPlanar); }
void BM_ToBgra_XvidMmx(benchmark::State& s) { RunPacked(s, yv12_to_bgra_mmx, yv12_to_bgra_c, 4, PackedDirection::FromPlanar); }
void BM_ToBgra_XvidC(benchmark::State& s) { RunPacked(s, yv12_to_bgra_c, yv12_to_bgra_c, 4, PackedDirection::FromPlanar); }
void BM_ToBgra_Libyuv(benchmark::State& s) {
  Frames f(Width(s), Height(s), 4);
  for (auto _ : s) {
    libyuv::I420ToARGB(f.y.data(), f.width, f.u.data(), f.width / 2, f.v.data(), f.width / 2, f.packed.data(),
                       f.packedStride, f.width, -f.height);
    benchmark::DoNotOptimize(f.packed.data());
    benchmark::ClobberMemory();
  }
}
void BM_ToBgra_Memcpy(benchmark::State& s) { RunMemcpy(s, 4); }

// --- BGR (bottom-up) to I420 (top-down)
void BM_FromBgr_Ours(benchmark::State& s) { RunPacked(s, Table().bgrToPlanarKernel(), BgrToPlanar, 3, PackedDirection::ToPlanar); }
void BM_FromBgr_XvidMmx(benchmark::State& s) { RunPacked(s, bgr_to_yv12_mmx, BgrToPlanar, 3, PackedDirection::ToPlanar); }
void BM_FromBgr_Plain(benchmark::State& s) { RunPacked(s, BgrToPlanar, BgrToPlanar, 3, PackedDirection::ToPlanar); }
void BM_FromBgr_Libyuv(benchmark::State& s) {
  Frames f(Width(s), Height(s), 3);
  for (auto _ : s) {
    libyuv::RGB24ToI420(f.packed.data(), f.packedStride, f.y.data(), f.width, f.u.data(), f.width / 2, f.v.data(),
                        f.width / 2, f.width, -f.height);
    benchmark::DoNotOptimize(f.y.data());
    benchmark::ClobberMemory();
  }
}
void BM_FromBgr_Memcpy(benchmark::State& s) { RunMemcpy(s, 3); }

// --- The other slots, for information.
void BM_ToBgr_Ours(benchmark::State& s) { RunPacked(s, Table().planarToBgrKernel(), yv12_to_bgr_c, 3, PackedDirection::FromPlanar); }
void BM_ToBgr_Libyuv(benchmark::State& s) {
  Frames f(Width(s), Height(s), 3);
  for (auto _ : s) {
    libyuv::I420ToRGB24(f.y.data(), f.width, f.u.data(), f.width / 2, f.v.data(), f.width / 2, f.packed.data(),
                        f.packedStride, f.width, -f.height);
    benchmark::DoNotOptimize(f.packed.data());
    benchmark::ClobberMemory();
  }
}
void BM_FromBgra_Ours(benchmark::State& s) { RunPacked(s, Table().bgraToPlanarKernel(), BgraToPlanar, 4, PackedDirection::ToPlanar); }
void BM_FromBgra_Libyuv(benchmark::State& s) {
  Frames f(Width(s), Height(s), 4);
  for (auto _ : s) {
    libyuv::ARGBToI420(f.packed.data(), f.packedStride, f.y.data(), f.width, f.u.data(), f.width / 2, f.v.data(),
                       f.width / 2, f.width, -f.height);
    benchmark::DoNotOptimize(f.y.data());
    benchmark::ClobberMemory();
  }
}
void BM_FromYuy2_Ours(benchmark::State& s) { RunPacked(s, Table().yuyvToPlanarKernel(), YuyvToPlanar, 2, PackedDirection::ToPlanar); }
void BM_FromYuy2_Libyuv(benchmark::State& s) {
  Frames f(Width(s), Height(s), 2);
  for (auto _ : s) {
    libyuv::YUY2ToI420(f.packed.data(), f.packedStride, f.y.data(), f.width, f.u.data(), f.width / 2, f.v.data(),
                       f.width / 2, f.width, -f.height);
    benchmark::DoNotOptimize(f.y.data());
    benchmark::ClobberMemory();
  }
}
void BM_PlanarCopy_Ours(benchmark::State& s) {
  Frames in(Width(s), Height(s), 1), out(Width(s), Height(s), 1);
  const PlanarCopyKernel copy = Table().planarCopyKernel();
  for (auto _ : s) {
    copy(out.y.data(), out.u.data(), out.v.data(), out.width, out.width / 2, in.y.data(), in.u.data(), in.v.data(),
         in.width, in.width / 2, in.width, in.height, 1);
    Table().endMmxHook();
    benchmark::DoNotOptimize(out.y.data());
    benchmark::ClobberMemory();
  }
}
void BM_PlanarCopy_Libyuv(benchmark::State& s) {
  Frames in(Width(s), Height(s), 1), out(Width(s), Height(s), 1);
  for (auto _ : s) {
    libyuv::I420Copy(in.y.data(), in.width, in.u.data(), in.width / 2, in.v.data(), in.width / 2, out.y.data(),
                     out.width, out.u.data(), out.width / 2, out.v.data(), out.width / 2, in.width, -in.height);
    benchmark::DoNotOptimize(out.y.data());
    benchmark::ClobberMemory();
  }
}

// Every benchmark at both frame sizes, in the order they print.
void RegisterAll() {
  const std::pair<const char*, void (*)(benchmark::State&)> all[] = {
      {"BM_ToBgra_Ours", BM_ToBgra_Ours},         {"BM_ToBgra_XvidMmx", BM_ToBgra_XvidMmx},
      {"BM_ToBgra_XvidC", BM_ToBgra_XvidC},       {"BM_ToBgra_Libyuv", BM_ToBgra_Libyuv},
      {"BM_ToBgra_Memcpy", BM_ToBgra_Memcpy},     {"BM_FromBgr_Ours", BM_FromBgr_Ours},
      {"BM_FromBgr_XvidMmx", BM_FromBgr_XvidMmx}, {"BM_FromBgr_Plain", BM_FromBgr_Plain},
      {"BM_FromBgr_Libyuv", BM_FromBgr_Libyuv},   {"BM_FromBgr_Memcpy", BM_FromBgr_Memcpy},
      {"BM_ToBgr_Ours", BM_ToBgr_Ours},           {"BM_ToBgr_Libyuv", BM_ToBgr_Libyuv},
      {"BM_FromBgra_Ours", BM_FromBgra_Ours},     {"BM_FromBgra_Libyuv", BM_FromBgra_Libyuv},
      {"BM_FromYuy2_Ours", BM_FromYuy2_Ours},     {"BM_FromYuy2_Libyuv", BM_FromYuy2_Libyuv},
      {"BM_PlanarCopy_Ours", BM_PlanarCopy_Ours}, {"BM_PlanarCopy_Libyuv", BM_PlanarCopy_Libyuv},
  };
  for (const auto& [name, function] : all) {
    benchmark::RegisterBenchmark(name, function)->Args({1920, 1080})->Args({640, 480})->Unit(benchmark::kMicrosecond);
  }
}

// Prints as the console does and keeps each run's real time per iteration by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void PrintRatios() const {
    std::printf("\nfeature word 0x%x%s\n", static_cast<unsigned>(Table().cpuFlags),
                (Table().cpuFlags & CpuFlag::AVX2) ? " (AVX2 forms selected)" : "");
    for (const char* size : {"1920/1080", "640/480"}) {
      std::printf("%s:\n", size);
      Ratio("  I420 -> bottom-up BGRA, ours / libyuv", "BM_ToBgra_Ours", "BM_ToBgra_Libyuv", size);
      Ratio("  I420 -> bottom-up BGRA, ours / memcpy", "BM_ToBgra_Ours", "BM_ToBgra_Memcpy", size);
      Ratio("  I420 -> bottom-up BGRA, libyuv / memcpy", "BM_ToBgra_Libyuv", "BM_ToBgra_Memcpy", size);
      Ratio("  I420 -> bottom-up BGRA, xvidcore MMX / libyuv", "BM_ToBgra_XvidMmx", "BM_ToBgra_Libyuv", size);
      Ratio("  I420 -> bottom-up BGRA, xvidcore C / libyuv", "BM_ToBgra_XvidC", "BM_ToBgra_Libyuv", size);
      Ratio("  bottom-up BGR -> I420, ours / libyuv", "BM_FromBgr_Ours", "BM_FromBgr_Libyuv", size);
      Ratio("  bottom-up BGR -> I420, ours / memcpy", "BM_FromBgr_Ours", "BM_FromBgr_Memcpy", size);
      Ratio("  bottom-up BGR -> I420, libyuv / memcpy", "BM_FromBgr_Libyuv", "BM_FromBgr_Memcpy", size);
      Ratio("  bottom-up BGR -> I420, xvidcore MMX / libyuv", "BM_FromBgr_XvidMmx", "BM_FromBgr_Libyuv", size);
      Ratio("  bottom-up BGR -> I420, plain / libyuv", "BM_FromBgr_Plain", "BM_FromBgr_Libyuv", size);
      Ratio("  I420 -> bottom-up BGR, ours / libyuv", "BM_ToBgr_Ours", "BM_ToBgr_Libyuv", size);
      Ratio("  bottom-up BGRA -> I420, ours / libyuv", "BM_FromBgra_Ours", "BM_FromBgra_Libyuv", size);
      Ratio("  bottom-up YUY2 -> I420, ours / libyuv", "BM_FromYuy2_Ours", "BM_FromYuy2_Libyuv", size);
      Ratio("  I420 mirror copy, ours / libyuv", "BM_PlanarCopy_Ours", "BM_PlanarCopy_Libyuv", size);
    }
  }

 private:
  void Ratio(const char* label, const char* a, const char* b, const char* size) const {
    const auto x = times_.find(std::string(a) + "/" + size);
    const auto y = times_.find(std::string(b) + "/" + size);
    if (x != times_.end() && y != times_.end()) std::printf("%-52s %.2f\n", label, x->second / y->second);
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
