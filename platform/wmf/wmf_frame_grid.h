// The frame time of a video stream whose file declares none. Files that store whole-millisecond
// times (ffmpeg writes no frame duration) give pictures of 29.97 frames/s as 33, 34 and 33 ms
// apart, so no single spacing is the frame time. The grid is found from the first pictures'
// times: the common frame rate (whole, or NTSC's thousandth below it) that rounds to every one of
// them, else their mean spacing. On a common rate, a picture's stored time is then read as the
// point of the grid it was rounded from, so that times and the announced frame time agree.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "asf_media_object.h"

namespace asf {
class File;
}

namespace wmf {

inline constexpr int64_t kTicksPerMs = 10'000;  // 100-ns units in a millisecond

struct FrameGrid {
  int64_t origin = 0;         // 100-ns units: the first picture's time
  int64_t frameDuration = 0;  // 100-ns units; 0: not known
  double exactFrameDuration = 0;  // the common rate's frame time before rounding to 100 ns
  bool onCommonRate = false;  // stored times are read as grid points

  // Moves an object's time to the grid point its stored time was rounded from and gives it the
  // frame duration; objects off the grid keep their time and duration.
  void Refine(asf::MediaObject& object) const;
};

// The grid of a stream from the presentation times (100-ns units) of its first pictures in
// file order; no frame duration with fewer than two distinct times.
FrameGrid FrameGridOf(std::span<const int64_t> times);

// The grid of a stream whose file declares `frameDuration` (100-ns units), from its first
// pictures' times: where the declared frame time is not whole milliseconds and the stored
// times were rounded from its grid, they are read as its grid points (30 frames/s stored at
// 0, 33, 66, 100 ms are pictures 0 to 3 at 333,333 each).
FrameGrid DeclaredFrameGrid(std::span<const int64_t> times, int64_t frameDuration);

// Pictures looked at for each stream: those of its first two seconds, at most this many.
inline constexpr size_t kGridPictures = 128;
inline constexpr int64_t kGridSpan = 20'000'000;

// The first pictures' times of the streams numbered in `streams`, in the same order, read from
// the payloads of `file` (the reading position does not move).
std::vector<std::vector<int64_t>> ReadGridTimes(const asf::File& file, std::span<const uint8_t> streams);

}  // namespace wmf
