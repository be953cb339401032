// The codecs this runtime encodes, through libavcodec's encoders, with the formats each lists:
// video "Windows Media Video V7" (WMV1) and "Windows Media Video V8" (WMV2), each with one
// format that a writer fits to its picture; audio "Windows Media Audio 9" (format tag 0x161, the
// WMA version 2 bitstream) with constant-bitrate formats whose byte rates, block sizes and codec
// data are those the encoder itself reports when opened with them. Built once per process.
#pragma once

#include <string>
#include <vector>

#include "wmf_stream_settings.h"

namespace wmf {

struct CodecFormat {
  StreamSettings stream;     // stream type, bitrate, buffer window and media type of the format
  std::u16string description;  // "128 kbps, 44 kHz, stereo CBR"
};

struct Codec {
  GUID majorType{};
  std::u16string name;
  GUID subtype{};
  // Whether the codec takes the "_VBRENABLED" enumeration setting, and the most passes it takes
  // under VBR (0 when it has no VBR).
  bool hasVbrSetting = false;
  DWORD maxVbrPasses = 0;
  std::vector<CodecFormat> constantFormats;
  std::vector<CodecFormat> vbrFormats;  // one-pass quality VBR forms; empty without VBR
};

// The codecs of a major type, in index order; empty for other types.
const std::vector<Codec>& CodecsOf(REFGUID majorType);

// Whether the layer encodes audio of this format: PCM, or WMA version 2 at a rate, channel
// count and byte rate its encoder accepts.
bool CanEncodeAudio(const WAVEFORMATEX& wave);
// Whether the layer writes video of this subtype: one of the listed codecs or an uncompressed
// layout of the raw video table.
bool CanEncodeVideo(REFGUID subtype);

// The description of an audio format in the runtime's style: "128 kbps, 44 kHz, stereo CBR".
std::u16string AudioFormatDescription(DWORD bitsPerSecond, DWORD samplesPerSecond, WORD channels);

}  // namespace wmf
