// Speed of every registered form of the converter's kernel families that this processor runs
// (called as the pipelines call them: packed conversions through PackedConvert, then the
// MMX-state hook) beside libyuv's counterpart, single-threaded, at 1920 x 1080 and 640 x 480.
// The forms come from the same registry tables that selection and kernel_forms_test walk.
// After the runs it prints each form's time over libyuv's. Pin it to one core:
//
//   taskset -c 2 build/release/bench/color_kernel_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "frameconv/color_kernel_table.h"
#include "cpu_features.h"
#include "kernel_families.h"
#include "xvid_kernels.h"
#include "ratio_reporter.h"

using namespace frameconv;

namespace {

// A picture of smooth gradients with noise, so that no kernel meets only constant pixels.
std::vector<uint8_t> MakeBytes(size_t size, uint32_t seed) {
  // Byte 8192, for example, is 1170 + 2 + noise of 0 to 15, which is 148 to 163 once cut to 8
  // bits. The generator is seeded by the caller, so every form and its libyuv counterpart start
  // from identical bytes.
  std::vector<uint8_t> bytes(size);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i / 7 + (i >> 12) + (rng() & 15));
  return bytes;
}

// One I420 picture with tight strides and one packed picture of bytesPerPixel.
struct Frames {
  // The strides passed to the kernels are derived from these sizes, so chroma is exactly w / 2 by
  // h / 2 and both dimensions have to be even. At 1920 x 1080 with 3 bytes per pixel the packed
  // stride is 5760, y has 2073600 bytes, u and v 518400 each.
  Frames(int w, int h, int bytesPerPixel)
      : width(w),
        height(h),
        packedStride(w * bytesPerPixel),
        y(MakeBytes(static_cast<size_t>(w) * h, 1)),
        u(MakeBytes(static_cast<size_t>(w / 2) * (h / 2), 2)),
        v(MakeBytes(static_cast<size_t>(w / 2) * (h / 2), 3)),
        packed(MakeBytes(static_cast<size_t>(packedStride) * h, 4)) {}
  // packedStride must stay declared before the vectors: members are initialised in declaration
  // order, and the size of packed is computed from it.
  int width, height, packedStride;
  std::vector<uint8_t> y, u, v, packed;
};

struct Size {
  int width, height;
};

// libyuv's counterpart of a family on a frame; every packed picture is bottom-up (flip).
using LibyuvCall = std::function<void(Frames&)>;

// The family is held by reference, so the registry's object has to outlive every copy of this
// struct, including those bound into registered benchmarks.
struct PackedFamily {
  const frameconv::KernelFamily<PackedKernel>& family;
  int bytesPerPixel;
  PackedDirection direction;
  LibyuvCall libyuv;
};

// Each entry ties a family to the libyuv call that does the same conversion in the same direction.
// bytesPerPixel sizes the packed buffer for both, so it must agree with the pixel layout that the
// kernel and the libyuv call use.
std::vector<PackedFamily> PackedFamilies() {
  return {
      {frameconv::BgrToPlanarFamily(), 3, PackedDirection::ToPlanar,
       [](Frames& f) {
         // With a negative height libyuv starts at the last packed row and steps backwards, so the
         // planes come out top-down.
         libyuv::RGB24ToI420(f.packed.data(), f.packedStride, f.y.data(), f.width, f.u.data(), f.width / 2,
                             f.v.data(), f.width / 2, f.width, -f.height);
       }},
      {frameconv::BgraToPlanarFamily(), 4, PackedDirection::ToPlanar,
       [](Frames& f) {
         // libyuv names the 32-bit format by its little-endian word: "ARGB" lies in memory as B,
         // G, R, A, which is why it stands beside the BGRA family.
         libyuv::ARGBToI420(f.packed.data(), f.packedStride, f.y.data(), f.width, f.u.data(), f.width / 2,
                            f.v.data(), f.width / 2, f.width, -f.height);
       }},
      {frameconv::YuyvToPlanarFamily(), 2, PackedDirection::ToPlanar,
       [](Frames& f) {
         libyuv::YUY2ToI420(f.packed.data(), f.packedStride, f.y.data(), f.width, f.u.data(), f.width / 2,
                            f.v.data(), f.width / 2, f.width, -f.height);
       }},
      {frameconv::PlanarToBgrFamily(), 3, PackedDirection::FromPlanar,
       [](Frames& f) {
         // Here the negative height turns the destination over: the first row of y ends up in the
         // last packed row.
         libyuv::I420ToRGB24(f.y.data(), f.width, f.u.data(), f.width / 2, f.v.data(), f.width / 2, f.packed.data(),
                             f.packedStride, f.width, -f.height);
       }},
      {frameconv::PlanarToBgraFamily(), 4, PackedDirection::FromPlanar,
       [](Frames& f) {
         libyuv::I420ToARGB(f.y.data(), f.width, f.u.data(), f.width / 2, f.v.data(), f.width / 2, f.packed.data(),
                            f.packedStride, f.width, -f.height);
       }},
  };
}

// Every required bit has to be present, not just one: a form needing bits 6 on a processor
// offering 2 gives 2, which differs from 6, and is left out. A form that requires nothing runs
// everywhere.
bool RunsHere(int32_t features) { return (ProcessorFeatures() & features) == features; }

