// ConvertFrame beside libyuv and libswscale on the same operation and size, single-threaded,
// with a memcpy of one BGRA frame as the bandwidth reference. Prints each time and the ratios.
//
//   build/release/bench/frameconv_bench [--benchmark_min_time=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <libyuv.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include "frame_converter.h"

namespace {

struct Size {
  int width, height;
};

std::vector<uint8_t> RandomBytes(size_t n) {
  std::vector<uint8_t> v(n);
  std::mt19937 rng(1);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// --- I420 top-down into bottom-up BGRA, same size ---

void OursI420ToBgra(benchmark::State& state, Size s) {
  auto source = RandomBytes(size_t(s.width) * s.height * 3 / 2);
  std::vector<uint8_t> target(size_t(s.width) * s.height * 4);
  CFrameConverter c;
  c.sourceFormat.colorSpace = ColorSpace::I420;
  c.sourceFormat.width = c.targetFormat.width = s.width;
  c.sourceFormat.height = c.targetFormat.height = s.height;
  c.targetFormat.colorSpace = BottomUpFlag | ColorSpace::BGRA;
  c.ApllySettings();
  for (auto _ : state) {
    c.ConvertFrame(source.data(), target.data());
    benchmark::ClobberMemory();
  }
}

void LibyuvI420ToBgra(benchmark::State& state, Size s) {
  auto source = RandomBytes(size_t(s.width) * s.height * 3 / 2);
  std::vector<uint8_t> target(size_t(s.width) * s.height * 4);
  const uint8_t* y = source.data();
  const uint8_t* u = y + s.width * s.height;
  const uint8_t* v = u + (s.width / 2) * (s.height / 2);
  for (auto _ : state) {
    // libyuv's "ARGB" is B, G, R, A in memory; a negative height flips.
    libyuv::I420ToARGB(y, s.width, u, s.width / 2, v, s.width / 2, target.data(), s.width * 4, s.width,
                       -s.height);
    benchmark::ClobberMemory();
  }
}

void SwscaleI420ToBgra(benchmark::State& state, Size s) {
  auto source = RandomBytes(size_t(s.width) * s.height * 3 / 2);
  std::vector<uint8_t> target(size_t(s.width) * s.height * 4);
  SwsContext* ctx = sws_getContext(s.width, s.height, AV_PIX_FMT_YUV420P, s.width, s.height, AV_PIX_FMT_BGRA,
                                   SWS_POINT, nullptr, nullptr, nullptr);
  const uint8_t* planes[3] = {source.data(), source.data() + s.width * s.height,
                              source.data() + s.width * s.height * 5 / 4};
  const int strides[3] = {s.width, s.width / 2, s.width / 2};
  uint8_t* out[1] = {target.data()};
  const int outStride[1] = {s.width * 4};
  for (auto _ : state) {
    sws_scale(ctx, planes, strides, 0, s.height, out, outStride);
    benchmark::ClobberMemory();
  }
  sws_freeContext(ctx);
}

// --- bottom-up BGR into top-down I420, same size ---

void OursBgrToI420(benchmark::State& state, Size s) {
  auto source = RandomBytes(size_t(s.width) * s.height * 3);
  std::vector<uint8_t> target(size_t(s.width) * s.height * 3 / 2);
  CFrameConverter c;
  c.sourceFormat.colorSpace = BottomUpFlag | ColorSpace::BGR;
  c.sourceFormat.width = c.targetFormat.width = s.width;
  c.sourceFormat.height = c.targetFormat.height = s.height;
  c.targetFormat.colorSpace = ColorSpace::I420;
  c.ApllySettings();
  for (auto _ : state) {
    c.ConvertFrame(source.data(), target.data());
    benchmark::ClobberMemory();
  }
}

void LibyuvBgrToI420(benchmark::State& state, Size s) {
  auto source = RandomBytes(size_t(s.width) * s.height * 3);
  std::vector<uint8_t> target(size_t(s.width) * s.height * 3 / 2);
  uint8_t* y = target.data();
  uint8_t* u = y + s.width * s.height;
  uint8_t* v = u + (s.width / 2) * (s.height / 2);
  for (auto _ : state) {
    // libyuv's "RGB24" is B, G, R in memory; a negative height reads bottom-up.
    libyuv::RGB24ToI420(source.data(), s.width * 3, y, s.width, u, s.width / 2, v, s.width / 2, s.width,
                        -s.height);
    benchmark::ClobberMemory();
  }
}

void SwscaleBgrToI420(benchmark::State& state, Size s) {
  auto source = RandomBytes(size_t(s.width) * s.height * 3);
  std::vector<uint8_t> target(size_t(s.width) * s.height * 3 / 2);
  SwsContext* ctx = sws_getContext(s.width, s.height, AV_PIX_FMT_BGR24, s.width, s.height, AV_PIX_FMT_YUV420P,
                                   SWS_POINT, nullptr, nullptr, nullptr);
  const uint8_t* in[1] = {source.data()};
  const int inStride[1] = {s.width * 3};
  uint8_t* out[3] = {target.data(), target.data() + s.width * s.height, target.data() + s.width * s.height * 5 / 4};
  const int outStride[3] = {s.width, s.width / 2, s.width / 2};
  for (auto _ : state) {
    sws_scale(ctx, in, inStride, 0, s.height, out, outStride);
    benchmark::ClobberMemory();
  }
  sws_freeContext(ctx);
}

// --- BGRA 1920x1080 into BGRA 1280x720, linear ---

constexpr Size kHd{1920, 1080};
constexpr Size k720{1280, 720};

void OursBgraScale(benchmark::State& state) {
  auto source = RandomBytes(size_t(kHd.width) * kHd.height * 4);
  std::vector<uint8_t> target(size_t(k720.width) * k720.height * 4);
  CFrameConverter c;
  c.sourceFormat.colorSpace = c.targetFormat.colorSpace = ColorSpace::BGRA;
  c.sourceFormat.width = kHd.width;
  c.sourceFormat.height = kHd.height;
  c.targetFormat.width = k720.width;
  c.targetFormat.height = k720.height;
  c.resizingMode = 1;
  c.ApllySettings();
  for (auto _ : state) {
    c.ConvertFrame(source.data(), target.data());
    benchmark::ClobberMemory();
  }
}

void LibyuvBgraScale(benchmark::State& state) {
  auto source = RandomBytes(size_t(kHd.width) * kHd.height * 4);
  std::vector<uint8_t> target(size_t(k720.width) * k720.height * 4);
  for (auto _ : state) {
    libyuv::ARGBScale(source.data(), kHd.width * 4, kHd.width, kHd.height, target.data(), k720.width * 4,
                      k720.width, k720.height, libyuv::kFilterBilinear);
    benchmark::ClobberMemory();
  }
}

void SwscaleBgraScale(benchmark::State& state) {
  auto source = RandomBytes(size_t(kHd.width) * kHd.height * 4);
  std::vector<uint8_t> target(size_t(k720.width) * k720.height * 4);
  SwsContext* ctx = sws_getContext(kHd.width, kHd.height, AV_PIX_FMT_BGRA, k720.width, k720.height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  const uint8_t* in[1] = {source.data()};
  const int inStride[1] = {kHd.width * 4};
  uint8_t* out[1] = {target.data()};
  const int outStride[1] = {k720.width * 4};
  for (auto _ : state) {
    sws_scale(ctx, in, inStride, 0, kHd.height, out, outStride);
    benchmark::ClobberMemory();
  }
  sws_freeContext(ctx);
}

void MemcpyBgra(benchmark::State& state, Size s) {
  auto source = RandomBytes(size_t(s.width) * s.height * 4);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
}

// Collects each benchmark's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; otherwise its single run does.
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration && !medians_.count(name))
        times_[name] = run.GetAdjustedRealTime();
    }
  }
  double Time(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> medians_;
};

