#include "writer_input_types.h"

#include <cstdint>

namespace qovwmv {

void FillAudioInputType(const WAVEFORMATEX& wave, InputMediaType<WAVEFORMATEX>* out) {
  *out = InputMediaType<WAVEFORMATEX>{};
  WM_MEDIA_TYPE& header = out->header;
  header.majortype = WMMEDIATYPE_Audio;
  header.subtype = WMMEDIASUBTYPE_PCM;
  header.bFixedSizeSamples = TRUE;
  header.bTemporalCompression = FALSE;
  header.lSampleSize = 2;
  header.formattype = WMFORMAT_WaveFormatEx;
  out->format = wave;
}

void FillVideoInputType(LONG width, LONG height, double frameRate, InputMediaType<VIDEOINFOHEADER>* out) {
  *out = InputMediaType<VIDEOINFOHEADER>{};
  const uint32_t imageBytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 3u;
  WM_MEDIA_TYPE& header = out->header;
  header.majortype = WMMEDIATYPE_Video;
  header.subtype = WMMEDIASUBTYPE_RGB24;
  header.bFixedSizeSamples = TRUE;
  header.bTemporalCompression = FALSE;
  header.lSampleSize = imageBytes;
  header.formattype = WMFORMAT_VideoInfo;

  VIDEOINFOHEADER& info = out->format;
  info.rcSource = info.rcTarget = RECT{0, 0, width, height};
  // The bits of one picture as an unsigned 32-bit value, times the rate; the product of a
  // usable rate fits in 64 bits, of which the low 32 are kept.
  const uint32_t pictureBits = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 24u;
  info.dwBitRate = static_cast<DWORD>(static_cast<uint64_t>(static_cast<double>(pictureBits) * frameRate));
  info.dwBitErrorRate = 0;
  info.AvgTimePerFrame = static_cast<REFERENCE_TIME>(10000000.0 / frameRate);
  info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 24, BI_RGB, imageBytes, 0, 0, 0, 0};
}

}  // namespace qovwmv
