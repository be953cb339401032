// The media types CreateFile declares for the writer's two inputs: 16-bit PCM in the audio input
// format, and bottom-up 24-bit BGR pictures of the profile's size at the array frame rate.
#pragma once

#include "wmf_media_types.h"

namespace qovwmv {

// A media type with its format block beside it; pbFormat points at `format` once `Type()` is
// taken, so the value must stay where it is while the type is in use.
template <class Format>
struct InputMediaType {
  WM_MEDIA_TYPE header{};
  Format format{};

  WM_MEDIA_TYPE* Type() {
    header.cbFormat = sizeof(Format);
    header.pbFormat = reinterpret_cast<BYTE*>(&format);
    return &header;
  }
};

// PCM in `wave` (its first 18 bytes), two-byte samples.
void FillAudioInputType(const WAVEFORMATEX& wave, InputMediaType<WAVEFORMATEX>* out);
// Bottom-up 24-bit BGR pictures `width` × `height` timed at `frameRate` (a usable rate): the
// frame duration trunc(10,000,000 / rate) and the bitrate width × height × 24 × rate.
void FillVideoInputType(LONG width, LONG height, double frameRate, InputMediaType<VIDEOINFOHEADER>* out);

}  // namespace qovwmv
