#include "resampler.h"

#include <limits>
#include <new>

extern "C" {
#include <libswresample/swresample.h>
}

namespace qovaudio {

namespace {

// The layout of a channel count, or of a speaker mask naming that many speakers.
void MakeLayout(AVChannelLayout* layout, int channels, uint64_t mask) {
  if (mask == 0 || av_channel_layout_from_mask(layout, mask) < 0 || layout->nb_channels != channels)
    av_channel_layout_default(layout, channels);
}

}  // namespace

Resampler::~Resampler() { Clear(); }

void Resampler::Clear() {
  swr_free(&context_);
  input_ = {};
  outputRate_ = 0;
  outputChannels_ = 0;
}

HRESULT Resampler::SetUp(const AudioLayout& input, int outputRate, int outputChannels) {
  Clear();
  AVChannelLayout inLayout{};
  AVChannelLayout outLayout{};
  MakeLayout(&inLayout, input.channels, input.channelMask);
  MakeLayout(&outLayout, outputChannels, 0);
  SwrContext* context = nullptr;
  int result = swr_alloc_set_opts2(&context, &outLayout, AV_SAMPLE_FMT_S16, outputRate, &inLayout,
                                   input.sampleFormat, input.sampleRate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  if (result >= 0) result = swr_init(context);
  if (result < 0) {
    swr_free(&context);
    return result == AVERROR(ENOMEM) ? E_OUTOFMEMORY : E_FAIL;
  }
  context_ = context;
  input_ = input;
  outputRate_ = outputRate;
  outputChannels_ = outputChannels;
  return S_OK;
}

HRESULT Resampler::Run(const uint8_t* const* planes, int frames, std::vector<int16_t>* out, int* made) {
  *made = 0;
  // Room for everything the call can give: what is held back plus the new frames at the
  // output rate, and a little for rounding.
  const int64_t room = swr_get_out_samples(context_, frames);
  if (room < 0) return E_FAIL;
  if (room == 0) return S_OK;
  if (room > std::numeric_limits<int>::max() / outputChannels_) return E_OUTOFMEMORY;
  const size_t start = out->size();
  try {
    out->resize(start + static_cast<size_t>(room) * outputChannels_);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  uint8_t* target = reinterpret_cast<uint8_t*>(out->data() + start);
  const int count = swr_convert(context_, &target, static_cast<int>(room),
                                const_cast<const uint8_t**>(planes), frames);
  if (count < 0) {
    out->resize(start);
    return E_FAIL;
  }
  out->resize(start + static_cast<size_t>(count) * outputChannels_);
  *made = count;
  return S_OK;
}

HRESULT Resampler::Convert(const uint8_t* const* planes, int frames, std::vector<int16_t>* out) {
  if (!context_) return E_FAIL;
  if (frames <= 0) return S_OK;
  int made = 0;
  return Run(planes, frames, out, &made);
}

HRESULT Resampler::Drain(std::vector<int16_t>* out) {
  if (!context_) return S_OK;
  // A drain call may stop at its room; the last one gives nothing.
  HRESULT hr = S_OK;
  for (int made = 1; SUCCEEDED(hr) && made > 0;) hr = Run(nullptr, 0, out, &made);
  Clear();
  return hr;
}

int64_t Resampler::PendingOutputFrames() const {
  if (!context_) return 0;
  // Buffered input measured at the output rate, rounded up.
  return swr_get_delay(context_, outputRate_);
}

}  // namespace qovaudio
