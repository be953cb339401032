/*
 * Joins each block's bytes to the tail left by the last one, moves the whole frames to a second
 * buffer in a format the resampler reads, and keeps the remainder waiting. Take replaces the
 * previous frames, so they must be used before it is called again.
 */
#include "pcm_input.h"

#include <cstring>
#include <new>

namespace qovaudio {

namespace {

// The resampler's format for a container; 24-bit samples are widened to 32 bits first.
AVSampleFormat FormatOf(const InputFormat& format) {
  if (format.encoding == InputEncoding::kFloat)
    return format.bitsPerSample == 64 ? AV_SAMPLE_FMT_DBL : AV_SAMPLE_FMT_FLT;
  switch (format.bitsPerSample) {
    case 8:
      return AV_SAMPLE_FMT_U8;
    case 16:
      return AV_SAMPLE_FMT_S16;
    // Covers 32-bit samples and 24-bit ones, which Take widens.
    default:
      return AV_SAMPLE_FMT_S32;
  }
}

// Little-endian 24-bit samples into the high bits of 32-bit ones.
void Widen24(const uint8_t* in, size_t samples, uint8_t* out) {
  for (size_t i = 0; i < samples; ++i, in += 3, out += 4) {
    // The low byte stays zero, which keeps sign and scale: bytes 00 00 80 become 0x80000000, the
    // most negative value in both widths.
    const uint32_t value = (static_cast<uint32_t>(in[0]) << 8) | (static_cast<uint32_t>(in[1]) << 16) |
                           (static_cast<uint32_t>(in[2]) << 24);
    std::memcpy(out, &value, 4);
  }
}

}  // namespace

void PcmInput::Clear() {
  pending_.clear();
  ready_.clear();
  frameCount_ = 0;
}

HRESULT PcmInput::Take(const InputFormat& format, const uint8_t* bytes, size_t size) {
  // Must not be 0, as it divides below; ReadInputHeader accepts only PCM and float formats where
  // it is at least 1.
  const size_t block = static_cast<size_t>(format.blockAlign);
  try {
    pending_.insert(pending_.end(), bytes, bytes + size);
    // With 4-byte frames, 3 waiting bytes plus 10 new ones give 3 frames and leave 1 byte.
    frameCount_ = pending_.size() / block;
    const size_t wholeBytes = frameCount_ * block;
    sampleFormat_ = FormatOf(format);
    if (format.encoding == InputEncoding::kPcm && format.bitsPerSample == 24) {
      const size_t samples = frameCount_ * static_cast<size_t>(format.channels);
      ready_.resize(samples * 4);
      Widen24(pending_.data(), samples, ready_.data());
    } else {
      ready_.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(wholeBytes));
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(wholeBytes));
  } catch (const std::bad_alloc&) {
    Clear();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace qovaudio
