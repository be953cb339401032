// Speed of the row operations at 1920 pixels a row (64 rows a call), every form of each
// family's kernel table that runs here, beside libyuv's nearest counterpart where one exists. Run it pinned to one core, e.g.
//   taskset -c 2 build/release/bench/rowops_bench --benchmark_repetitions=5
// After the runs it prints, per case, the fastest form and its ratio ours / libyuv (below 1
// means ours is faster).
#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>
#include <mmintrin.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cpu_features.h"
#include "histograms.h"
#include "pixel_blits.h"
#include "resample_filters.h"
#include "stretch_blits.h"
#include "yuv_rows.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kRows = 64;
// FormsOf takes a form only when all the features it requires lie in this set, so a form that
// needs one further bit is neither registered nor printed.
constexpr int32_t kEveryFeature = CpuFlag::MMX | CpuFlag::MMXEXT | CpuFlag::SSE | CpuFlag::SSE2;

// Gradient plus noise, wrapped to a byte: at i = 7000 it is 1000 + 1 + (0 to 15), that is 233 to
// 248 after the wrap. The fixed seed gives every run the same bytes, so times from different runs
// compare the same input.
std::vector<uint8_t> MakeBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i / 7 + (i >> 12) + (rng() & 15));
  return bytes;
}

// Sources and targets large enough for every case: up to 3844 x 129 pixels of four bytes.
struct Buffers {
  // The halving case sets this size: its row 63 reads source rows 126, 127 and 128, hence 129
  // rows, each 3844 pixels wide.
  std::vector<uint8_t> source = MakeBytes(size_t(4) * 3844 * 129, 1);
  std::vector<uint8_t> chromaU = MakeBytes(size_t(kWidth) * kRows, 2);
  std::vector<uint8_t> chromaV = MakeBytes(size_t(kWidth) * kRows, 3);
  // Holds 64 rows of four-byte pixels; cases that write two or three bytes a pixel use only the
  // front of it.
  std::vector<uint8_t> target = std::vector<uint8_t>(size_t(4) * kWidth * kRows);
  // Room for two work rows. Halving fills one of 3844 pixels, and the linear case keeps two
  // resampled rows of 1920 pixels here, one after the other.
  std::vector<uint8_t> work = std::vector<uint8_t>(size_t(4) * 3844 * 2);
};
// Built on the first call and then shared by all benchmarks, so what one case leaves in target is
// what the next one finds there. The first call comes from the benchmark function ahead of its
// timing loop, which keeps the allocation and filling out of the measured time.
Buffers& Data() {
  static Buffers buffers;
  return buffers;
}

// Scaling by fixed steps: destination pixel k starts from source position k x step.
rowops::StretchParameters StretchFrom1280(Buffers& b, int srcWidth) {
  rowops::StretchParameters p;
  // The row is described from its end: spanEnd is one past the last pixel of the first target row
  // and spanBytes is the negated row length, so spanEnd + spanBytes is the row's first byte. The
  // two must change together.
  p.spanEnd = b.target.data() + 4 * kWidth;
  p.srcRow = b.source.data();
  p.spanBytes = -4 * kWidth;
  p.rowCount = kRows;
  p.dstStride = 4 * kWidth;
  p.srcStride = 4 * srcWidth;
  // A 0.32 fixed-point fraction: 1280 / 1920 gives 2863311530, rounded down. It fits 32 bits only
  // because the step is below one pixel; a source as wide as the target would give 2^32 and be cut
  // to 0 by the cast.
  const uint64_t step = (uint64_t(1280) << 32) / kWidth;  // 2/3 of a pixel
  p.xFracStep = p.yFracStep = static_cast<uint32_t>(step);
  return p;
}

const uint8_t kDither4x4[16] = {0, 4, 1, 5, 6, 2, 7, 3, 1, 5, 0, 4, 7, 3, 6, 2};

using Body = std::function<void(Buffers&)>;
struct Form {
  std::string name;
  Body run;
};
// The name goes into the benchmark names and is the key by which PrintRatios finds the times
// again, so two cases with the same name would overwrite each other's results.
struct Case {
  const char* name;
  std::vector<Form> ours;  // every form that runs here; the ratio takes the fastest
  Body libyuv;             // empty: no counterpart
};

