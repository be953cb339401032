// Speed of the linear resize about the centre on a 1080p BGRA frame scaled to 720p, beside
// libyuv's bilinear ARGBScale and a memcpy of one 1080p BGRA frame, all single-threaded; then
// every registered linear and cubic kernel set this processor runs, from the same registry
// that selection and kernel_forms_test walk. After the runs it prints the ratios. Pin it:
//
//   taskset -c 2 build/release/bench/resize_bench
#include <benchmark/benchmark.h>
#include <libyuv/scale_argb.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cpu_features.h"
#include "cubic_kernels.h"
#include "ipp_image.h"
#include "linear_kernels.h"
#include "ratio_reporter.h"

namespace {

constexpr int kSrcWidth = 1920;
constexpr int kSrcHeight = 1080;
constexpr int kDstWidth = 1280;
constexpr int kDstHeight = 720;

// A frame of smooth gradients with noise, so that no kernel meets only constant pixels.
std::vector<uint8_t> MakeFrame(int width, int height, int channels) {
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * channels);
  std::mt19937 rng(12345);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * channels; ++x) {
      frame[static_cast<size_t>(y) * width * channels + x] = static_cast<uint8_t>(x / 7 + y / 3 + (rng() & 15));
    }
  }
  return frame;
}

void ResizeCenterLinear(benchmark::State& state, int channels, int interpolation) {
  const std::vector<uint8_t> src = MakeFrame(kSrcWidth, kSrcHeight, channels);
  std::vector<uint8_t> dst(static_cast<size_t>(kDstWidth) * kDstHeight * channels);
  auto resize = channels == 4 ? ippiResizeCenter_8u_AC4R
                              : (channels == 3 ? ippiResizeCenter_8u_C3R : ippiResizeCenter_8u_C1R);
  for (auto _ : state) {
    resize(src.data(), {kSrcWidth, kSrcHeight}, kSrcWidth * channels, {0, 0, kSrcWidth, kSrcHeight}, dst.data(),
           kDstWidth * channels, {kDstWidth, kDstHeight}, double(kDstWidth) / kSrcWidth,
           double(kDstHeight) / kSrcHeight, kSrcWidth * 0.5, kSrcHeight * 0.5, interpolation);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

void BM_OursLinearBgra(benchmark::State& state) { ResizeCenterLinear(state, 4, IPPI_INTER_LINEAR); }
void BM_LibyuvBilinearBgra(benchmark::State& state) {
  const std::vector<uint8_t> src = MakeFrame(kSrcWidth, kSrcHeight, 4);
  std::vector<uint8_t> dst(static_cast<size_t>(kDstWidth) * kDstHeight * 4);
  for (auto _ : state) {
    libyuv::ARGBScale(src.data(), kSrcWidth * 4, kSrcWidth, kSrcHeight, dst.data(), kDstWidth * 4, kDstWidth,
                      kDstHeight, libyuv::kFilterBilinear);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
void BM_MemcpyBgraFrame(benchmark::State& state) {
  const std::vector<uint8_t> src = MakeFrame(kSrcWidth, kSrcHeight, 4);
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
// One registered kernel set of a family: the features are masked to the set's own, so that
// the resize selects exactly it.
void ResizeWithSet(benchmark::State& state, int32_t features, int interpolation) {
  const ScopedFeatureMask onlyThisSet(features);
  ResizeCenterLinear(state, 4, interpolation);
}

// Registers every set of a family this processor runs; returns the benchmark names.
template <typename Set>
std::vector<std::string> RegisterSets(const frameconv::KernelFamily<const Set*>& family, int interpolation) {
  std::vector<std::string> names;
  auto add = [&](const char* setName, int32_t features) {
    std::string name(family.name);
    name += " BGRA, ";
    name += setName;
    benchmark::RegisterBenchmark(name.c_str(), ResizeWithSet, features, interpolation)->Unit(benchmark::kMicrosecond);
    names.push_back(name);
  };
  add(family.reference->name, 0);
  for (const auto& entry : family.forms) {
    if ((entry.requiredFeatures & ProcessorFeatures()) == entry.requiredFeatures) add(entry.name, entry.requiredFeatures);
  }
  return names;
}

// The other layouts and modes, for information.
void BM_OursLinearBgr(benchmark::State& state) { ResizeCenterLinear(state, 3, IPPI_INTER_LINEAR); }
void BM_OursLinearLuma(benchmark::State& state) { ResizeCenterLinear(state, 1, IPPI_INTER_LINEAR); }
void BM_OursNearestBgra(benchmark::State& state) { ResizeCenterLinear(state, 4, IPPI_INTER_NN); }
void BM_OursCubicBgra(benchmark::State& state) { ResizeCenterLinear(state, 4, IPPI_INTER_CUBIC); }
void BM_OursSuperBgra(benchmark::State& state) { ResizeCenterLinear(state, 4, IPPI_INTER_SUPER); }

BENCHMARK(BM_OursLinearBgra)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibyuvBilinearBgra)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyBgraFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursLinearBgr)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursLinearLuma)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursNearestBgra)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursCubicBgra)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursSuperBgra)->Unit(benchmark::kMicrosecond);

// The ratio of each kernel set's time to libyuv's bilinear resize.
void PrintSetRatios(const RatioReporter& reporter, const std::vector<std::string>& sets) {
  const double libyuv = reporter.Time("BM_LibyuvBilinearBgra");
  if (libyuv == 0) return;
  for (const std::string& set : sets)
    if (const double time = reporter.Time(set); time != 0)
      std::printf("%s / libyuv bilinear: %.2f\n", set.c_str(), time / libyuv);
}

void PrintRatios(const RatioReporter& reporter) {
  const double ours = reporter.Time("BM_OursLinearBgra");
  const double libyuv = reporter.Time("BM_LibyuvBilinearBgra");
  const double memcpyTime = reporter.Time("BM_MemcpyBgraFrame");
  std::printf("linear kernels: %s\n", imaging::SelectedLinearKernels().name);
  if (ours == 0) return;
  if (libyuv != 0) std::printf("ours / libyuv bilinear: %.2f\n", ours / libyuv);
  if (memcpyTime != 0) std::printf("ours / memcpy of a frame: %.2f\n", ours / memcpyTime);
  if (libyuv != 0 && memcpyTime != 0) std::printf("libyuv / memcpy of a frame: %.2f\n", libyuv / memcpyTime);
}

}  // namespace

int main(int argc, char** argv) {
  ippStaticInit();
  std::vector<std::string> sets = RegisterSets(imaging::LinearKernelFamily(), IPPI_INTER_LINEAR);
  for (const std::string& name : RegisterSets(imaging::CubicKernelFamily(), IPPI_INTER_CUBIC)) sets.push_back(name);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  PrintSetRatios(reporter, sets);
  benchmark::Shutdown();
  return 0;
}
