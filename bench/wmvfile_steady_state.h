// Steady-state reading rates: WMVFile's ReadVideoFast into bottom-up BGRA at the file's size,
// beside ffmpeg (-threads 1, -pix_fmt bgra) and beside a libavcodec decode-only loop (our ASF
// parser and the same decoder set-up as the reader, no conversion: the limit of this design), at
// 320x240, 1280x720 and 1920x1080 for WMV1 and WMV2. Each side reads a short and a long clip of
// the same content; its rate is the difference in pictures over the difference in time, so that
// opening, probing and start-up drop out.
#pragma once

#include "ffmpeg_fixtures.h"
#include "qovwmv/qovwmvfile.h"

namespace wmvfile_bench {

// How the WMVFile side runs: on the CPUs this process is allowed, as set by the caller.
struct SteadyStateOptions {
  int runs = 3;        // best of
  int shortSeconds = 2;
  int longSeconds = 8;
};

// Prints one row per size and codec; false when a clip could not be made or read.
bool PrintSteadyStateRates(IWMVFile* file, const ffmpeg_fixtures::TempDir& dir, const SteadyStateOptions& options);

}  // namespace wmvfile_bench