// One entry per form of a family, made by bodyOf(form).
template <typename Kernel, typename BodyOf>
std::vector<Form> FormsOf(const frameconv::KernelFamily<Kernel>& family, BodyOf bodyOf) {
  std::vector<Form> forms;
  for (const auto& form : family.forms) {
    if ((form.requiredFeatures & kEveryFeature) == form.requiredFeatures) forms.push_back({form.name, bodyOf(form.form)});
  }
  return forms;
}
// For operations without a kernel table; "plain" then stands where a form's name would in the
// benchmark name and the ratio table.
std::vector<Form> OneForm(Body body) { return {{"plain", std::move(body)}}; }

std::vector<Case> Cases() {
  using namespace rowops;
  std::vector<Case> cases;
  // Rows are packed without padding, so both strides are bytes per pixel times the width. The byte
  // counts are captured by value because the bodies run long after this function has returned.
  auto blit = [](const frameconv::KernelFamily<BlitKernel>& family, int srcBytes, int dstBytes) {
    return FormsOf(family, [srcBytes, dstBytes](BlitKernel kernel) -> Body {
      return [=](Buffers& b) {
        kernel(b.target.data(), dstBytes * kWidth, b.source.data(), srcBytes * kWidth, kWidth, kRows);
      };
    });
  };
  cases.push_back({"BgraToRgb565Dither", blit(kBgraToRgb565DitherFamily, 4, 2), [](Buffers& b) {
                     libyuv::ARGBToRGB565Dither(b.source.data(), 4 * kWidth, b.target.data(), 2 * kWidth, kDither4x4,
                                                kWidth, kRows);
                   }});
  cases.push_back({"BgraToRgb565", blit(kBgraToRgb565Family, 4, 2), [](Buffers& b) {
                     libyuv::ARGBToRGB565(b.source.data(), 4 * kWidth, b.target.data(), 2 * kWidth, kWidth, kRows);
                   }});
  // libyuv names formats by the little-endian word: its ARGB lies in memory as B, G, R, A and its
  // RGB24 as B, G, R, so both sides convert the same layouts.
  cases.push_back({"BgraToBgr", blit(kBgraToBgrFamily, 4, 3), [](Buffers& b) {
                     libyuv::ARGBToRGB24(b.source.data(), 4 * kWidth, b.target.data(), 3 * kWidth, kWidth, kRows);
                   }});
  cases.push_back({"BgrToBgra", blit(kBgrToBgraFamily, 3, 4), [](Buffers& b) {
                     libyuv::RGB24ToARGB(b.source.data(), 3 * kWidth, b.target.data(), 4 * kWidth, kWidth, kRows);
                   }});
  cases.push_back({"ApplyLut8 (in place)",
                   OneForm([](Buffers& b) {
                     // The inverting table is its own inverse: each pass over target undoes the
                     // one before, so repeated iterations in place do not drift to a constant
                     // picture.
                     static std::array<uint8_t, 256> table = [] {
                       std::array<uint8_t, 256> t{};
                       for (int i = 0; i < 256; ++i) t[i] = uint8_t(255 - i);
                       return t;
                     }();
                     // The same pointer serves as source and target, and again it is the end of
                     // the first row, with the negative row length passed alongside.
                     ApplyLut8(b.target.data() + 4 * kWidth, b.target.data() + 4 * kWidth, 4 * kWidth, 4 * kWidth,
                               -4 * kWidth, kRows, table.data());
                   }),
                   [](Buffers& b) {
                     static std::array<uint8_t, 1024> table{};
                     libyuv::ARGBColorTable(b.target.data(), 4 * kWidth, table.data(), 0, 0, kWidth, kRows);
                   }});
  cases.push_back({"LumaHistogramBgra", OneForm([](Buffers& b) {
                     static std::array<uint32_t, 256> histogram{};
                     LumaHistogramBgra(b.source.data(), kWidth, kRows, 4 * kWidth, histogram.data());
                   }),
                   {}});
  // One list of forms serves two cases, since libyuv can be met on the packed layout or on three
  // separate planes with the same chroma sampling. The forms are registered, and timed, once under
  // each case name.
  const std::vector<Form> packed = FormsOf(kPackedYuvFamilies[4], [](PackedYuvKernel kernel) -> Body {
    return [=](Buffers& b) { kernel(b.target.data(), b.source.data(), kWidth / 2, kRows, 0, 0); };
  });
  cases.push_back({"YuyvToBgra vs YUY2ToARGB", packed, [](Buffers& b) {
                     libyuv::YUY2ToARGB(b.source.data(), 2 * kWidth, b.target.data(), 4 * kWidth, kWidth, kRows);
                   }});
  cases.push_back({"YuyvToBgra vs I422ToARGB", packed, [](Buffers& b) {
                     libyuv::I422ToARGB(b.source.data(), kWidth, b.chromaU.data(), kWidth / 2, b.chromaV.data(),
                                        kWidth / 2, b.target.data(), 4 * kWidth, kWidth, kRows);
                   }});
  // bytesPerPixel must match what the chosen family writes, since the target stride comes from it:
  // index 0 goes with 4 and index 1 with 3 below.
  auto planar = [](int familyIndex, int bytesPerPixel) {
    return FormsOf(kPlanarYuvFamilies[familyIndex], [bytesPerPixel](PlanarYuvKernel kernel) -> Body {
      return [=](Buffers& b) {
      const int stride = bytesPerPixel * kWidth;
      // Each call makes two target rows from two luma rows and one row of each chroma plane, so
      // kRows has to be even. The chroma offset is evaluated from left to right: row 6 gives 3 *
      // 1920 / 2 = 2880, the start of the fourth 960-byte chroma row.
      for (int row = 0; row < kRows; row += 2) {
        kernel(b.target.data() + row * stride, b.target.data() + (row + 1) * stride, b.source.data() + row * kWidth,
               b.source.data() + (row + 1) * kWidth, b.chromaU.data() + row / 2 * kWidth / 2,
               b.chromaV.data() + row / 2 * kWidth / 2, kWidth / 2);
      }
      // MMX registers share storage with the x87 stack, so the state is cleared before other code
      // may use x87 arithmetic. Once after the loop is enough, and its cost is spread over all the
      // rows.
      _mm_empty();
      };
    });
  };
  cases.push_back({"PlanarRowsToBgra vs I420ToARGB", planar(0, 4), [](Buffers& b) {
                     libyuv::I420ToARGB(b.source.data(), kWidth, b.chromaU.data(), kWidth / 2, b.chromaV.data(),
                                        kWidth / 2, b.target.data(), 4 * kWidth, kWidth, kRows);
                   }});
  cases.push_back({"PlanarRowsToBgr vs I420ToRGB24", planar(1, 3), [](Buffers& b) {
                     libyuv::I420ToRGB24(b.source.data(), kWidth, b.chromaU.data(), kWidth / 2, b.chromaV.data(),
                                         kWidth / 2, b.target.data(), 3 * kWidth, kWidth, kRows);
                   }});
  // Halving 3840 -> 1920: [1 2 1] down the column into a work row, then along it; libyuv
  // averages 2 x 2 boxes.
  std::vector<Form> halving;
  // The vertical and horizontal kernels are paired by index, so both tables must list the same
  // forms in the same order; the name shown is the horizontal one's.
  for (size_t form = 0; form < kDecimateRowsFamilies[0].forms.size(); ++form) {
    const auto vertical = kDecimateRowsFamilies[0].forms[form].form;
    const auto horizontal = kDecimateRowFamilies[0].forms[form].form;
    halving.push_back({kDecimateRowFamilies[0].forms[form].name, [=](Buffers& b) {
                     const int srcWidth = 3844, stride = 4 * srcWidth;
                     for (int row = 0; row < kRows; ++row) {
                       const uint8_t* base = b.source.data() + 2 * row * stride;
                       // Three taps need three rows, so slot 0 stays null and slots 1 to 3 hold
                       // source rows 2r, 2r + 1 and 2r + 2.
                       const uint8_t* rows[4] = {nullptr, base, base + stride, base + 2 * stride};
                       vertical(b.work.data(), rows, srcWidth);
                       horizontal(b.target.data() + 4 * kWidth * row, b.work.data(), kWidth);
                     }
                     _mm_empty();
                   }});
  }
  cases.push_back({"Halving [1 2 1] vs box 3840 -> 1920", halving,
                   [](Buffers& b) {
                     libyuv::ARGBScale(b.source.data(), 4 * 3840, 3840, 2 * kRows, b.target.data(), 4 * kWidth, kWidth,
                                       kRows, libyuv::kFilterBox);
                   }});
  auto libyuvFrom1280 = [](libyuv::FilterMode mode) {
    return [mode](Buffers& b) {
      // 64 target rows at 2/3 of a source row each cover 42.67 rows, hence a source height of 43.
      libyuv::ARGBScale(b.source.data(), 4 * 1280, 1280, 43, b.target.data(), 4 * kWidth, kWidth, kRows, mode);
    };
  };
  cases.push_back({"StretchRowsBilinear vs bilinear 1280 -> 1920",
                   FormsOf(kStretchRowsBilinearFamily,
                           [](StretchKernel kernel) -> Body {
                             // A source row has 1281 pixels here because the last target pixel
                             // lies at 1919 * 2/3 = 1279.33 and blends pixels 1279 and 1280. The
                             // point case below needs no right neighbour and uses 1280.
                             return [=](Buffers& b) { kernel(StretchFrom1280(b, 1281)); };
                           }),
                   libyuvFrom1280(libyuv::kFilterBilinear)});
  std::vector<Form> linear;
  for (size_t form = 0; form < kResampleRowLinearFamily.forms.size(); ++form) {
    const auto resample = kResampleRowLinearFamily.forms[form].form;
    const auto blend = kBlendRowsLinearFamily.forms[form].form;
    linear.push_back({kResampleRowLinearFamily.forms[form].name, [=](Buffers& b) {
                     const uint32_t step = static_cast<uint32_t>((uint64_t(1280) << 32) / kWidth);
                     uint8_t* upper = b.work.data();
                     uint8_t* lower = upper + 4 * kWidth;
                     for (int row = 0; row < kRows; ++row) {
                       // The high half is the source row and the low half the fraction. Row 2
                       // gives 5726623060: source row 1 and, after the shift to 16 bits, a blend
                       // fraction of 21845 / 65536, about 1/3.
                       const uint64_t position = uint64_t(row) * step;  // 32.32 source row
                       const uint8_t* src = b.source.data() + 4 * 1281 * (position >> 32);
                       // Both source rows are resampled afresh for each target row, even where
                       // neighbouring target rows share them, so the time includes no saving from
                       // reuse.
                       resample(upper, src, kWidth, 0, 0, step, 0);
                       resample(lower, src + 4 * 1281, kWidth, 0, 0, step, 0);
                       blend(b.target.data() + 4 * kWidth * row, upper, lower, kWidth, uint32_t(position) >> 16);
                     }
                     _mm_empty();
                   }});
  }
  cases.push_back({"Linear rows and blend vs bilinear 1280 -> 1920", linear, libyuvFrom1280(libyuv::kFilterBilinear)});
  cases.push_back({"StretchRowsPoint vs nearest 1280 -> 1920",
                   OneForm([](Buffers& b) { StretchRowsPoint(StretchFrom1280(b, 1280)); }),
                   libyuvFrom1280(libyuv::kFilterNone)});
  return cases;
}

