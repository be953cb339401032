// What the writer needs of a profile, as plain values: one entry per stream with its stored
// media type, bitrate, buffer window, names, language and encoder settings. The profile layer's
// IWMProfile is turned into this shape (WriterProfileFromProfile) when IWMWriter::SetProfile
// takes it; tests and tools may hand one to the writer directly with SetWriterProfile.
#pragma once

#include <string>
#include <vector>

#include "wmf_media_type_block.h"
#include "wmf_media_types.h"

struct IWMWriter;

namespace wmf {

struct WriterStreamSpec {
  WORD streamNumber = 0;          // 1..127, unique in the profile
  GUID majorType{};               // WMMEDIATYPE_Video or WMMEDIATYPE_Audio
  // The type stored in the file. Video: WMFORMAT_VideoInfo with a VIDEOINFOHEADER whose
  // AvgTimePerFrame is the frame duration; subtype WMMEDIASUBTYPE_WMV1 / _WMV2 (encoded) or one
  // of the nine uncompressed subtypes. Audio: WMFORMAT_WaveFormatEx; WMMEDIASUBTYPE_WMAudioV8
  // (encoded; the rate, channels and nAvgBytesPerSec of the WAVEFORMATEX are the codec's) or
  // WMMEDIASUBTYPE_PCM (8 or 16 bits).
  MediaTypeBlock mediaType;
  DWORD bitrate = 0;              // bits per second; 0: what the media type says
  DWORD bufferWindowMs = 0;
  std::u16string streamName;
  std::u16string connectionName;  // the input's name
  std::u16string language;        // RFC 1766, e.g. u"en-us"; empty: none
  QWORD maxKeyFrameSpacing = 0;   // 100-ns units; 0: the writer's default
  DWORD quality = 0;              // 0..100, video smoothness against sharpness; kept, not used
  bool vbr = false;               // quality-based variable bitrate for video
  DWORD vbrQuality = 0;           // 0..100 when `vbr`
};

struct WriterProfile {
  std::u16string name;
  std::vector<WriterStreamSpec> streams;
};

// Streams with the stored type built from plain values. Video: a VIDEOINFOHEADER for `subtype`
// with the compression code and bit count of its picture header, bottom-up, `frameDuration`
// in 100-ns units. Audio: a WAVEFORMATEX of `formatTag` (1 for PCM, 0x161 for WMA, whose
// `byteRate` is the codec's bitrate / 8).
WriterStreamSpec VideoStreamSpec(WORD number, const GUID& subtype, DWORD compression, WORD bitCount, LONG width,
                                 LONG height, int64_t frameDuration);
WriterStreamSpec AudioStreamSpec(WORD number, const GUID& subtype, WORD formatTag, DWORD rate, WORD channels,
                                 WORD bitsPerSample, DWORD byteRate);

// Gives `writer` (made by WMCreateWriter) its profile: each stream becomes one input, in the
// order given. E_POINTER for a null writer, E_INVALIDARG for no stream or a stream number
// repeated or out of range, NS_E_INVALID_REQUEST while writing, NS_E_INVALID_OUTPUT_FORMAT for a
// stream type the writer cannot produce (nothing changes then).
HRESULT SetWriterProfile(IWMWriter* writer, const WriterProfile& profile);

}  // namespace wmf
