// Every main path of ConvertFrame beside libyuv and libswscale on the same operation and
// size, single-threaded, in one run. Prints each time and, per path, the ratios ours / libyuv
// and ours / swscale. Pin it to one core:
//
//   taskset -c 2 build/release/bench/frameconv_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <libyuv.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include "frameconv/frame_converter.h"
#include "ratio_reporter.h"

using namespace frameconv;

namespace {

// Combined by | with a colour space code; Flip and Swscale later read the bit back from the code.
constexpr int32_t kUp = BottomUpFlag;

struct Size {
  int width, height;
};

// A picture of one side with tight strides and its own buffer of random bytes.
struct Picture {
  // The order matters: the strides follow from colour space and width, the buffer size from the
  // finished format, and the buffer must have its final size before AttachBuffer, because resizing
  // it later could move the bytes the planes point to. The fixed seed makes every run work on the
  // same bytes.
  Picture(int32_t code, Size size) {
    format = DefaultFrameFormat();
    format.colorSpace = code;
    format.width = size.width;
    format.height = size.height;
    SetDefaultStrides(format);
    bytes.resize(static_cast<size_t>(PictureBufferSize(format)));
    std::mt19937 rng(1);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    AttachBuffer(format, bytes.data());
  }
  // The planes in format point into bytes. A plain copy of a Picture would still point into the
  // first one's buffer, so pictures are built in place and handed on by reference.
  FrameFormat format;
  std::vector<uint8_t> bytes;
};

// libyuv's counterpart of a path; a negative height turns a picture over. libyuv's "ARGB" is
// B, G, R, A in memory and its "RGB24" B, G, R.
using LibyuvCall = std::function<void(const FrameFormat& in, const FrameFormat& out)>;

// One operation described three ways: by colour space codes for the converter, by a call for
// libyuv and by pixel formats for swscale. All three have to describe the same work for the ratios
// to mean anything. The pixel formats carry no row order; Swscale takes that from the codes.
struct Path {
  const char* name;
  int32_t source, target;
  Size in, out;
  LibyuvCall libyuv;
  AVPixelFormat swSource, swTarget;
};

// Only a difference in row order calls for turning over. I420 to bottom-up BGRA at 1920 x 1080
// gives -1080; with both sides top-down, or both bottom-up, the result is 1080.
int Flip(const FrameFormat& in, const FrameFormat& out) {
  return ((in.colorSpace ^ out.colorSpace) & BottomUpFlag) ? -in.height : in.height;
}

const Size kHd{1920, 1080};
const Size kVga{640, 480};
const Size k720{1280, 720};

// Ten same-size paths at two sizes and two scaling paths make 22, each measured three times. The
// lambdas capture nothing and take all geometry from the two formats, so one lambda serves both
// sizes.
std::vector<Path> Paths() {
  using F = const FrameFormat&;
  std::vector<Path> paths;
  for (Size s : {kHd, kVga}) {
    paths.push_back({"i420_to_bgra_flip", ColorSpace::I420, kUp | ColorSpace::BGRA, s, s,
                     [](F in, F out) {
                       libyuv::I420ToARGB(in.plane[0], in.stride[0], in.plane[1], in.stride[1], in.plane[2],
                                          in.stride[2], out.plane[0], out.stride[0], in.width, Flip(in, out));
                     },
                     AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGRA});
    paths.push_back({"i420_to_bgr_flip", ColorSpace::I420, kUp | ColorSpace::BGR, s, s,
                     [](F in, F out) {
                       libyuv::I420ToRGB24(in.plane[0], in.stride[0], in.plane[1], in.stride[1], in.plane[2],
                                           in.stride[2], out.plane[0], out.stride[0], in.width, Flip(in, out));
                     },
                     AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGR24});
    // The source is the bottom-up side here. The exclusive or in Flip is symmetric, so the height
    // turns negative just as it does for a bottom-up target.
    paths.push_back({"bgr_flip_to_i420", kUp | ColorSpace::BGR, ColorSpace::I420, s, s,
                     [](F in, F out) {
                       libyuv::RGB24ToI420(in.plane[0], in.stride[0], out.plane[0], out.stride[0], out.plane[1],
                                           out.stride[1], out.plane[2], out.stride[2], in.width, Flip(in, out));
                     },
                     AV_PIX_FMT_BGR24, AV_PIX_FMT_YUV420P});
    paths.push_back({"bgra_flip_to_i420", kUp | ColorSpace::BGRA, ColorSpace::I420, s, s,
                     [](F in, F out) {
                       libyuv::ARGBToI420(in.plane[0], in.stride[0], out.plane[0], out.stride[0], out.plane[1],
                                          out.stride[1], out.plane[2], out.stride[2], in.width, Flip(in, out));
                     },
                     AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P});
    // Neither code carries the bottom-up bit, so the height goes in as it is.
    paths.push_back({"yuy2_to_i420", ColorSpace::YUY2, ColorSpace::I420, s, s,
                     [](F in, F out) {
                       libyuv::YUY2ToI420(in.plane[0], in.stride[0], out.plane[0], out.stride[0], out.plane[1],
                                          out.stride[1], out.plane[2], out.stride[2], in.width, in.height);
                     },
                     AV_PIX_FMT_YUYV422, AV_PIX_FMT_YUV420P});
    // Planes are paired by index, and swscale is given YUV420P on both sides, so neither library
    // exchanges U and V by itself. Which chroma plane lies first in memory follows from where
    // AttachBuffer set the plane pointers.
    paths.push_back({"i420_to_yv12_flip", ColorSpace::I420, kUp | ColorSpace::YV12, s, s,
                     [](F in, F out) {
                       libyuv::I420Copy(in.plane[0], in.stride[0], in.plane[1], in.stride[1], in.plane[2],
                                        in.stride[2], out.plane[0], out.stride[0], out.plane[1], out.stride[1],
                                        out.plane[2], out.stride[2], in.width, Flip(in, out));
                     },
                     AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV420P});
    paths.push_back({"bgr_to_bgra_flip", ColorSpace::BGR, kUp | ColorSpace::BGRA, s, s,
                     [](F in, F out) {
                       libyuv::RGB24ToARGB(in.plane[0], in.stride[0], out.plane[0], out.stride[0], in.width,
                                           Flip(in, out));
                     },
                     AV_PIX_FMT_BGR24, AV_PIX_FMT_BGRA});
    paths.push_back({"bgra_to_bgr", ColorSpace::BGRA, ColorSpace::BGR, s, s,
                     [](F in, F out) {
                       libyuv::ARGBToRGB24(in.plane[0], in.stride[0], out.plane[0], out.stride[0], in.width,
                                           in.height);
                     },
                     AV_PIX_FMT_BGRA, AV_PIX_FMT_BGR24});
    paths.push_back({"bgra_flip", ColorSpace::BGRA, kUp | ColorSpace::BGRA, s, s,
                     [](F in, F out) {
                       libyuv::ARGBCopy(in.plane[0], in.stride[0], out.plane[0], out.stride[0], in.width,
                                        Flip(in, out));
                     },
                     AV_PIX_FMT_BGRA, AV_PIX_FMT_BGRA});
    // The picture is copied as one plane of bytes, so the width is given in bytes: 1920 pixels
    // make 5760. Passing pixels would copy only a third of each row.
    paths.push_back({"bgr_flip", ColorSpace::BGR, kUp | ColorSpace::BGR, s, s,
                     [](F in, F out) {
                       libyuv::CopyPlane(in.plane[0], in.stride[0], out.plane[0], out.stride[0], in.width * 3,
                                         Flip(in, out));
                     },
                     AV_PIX_FMT_BGR24, AV_PIX_FMT_BGR24});
  }
  // The scaling paths stand outside the loop because their sizes are fixed: 1920 x 1080 to 1280 x
  // 720, two thirds in each direction. Bilinear filtering is chosen here to match the linear mode
  // in Ours and SWS_BILINEAR in Swscale.
  paths.push_back({"bgra_scale", ColorSpace::BGRA, ColorSpace::BGRA, kHd, k720,
                   [](F in, F out) {
                     libyuv::ARGBScale(in.plane[0], in.stride[0], in.width, in.height, out.plane[0], out.stride[0],
                                       out.width, out.height, libyuv::kFilterBilinear);
                   },
                   AV_PIX_FMT_BGRA, AV_PIX_FMT_BGRA});
  paths.push_back({"i420_scale", ColorSpace::I420, ColorSpace::I420, kHd, k720,
                   [](F in, F out) {
                     libyuv::I420Scale(in.plane[0], in.stride[0], in.plane[1], in.stride[1], in.plane[2],
                                       in.stride[2], in.width, in.height, out.plane[0], out.stride[0], out.plane[1],
                                       out.stride[1], out.plane[2], out.stride[2], out.width, out.height,
                                       libyuv::kFilterBilinear);
                   },
                   AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV420P});
  return paths;
}

// Gives "bgr_flip/640x480" or "bgra_scale/1920x1080_to_1280x720". The name is the key for the
// cached pictures and for the results, so it must differ between paths. The width alone decides on
// the suffix, so a scaling path has to change its width.
std::string NameOf(const Path& path) {
  return std::string(path.name) + "/" + std::to_string(path.in.width) + "x" + std::to_string(path.in.height) +
         (path.in.width == path.out.width ? "" : "_to_" + std::to_string(path.out.width) + "x" +
                                                      std::to_string(path.out.height));
}

// The pictures of the path being measured, shared by its three benchmarks so that each works
// on the same memory; made anew when a benchmark of another path starts.
struct PathPictures {
  explicit PathPictures(const Path& path) : in(path.source, path.in), out(path.target, path.out) {}
  Picture in, out;
};

// The library may call a benchmark function several times while it settles the iteration count;
// keeping the pictures here avoids filling them again each time. The returned reference holds only
// until another path is asked for. The statics have no lock, which suits benchmarks run on one
// thread.
PathPictures& PicturesOf(const Path& path) {
  static std::string current;
  static std::unique_ptr<PathPictures> pictures;
  if (!pictures || current != NameOf(path)) {
    // Frees the old pictures before the new ones are allocated, so two sets are never held at
    // once.
    pictures.reset();
    pictures = std::make_unique<PathPictures>(path);
    current = NameOf(path);
  }
  return *pictures;
}

// The converter gets both formats and the resizing mode first and applies them once, ahead of the
// loop. The timing therefore covers ConvertFrame alone, not the setup.
void Ours(benchmark::State& state, const Path& path) {
  auto& [in, out] = PicturesOf(path);
  CFrameConverter c;
  c.sourceFormat = in.format;
  c.targetFormat = out.format;
  c.resizingMode = 1;  // linear
  c.ApllySettings();
  for (auto _ : state) {
    c.ConvertFrame(in.bytes.data(), out.bytes.data());
    benchmark::ClobberMemory();
  }
}

// Uses the formats' plane pointers and strides, which address the same buffers that Ours passes as
// whole pictures.
void Libyuv(benchmark::State& state, const Path& path) {
  auto& [in, out] = PicturesOf(path);
  for (auto _ : state) {
    path.libyuv(in.format, out.format);
    benchmark::ClobberMemory();
  }
}

// swscale turns a picture over through negative strides from its last row.
void Swscale(benchmark::State& state, const Path& path) {
  auto& [in, out] = PicturesOf(path);
  // The same width test as in NameOf. Without scaling SWS_POINT is enough, as no pixels have to be
  // blended for a new size.
  const bool scaling = path.in.width != path.out.width;
  // Built once outside the loop, so the cost of setting up swscale's tables and filters is not
  // timed.
  SwsContext* context = sws_getContext(path.in.width, path.in.height, path.swSource, path.out.width,
                                       path.out.height, path.swTarget, scaling ? SWS_BILINEAR : SWS_POINT, nullptr,
                                       nullptr, nullptr);
  const bool turn = ((path.source ^ path.target) & BottomUpFlag) != 0;
  uint8_t* outPlanes[3];
  int outStrides[3];
  // A packed target uses a single plane; a planar 4:2:0 one has three, the second and third with
  // half the rows.
  const int planes = IsPlanar420(path.target) ? 3 : 1;
  for (int p = 0; p < planes; ++p) {
    const int rows = p == 0 ? path.out.height : path.out.height / 2;
    // For a turned BGRA picture of 1080 rows with a stride of 7680, the pointer moves on by 1079 *
    // 7680 = 8286720 bytes to the last row and the stride becomes -7680, so swscale fills the
    // buffer from its end to its start.
    outStrides[p] = turn ? -out.format.stride[p] : out.format.stride[p];
    outPlanes[p] = out.format.plane[p] + (turn ? static_cast<ptrdiff_t>(rows - 1) * out.format.stride[p] : 0);
  }
  // The input is always read from its first stored row, even when it is the bottom-up side.
  // Turning only the output over gives the same picture.
  const uint8_t* inPlanes[3] = {in.format.plane[0], in.format.plane[1], in.format.plane[2]};
  for (auto _ : state) {
    sws_scale(context, inPlanes, in.format.stride, 0, path.in.height, outPlanes, outStrides);
    benchmark::ClobberMemory();
  }
  sws_freeContext(context);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Path> paths = Paths();
  // The three benchmarks of a path are registered one after another, so when run in that order
  // they share one set of pictures.
  for (const Path& path : paths) {
    const std::string name = NameOf(path);
    benchmark::RegisterBenchmark(("ours_" + name).c_str(), Ours, path);
    benchmark::RegisterBenchmark(("libyuv_" + name).c_str(), Libyuv, path);
    benchmark::RegisterBenchmark(("swscale_" + name).c_str(), Swscale, path);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nratios (time / time)                          ours/libyuv  ours/swscale\n");
  for (const Path& path : paths) {
    const std::string name = NameOf(path);
    // The prefixes must match those used at registration, or the lookup finds no time for the
    // path.
    const double ours = reporter.Time("ours_" + name);
    const double libyuv = reporter.Time("libyuv_" + name);
    const double swscale = reporter.Time("swscale_" + name);
    // A path appears only when all three times are positive, as a filter may have left some out;
    // this also protects both divisions. With ours at 2, libyuv at 4 and swscale at 8 the row
    // shows 0.50 and 0.25, and values below 1 mean ours is faster.
    if (ours > 0 && libyuv > 0 && swscale > 0)
      std::printf("  %-44s %8.2f  %8.2f\n", name.c_str(), ours / libyuv, ours / swscale);
  }
  benchmark::Shutdown();
  return 0;
}