// Prints as the console does and keeps each benchmark's time: the median when repetitions are
// asked for, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // The function name alone, without the suffixes the library adds for options, equals the
      // string given to RegisterBenchmark, which is what PrintRatios looks up.
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[name] = run.GetAdjustedRealTime();
        fromMedian_[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !fromMedian_[name]) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
  }
  void PrintRatios(const std::vector<Case>& cases) const {
    std::printf("\nours / libyuv at %d pixels a row:\n", kWidth);
    for (const Case& c : cases) {
      const char* fastest = nullptr;
      double best = 0;
      for (const Form& form : c.ours) {
        const auto time = times_.find(std::string("ours/") + c.name + "/" + form.name);
        // A form that did not run, for instance because of a benchmark filter, has no time and is
        // passed over; on a tie the earlier form stays.
        if (time != times_.end() && (!fastest || time->second < best)) fastest = form.name.c_str(), best = time->second;
      }
      const auto theirs = times_.find(std::string("libyuv/") + c.name);
      if (!fastest) continue;
      // A libyuv time is missing when the case has no libyuv body, and also when a filter kept
      // that benchmark from running.
      if (theirs == times_.end()) std::printf("  %-48s %-7s (no counterpart)\n", c.name, fastest);
      else std::printf("  %-48s %-7s %.2f\n", c.name, fastest, best / theirs->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> fromMedian_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Case> cases = Cases();
  for (const Case& c : cases) {
    auto run = [](benchmark::State& state, Body body) {
      Buffers& buffers = Data();
      for (auto _ : state) {
        body(buffers);
        benchmark::DoNotOptimize(buffers.target.data());
        // Forces pending writes to count as observable, so the compiler cannot drop or merge the
        // work of successive iterations.
        benchmark::ClobberMemory();
      }
    };
    for (const Form& form : c.ours) {
      // This name and the libyuv one below must keep the exact pattern PrintRatios builds, or the
      // lookups find nothing and the rows vanish from the table.
      benchmark::RegisterBenchmark((std::string("ours/") + c.name + "/" + form.name).c_str(), run, form.run);
    }
    if (c.libyuv) benchmark::RegisterBenchmark((std::string("libyuv/") + c.name).c_str(), run, c.libyuv);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(cases);
  benchmark::Shutdown();
  return 0;
}