// Buffers are made and the MMX hook is chosen before the loop, so only conversion and hook are
// timed. A conversion reads one side of the frame and writes the other, so each iteration meets
// the same input.
void RunPacked(benchmark::State& state, const PackedFamily& f, PackedKernel kernel, Size s) {
  Frames frames(s.width, s.height, f.bytesPerPixel);
  const EndMmxFunction endMmx = frameconv::EndMmxFamily().Select(ProcessorFeatures());
  for (auto _ : state) {
    CColorKernelTable::PackedConvert(frames.packed.data(), frames.packedStride, frames.y.data(), frames.u.data(),
                                     frames.v.data(), frames.width, frames.width / 2, frames.width, frames.height, 1,
                                     kernel, f.family.reference, f.bytesPerPixel, f.direction);
    // The hook belongs inside the timed loop because its cost is part of each converted picture.
    endMmx();
    // Makes the compiler treat memory as read here, so the converted bytes cannot be optimised
    // away.
    benchmark::ClobberMemory();
  }
}

void RunLibyuv(benchmark::State& state, const LibyuvCall& call, int bytesPerPixel, Size s) {
  Frames frames(s.width, s.height, bytesPerPixel);
  for (auto _ : state) {
    call(frames);
    benchmark::ClobberMemory();
  }
}

// Source and destination are separate frames of equal size. The 1 byte per pixel only sizes the
// packed buffers, since the copy works on y, u and v.
void RunPlanarCopy(benchmark::State& state, PlanarCopyKernel copy, Size s) {
  Frames in(s.width, s.height, 1), out(s.width, s.height, 1);
  const EndMmxFunction endMmx = frameconv::EndMmxFamily().Select(ProcessorFeatures());
  for (auto _ : state) {
    copy(out.y.data(), out.u.data(), out.v.data(), out.width, out.width / 2, in.y.data(), in.u.data(), in.v.data(),
         in.width, in.width / 2, in.width, in.height, 1);
    endMmx();
    benchmark::ClobberMemory();
  }
}

void RunLibyuvPlanarCopy(benchmark::State& state, Size s) {
  Frames in(s.width, s.height, 1), out(s.width, s.height, 1);
  for (auto _ : state) {
    // The negative height makes this a copy with the rows reversed, in all three planes.
    libyuv::I420Copy(in.y.data(), in.width, in.u.data(), in.width / 2, in.v.data(), in.width / 2, out.y.data(),
                     out.width, out.u.data(), out.width / 2, out.v.data(), out.width / 2, in.width, -in.height);
    benchmark::ClobberMemory();
  }
}

// Built by appending: GCC 12 warns falsely on "/" + std::to_string(...).
std::string SizeTag(Size s) {
  // Gives "/1920x1080" for the larger size. The tag keeps names of the two sizes apart, which
  // matters because results are later looked up by name.
  std::string tag("/");
  tag += std::to_string(s.width);
  tag += 'x';
  tag += std::to_string(s.height);
  return tag;
}

// One row of the ratio table: a form's benchmark name and its libyuv counterpart's.
struct Pairing {
  std::string form, libyuv;
};

}  // namespace

int main(int argc, char** argv) {
  colorspace_init();  // xvidcore's planar-to-RGB forms read its tables
  static const std::vector<PackedFamily> families = PackedFamilies();
  std::vector<Pairing> pairings;
  // Everything is registered once per size. The libyuv benchmark is registered once for each
  // family and shared by all its pairings, so every form is divided by the same measurement.
  for (Size s : {Size{1920, 1080}, Size{640, 480}}) {
    const std::string tag = SizeTag(s);
    for (const PackedFamily& f : families) {
      const std::string libyuvName = std::string("libyuv ") + f.family.name + tag;
      benchmark::RegisterBenchmark(libyuvName.c_str(), RunLibyuv, f.libyuv, f.bytesPerPixel, s);
      // The family's reference form goes through the same path as the others and needs no feature
      // check.
      const std::string plainName = std::string(f.family.name) + ", plain" + tag;
      benchmark::RegisterBenchmark(plainName.c_str(), RunPacked, f, f.family.reference, s);
      pairings.push_back({plainName, libyuvName});
      for (const auto& entry : f.family.forms) {
        // Running a form whose instructions the processor lacks would end the process with an
        // illegal instruction, so it is neither registered nor paired.
        if (!RunsHere(entry.requiredFeatures)) continue;
        const std::string name = std::string(f.family.name) + ", " + entry.name + tag;
        benchmark::RegisterBenchmark(name.c_str(), RunPacked, f, entry.form, s);
        pairings.push_back({name, libyuvName});
      }
    }
    // Planar copies have another kernel signature and no packed side, so they are registered apart
    // from the packed families.
    const auto& copies = frameconv::PlanarCopyFamily();
    const std::string libyuvCopy = std::string("libyuv ") + copies.name + tag;
    benchmark::RegisterBenchmark(libyuvCopy.c_str(), RunLibyuvPlanarCopy, s);
    const std::string plainCopy = std::string(copies.name) + ", plain" + tag;
    benchmark::RegisterBenchmark(plainCopy.c_str(), RunPlanarCopy, copies.reference, s);
    pairings.push_back({plainCopy, libyuvCopy});
    for (const auto& entry : copies.forms) {
      if (!RunsHere(entry.requiredFeatures)) continue;
      const std::string name = std::string(copies.name) + ", " + entry.name + tag;
      benchmark::RegisterBenchmark(name.c_str(), RunPlanarCopy, entry.form, s);
      pairings.push_back({name, libyuvCopy});
    }
  }
  // Takes the library's own flags, such as a filter or a repetition count, and so has to come
  // before the run.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nform time / libyuv time (bottom-up packed pictures):\n");
  for (const Pairing& p : pairings) {
    // A row is printed only when both times are positive, which also keeps the division from a
    // zero divisor. A form at 3 beside libyuv at 4 prints 0.75: below 1 the form is faster.
    const double a = reporter.Time(p.form), b = reporter.Time(p.libyuv);
    if (a > 0 && b > 0) std::printf("  %-48s %6.2f\n", p.form.c_str(), a / b);
  }
  benchmark::Shutdown();
  return 0;
}
