#include "wmf_frame_grid.h"

#include <algorithm>
#include <cmath>

#include "asf_file.h"

namespace wmf {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
// How far from the mean spacing a common rate's frame time may lie (a dropped picture among the
// first ones moves the mean).
constexpr double kRateTolerance = 0.05;

// Frame durations of the common rates: every whole rate up to 120 frames/s, and the NTSC rates
// a thousandth below 24, 30, 48, 60 and 120.
std::vector<double> CommonFrameDurations() {
  std::vector<double> durations;
  for (int rate : {24, 30, 48, 60, 120}) durations.push_back(kTicksPerSecond * 1.001 / rate);
  for (int rate = 1; rate <= 120; ++rate) durations.push_back(static_cast<double>(kTicksPerSecond) / rate);
  return durations;
}

// True when some origin rounds to every time on a grid of this spacing: the times' distances
// from their grid points (taken from the first time) spread over at most one millisecond.
bool FitsEveryTime(std::span<const int64_t> times, double frameDuration) {
  double low = 0, high = 0;
  for (int64_t time : times) {
    const double since = static_cast<double>(time - times.front());
    const double index = std::round(since / frameDuration);
    const double off = since - index * frameDuration;
    low = std::min(low, off);
    high = std::max(high, off);
  }
  return high - low <= kTicksPerMs;
}

}  // namespace

void FrameGrid::Refine(asf::MediaObject& object) const {
  if (!onCommonRate || frameDuration <= 0) return;
  // Which picture of the grid the time stands for, by the rate's exact frame time; its point
  // then by the announced one, so that the times agree with the announced frame time.
  const double since = static_cast<double>(object.presentationTime - origin);
  const double index = std::round(since / exactFrameDuration);
  if (std::fabs(since - index * exactFrameDuration) > kTicksPerMs) return;
  object.presentationTime = origin + static_cast<int64_t>(index) * frameDuration;
  object.duration = frameDuration;
}

FrameGrid FrameGridOf(std::span<const int64_t> times) {
  FrameGrid grid;
  if (times.size() < 2 || times.back() <= times.front()) return grid;
  grid.origin = times.front();
  const int64_t span = times.back() - times.front();
  const double mean = static_cast<double>(span) / static_cast<double>(times.size() - 1);
  // Of the common rates near the mean spacing that fit, the nearest. (A fraction of the frame
  // time fits every time too, and irregular times fit some fine grid.)
  double best = 0;
  for (double candidate : CommonFrameDurations()) {
    if (std::fabs(candidate - mean) > mean * kRateTolerance || !FitsEveryTime(times, candidate)) continue;
    if (best == 0 || std::fabs(candidate - mean) < std::fabs(best - mean)) best = candidate;
  }
  grid.onCommonRate = best != 0;
  grid.exactFrameDuration = best != 0 ? best : mean;
  grid.frameDuration = std::llround(grid.exactFrameDuration);
  return grid;
}

FrameGrid DeclaredFrameGrid(std::span<const int64_t> times, int64_t frameDuration) {
  FrameGrid grid;
  if (frameDuration <= 0 || frameDuration % kTicksPerMs == 0 || times.size() < 2) return grid;
  grid.origin = times.front();
  grid.frameDuration = frameDuration;
  grid.exactFrameDuration = static_cast<double>(frameDuration);
  grid.onCommonRate = FitsEveryTime(times, grid.exactFrameDuration);
  return grid;
}

std::vector<std::vector<int64_t>> ReadGridTimes(const asf::File& file, std::span<const uint8_t> streams) {
  return file.FirstObjectTimes(streams, kGridPictures, kGridSpan);
}

}  // namespace wmf