void PrintRatio(const RatioReporter& r, const std::string& ours, const std::string& other) {
  const double a = r.Time(ours), b = r.Time(other);
  if (a > 0 && b > 0) std::printf("  %-32s / %-36s = %6.2f\n", ours.c_str(), other.c_str(), a / b);
}

// "/WxH", the suffix that names a benchmark's picture size.
std::string SizeTag(Size s) {
  std::string tag("/");
  tag += std::to_string(s.width);
  tag += 'x';
  tag += std::to_string(s.height);
  return tag;
}

std::string Name(const char* base, const std::string& tag) {
  std::string name(base);
  name += tag;
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  const Size sizes[] = {{1920, 1080}, {640, 480}};
  for (Size s : sizes) {
    const std::string tag = SizeTag(s);
    benchmark::RegisterBenchmark(Name("ours_i420_to_bgra_flip", tag).c_str(), OursI420ToBgra, s);
    benchmark::RegisterBenchmark(Name("libyuv_i420_to_bgra_flip", tag).c_str(), LibyuvI420ToBgra, s);
    benchmark::RegisterBenchmark(Name("swscale_i420_to_bgra", tag).c_str(), SwscaleI420ToBgra, s);
    benchmark::RegisterBenchmark(Name("ours_bgr_flip_to_i420", tag).c_str(), OursBgrToI420, s);
    benchmark::RegisterBenchmark(Name("libyuv_bgr_flip_to_i420", tag).c_str(), LibyuvBgrToI420, s);
    benchmark::RegisterBenchmark(Name("swscale_bgr_to_i420", tag).c_str(), SwscaleBgrToI420, s);
    benchmark::RegisterBenchmark(Name("memcpy_bgra", tag).c_str(), MemcpyBgra, s);
  }
  benchmark::RegisterBenchmark("ours_bgra_scale_1080_to_720", OursBgraScale);
  benchmark::RegisterBenchmark("libyuv_bgra_scale_1080_to_720", LibyuvBgraScale);
  benchmark::RegisterBenchmark("swscale_bgra_scale_1080_to_720", SwscaleBgraScale);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nratios (time / time):\n");
  for (Size s : sizes) {
    const std::string tag = SizeTag(s);
    PrintRatio(reporter, Name("ours_i420_to_bgra_flip", tag), Name("libyuv_i420_to_bgra_flip", tag));
    PrintRatio(reporter, Name("ours_i420_to_bgra_flip", tag), Name("swscale_i420_to_bgra", tag));
    PrintRatio(reporter, Name("ours_i420_to_bgra_flip", tag), Name("memcpy_bgra", tag));
    PrintRatio(reporter, Name("ours_bgr_flip_to_i420", tag), Name("libyuv_bgr_flip_to_i420", tag));
    PrintRatio(reporter, Name("ours_bgr_flip_to_i420", tag), Name("swscale_bgr_to_i420", tag));
    PrintRatio(reporter, Name("ours_bgr_flip_to_i420", tag), Name("memcpy_bgra", tag));
  }
  PrintRatio(reporter, "ours_bgra_scale_1080_to_720", "libyuv_bgra_scale_1080_to_720");
  PrintRatio(reporter, "ours_bgra_scale_1080_to_720", "swscale_bgra_scale_1080_to_720");
  PrintRatio(reporter, "ours_bgra_scale_1080_to_720", "memcpy_bgra/1920x1080");
  benchmark::Shutdown();
  return 0;
}
