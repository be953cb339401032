/*
 * Times three ways of reading the same clips and prints a table row for every pairing of size and
 * codec. For each row, a short and a long clip are made, Best repeats each measurement on each
 * clip and keeps the quickest, and Rate turns the two results into one speed. The measurements run
 * one after another, so they don't compete with each other for the processor. A failed measurement
 * travels as a Pass with a negative picture count: Best hands it on, Rate turns it into 0, and the
 * final result becomes false while later rows still run.
 */
#include "wmvfile_steady_state.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "clip_decoding.h"
#include "wmvfile_bench_client.h"

namespace wmvfile_bench {
namespace {

struct SizeCase {
  int width, height;
  const char* bitrate;
};

constexpr SizeCase kSizes[] = {{320, 240, "1M"}, {1280, 720, "6M"}, {1920, 1080, "12M"}};
constexpr const char* kCodecs[] = {"wmv1", "wmv2"};
constexpr int kFrameRate = 25;

// Pictures and seconds of one timed pass.
struct Pass {
  // A negative count marks a failed pass, and the huge time lets the first successful pass win the
  // comparison in Best.
  long pictures = -1;
  double seconds = 1e30;
};

// Every picture of the clip's video decoded and dropped, on this thread.
Pass DecodeOnly(const std::string& clip) {
  const Clock::time_point start = Clock::now();
  const long pictures = DecodeEveryPicture(clip, [](wmf::FramePtr) {});
  return pictures < 0 ? Pass{} : Pass{pictures, Seconds(Clock::now() - start)};
}

Pass Ours(IWMVFile* file, const std::string& clip, const SizeCase& size) {
  const VideoPass video = ReadAllVideo(file, clip, ArrayFormat{4, size.width, size.height});
  return FAILED(video.failure) ? Pass{} : Pass{video.pictures, video.timing.wall};
}

// The picture count comes from the caller, not from ffmpeg's output; only the time is measured
// here.
Pass Ffmpeg(const std::string& clip, long pictures) {
  FfmpegTiming timing;
  if (!TimedFfmpeg(FfmpegCommand(clip, {"-pix_fmt", "bgra", "-f", "rawvideo", "-y", "/dev/null"}), &timing)) return {};
  return Pass{pictures, timing.whole.wall};
}

// The best (shortest) of `runs` passes of `measure`.
template <class Measure>
Pass Best(int runs, Measure&& measure) {
  Pass best;
  for (int run = 0; run < runs; ++run) {
    const Pass pass = measure();
    // One failure ends the series, so a best is never chosen from a partly failed set.
    if (pass.pictures < 0) return pass;
    if (pass.seconds < best.seconds) best = pass;
  }
  return best;
}

// Pictures per second between the short and the long clip; 0 when either pass failed.
double Rate(const Pass& shortPass, const Pass& longPass) {
  if (shortPass.pictures < 0 || longPass.pictures <= shortPass.pictures || longPass.seconds <= shortPass.seconds)
    return 0;
  // With 50 pictures in 0.3 s and 200 in 0.9 s, this gives 150 / 0.6 = 250 pictures per second.
  return (longPass.pictures - shortPass.pictures) / (longPass.seconds - shortPass.seconds);
}

}  // namespace

bool PrintSteadyStateRates(IWMVFile* file, const ffmpeg_fixtures::TempDir& dir, const SteadyStateOptions& options) {
  std::printf("\nsteady state, pictures per second (best of %d; rate between a %d s and a %d s clip)\n", options.runs,
              options.shortSeconds, options.longSeconds);
  std::printf("  %-16s %12s %12s %12s %14s %14s\n", "size, codec", "WMVFile", "ffmpeg", "decode only",
              "WMVFile/ffmpeg", "WMVFile/decode");
  bool ok = true;
  for (const SizeCase& size : kSizes) {
    for (const char* codec : kCodecs) {
      const std::string dimensions = std::to_string(size.width) + "x" + std::to_string(size.height);
      std::string clips[2];
      long pictures[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        const int seconds = k == 0 ? options.shortSeconds : options.longSeconds;
        clips[k] = dir.File(std::string(codec) + "_" + dimensions + "_" + std::to_string(seconds) + ".wmv");
        pictures[k] = static_cast<long>(seconds) * kFrameRate;
        // Without its clip a row has nothing to measure, so this failure ends the whole run,
        // whereas a failed measurement only clears ok.
        if (!MakeClip(codec, size.width, size.height, size.bitrate, seconds, kFrameRate, clips[k])) {
          std::fprintf(stderr, "ffmpeg could not make %s\n", clips[k].c_str());
          return false;
        }
      }
      double rates[3] = {};
      const Pass ours[2] = {Best(options.runs, [&] { return Ours(file, clips[0], size); }),
                            Best(options.runs, [&] { return Ours(file, clips[1], size); })};
      const Pass theirs[2] = {Best(options.runs, [&] { return Ffmpeg(clips[0], pictures[0]); }),
                              Best(options.runs, [&] { return Ffmpeg(clips[1], pictures[1]); })};
      const Pass decode[2] = {Best(options.runs, [&] { return DecodeOnly(clips[0]); }),
                              Best(options.runs, [&] { return DecodeOnly(clips[1]); })};
      rates[0] = Rate(ours[0], ours[1]);
      rates[1] = Rate(theirs[0], theirs[1]);
      rates[2] = Rate(decode[0], decode[1]);
      if (rates[0] == 0 || rates[1] == 0 || rates[2] == 0) ok = false;
      const std::string label = dimensions + " " + codec;
      // A rate of 0 means failure, so a ratio with such a divisor is printed as 0.
      std::printf("  %-16s %12.1f %12.1f %12.1f %14.3f %14.3f\n", label.c_str(), rates[0], rates[1], rates[2],
                  rates[1] > 0 ? rates[0] / rates[1] : 0.0, rates[2] > 0 ? rates[0] / rates[2] : 0.0);
      // Rows take long to measure; flushing shows each at once even when the output is redirected.
      std::fflush(stdout);
    }
  }
  return ok;
}

}  // namespace wmvfile_bench
