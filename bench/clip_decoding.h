// The benchmarks' video clips: made by ffmpeg from its moving test picture, and decoded by
// libavcodec on the calling thread with our ASF parser and the decoder set up as the reader
// sets it up (the decode-only loop).
#pragma once

#include <functional>
#include <string>

#include "wmf_picture_scaler.h"

namespace wmvfile_bench {

// `seconds` of ffmpeg's testsrc2 at `width` x `height` and `frameRate`, coded with `codec`
// ("wmv1", "wmv2") at `bitrate` ("6M") into ASF at `path`; false when ffmpeg could not.
bool MakeClip(const std::string& codec, int width, int height, const std::string& bitrate, int seconds, int frameRate,
              const std::string& path);

// Hands each decoded picture to `take`, in order; the number of pictures, or -1 when the clip
// has no video this loop can decode.
long DecodeEveryPicture(const std::string& clip, const std::function<void(wmf::FramePtr)>& take);

}  // namespace wmvfile_bench
