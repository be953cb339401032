/*
 * Builds stream specs from plain numbers by filling a VIDEOINFOHEADER or WAVEFORMATEX and wrapping
 * it, under a WM_MEDIA_TYPE header, in a MediaTypeBlock. Nothing is validated here and the spec's
 * own bitrate stays 0, so a bad size or format only shows when PlanStream looks at the spec.
 */
#include "wmf_writer_profile.h"

namespace wmf {

WriterStreamSpec VideoStreamSpec(WORD number, const GUID& subtype, DWORD compression, WORD bitCount, LONG width,
                                 LONG height, int64_t frameDuration) {
  VIDEOINFOHEADER info{};
  info.rcSource = info.rcTarget = RECT{0, 0, width, height};
  info.AvgTimePerFrame = frameDuration;
  info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, bitCount, compression, 0, 0, 0, 0, 0};
  WM_MEDIA_TYPE header{};
  header.majortype = WMMEDIATYPE_Video;
  header.subtype = subtype;
  header.formattype = WMFORMAT_VideoInfo;
  WriterStreamSpec spec;
  spec.streamNumber = number;
  spec.majorType = WMMEDIATYPE_Video;
  spec.mediaType = MediaTypeBlock(header, &info, sizeof info);
  return spec;
}

WriterStreamSpec AudioStreamSpec(WORD number, const GUID& subtype, WORD formatTag, DWORD rate, WORD channels,
                                 WORD bitsPerSample, DWORD byteRate) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = formatTag;
  wave.nChannels = channels;
  wave.nSamplesPerSec = rate;
  wave.nAvgBytesPerSec = byteRate;
  // Bytes for one sample of all channels together: 2 channels of 16 bits give 2 * 16 / 8 = 4.
  wave.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
  wave.wBitsPerSample = bitsPerSample;
  WM_MEDIA_TYPE header{};
  header.majortype = WMMEDIATYPE_Audio;
  header.subtype = subtype;
  header.formattype = WMFORMAT_WaveFormatEx;
  WriterStreamSpec spec;
  spec.streamNumber = number;
  spec.majorType = WMMEDIATYPE_Audio;
  spec.mediaType = MediaTypeBlock(header, &wave, sizeof wave);
  return spec;
}

}  // namespace wmf
