/*
 * Stores PCM input as PCM objects: each block goes through a PcmReformatter, and whatever that has
 * ready becomes one object. Times come from a running count of stored frames, so only the first
 * block's time is used. Finish must follow the last Write to bring out what the resampler still
 * holds.
 */
#include "wmf_pcm_encoder.h"

#include <new>

namespace wmf {

std::unique_ptr<PcmEncoder> PcmEncoder::Open(const asf::WaveFormat& input, const asf::WaveFormat& stored) {
  if (stored.formatTag != 1 || !IsWritablePcm(stored.samplesPerSec, stored.channels, stored.bitsPerSample))
    return nullptr;
  asf::WaveFormat format = stored;
  // The derived fields are computed afresh instead of taken from `stored`: 44,100 Hz, stereo, 16
  // bits gives 4 and 176,400.
  format.blockAlign = static_cast<uint16_t>(stored.channels * stored.bitsPerSample / 8);
  format.avgBytesPerSec = stored.samplesPerSec * format.blockAlign;
  format.extra.clear();
  auto reformatter = PcmReformatter::Open(input, stored.samplesPerSec, stored.channels,
                                          stored.bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16);
  if (!reformatter) return nullptr;
  return std::unique_ptr<PcmEncoder>(new (std::nothrow) PcmEncoder(std::move(reformatter), format));
}

HRESULT PcmEncoder::TakeObject(std::vector<EncodedObject>& out) {
  const int frames = reformatter_->available();
  // A resampler may hold back a short block entirely; no object is made then, and the sound comes
  // out with a later one.
  if (frames <= 0) return S_OK;
  EncodedObject object;
  // Allocated before Pop, so that a failure leaves the frames in the FIFO and the count unchanged.
  try {
    object.data.resize(static_cast<size_t>(frames) * stored_.blockAlign);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  uint8_t* planes[1] = {object.data.data()};
  if (reformatter_->Pop(planes, frames) != frames) return E_FAIL;
  object.time = startTime_ + static_cast<int64_t>(framesOut_ * 10'000'000 / stored_.samplesPerSec);
  framesOut_ += static_cast<uint64_t>(frames);
  // The duration is the difference of two rounded-down times, so objects meet without gaps and no
  // error builds up. Blocks of 1,000 frames at 44,100 Hz from time 0 end at 226,757, 453,514 and
  // 680,272, lasting 226,757, 226,757 and 226,758.
  object.duration = startTime_ + static_cast<int64_t>(framesOut_ * 10'000'000 / stored_.samplesPerSec) - object.time;
  object.keyFrame = true;
  out.push_back(std::move(object));
  return S_OK;
}

HRESULT PcmEncoder::Write(std::span<const uint8_t> sample, int64_t time, std::vector<EncodedObject>& out) {
  // The blocks follow one another: the first one's time starts the stream, and each later block
  // is stamped where the sound before it ends.
  if (!started_) startTime_ = time;
  started_ = true;
  if (!reformatter_->Push(sample)) return E_OUTOFMEMORY;
  return TakeObject(out);
}

HRESULT PcmEncoder::Finish(std::vector<EncodedObject>& out) {
  if (!reformatter_->Drain()) return E_OUTOFMEMORY;
  return TakeObject(out);
}

}  // namespace wmf
