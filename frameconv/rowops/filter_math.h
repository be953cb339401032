// Per-channel arithmetic shared by the plain filter forms.
#pragma once

#include <algorithm>
#include <cstdint>

namespace rowops {

// A sum of 14-bit coefficient products back to 8 bits: round, floor shift, clamp.
inline uint8_t ClampCoefficientSum(int32_t sum) {
  return static_cast<uint8_t>(std::clamp((sum + 8192) >> 14, 0, 255));
}

// Writes one 32-bit pixel channel by channel; channels past kChannels get 0 (the plain forms
// of the linear filters and stretches leave the fourth byte 0).
template <int kChannels, typename ChannelValue>
inline void WritePixel(uint8_t* out, ChannelValue channelValue) {
  for (int channel = 0; channel < 4; ++channel) {
    out[channel] = channel < kChannels ? static_cast<uint8_t>(channelValue(channel)) : 0;
  }
}

}  // namespace rowops
