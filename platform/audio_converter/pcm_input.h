// Uncompressed input (integer PCM of 8 to 32 bits, IEEE float) gathered into whole sample
// frames in a form the resampler reads. A frame cut by a block's end waits for the next block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/samplefmt.h>
}

#include "qovcom/hresult.h"
#include "wave_format.h"

namespace qovaudio {

class PcmInput {
 public:
  // Takes size bytes of format after the bytes left over from the last call; afterwards
  // frames() holds frameCount() whole frames of sampleFormat() and the cut tail waits.
  // E_OUTOFMEMORY (nothing kept then).
  HRESULT Take(const InputFormat& format, const uint8_t* bytes, size_t size);

  // The whole frames of the last Take, interleaved and suitably aligned.
  const uint8_t* frames() const { return ready_.data(); }
  size_t frameCount() const { return frameCount_; }
  AVSampleFormat sampleFormat() const { return sampleFormat_; }

  // Forgets the waiting tail and the frames of the last Take.
  void Clear();

 private:
  std::vector<uint8_t> pending_;  // leftover bytes, then the new ones
  std::vector<uint8_t> ready_;    // whole frames in sampleFormat_
  size_t frameCount_ = 0;
  AVSampleFormat sampleFormat_ = AV_SAMPLE_FMT_NONE;
};

}  // namespace qovaudio
