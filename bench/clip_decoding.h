// Every picture of a clip's video decoded by libavcodec on the calling thread, with our ASF
// parser and the decoder set up as the reader sets it up: the benchmarks' decode-only loop.
#pragma once

#include <functional>
#include <string>

#include "wmf_picture_scaler.h"

namespace wmvfile_bench {

// Hands each decoded picture to `take`, in order; the number of pictures, or -1 when the clip
// has no video this loop can decode.
long DecodeEveryPicture(const std::string& clip, const std::function<void(wmf::FramePtr)>& take);

}  // namespace wmvfile_bench
