// The wave-format header in front of every block the converter takes and returns: reading a
// client's header with every size and range checked, and writing the output's header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qovcom/hresult.h"

namespace qovaudio {

// Size of WAVEFORMATEX without its extension bytes.
inline constexpr size_t kWaveHeaderSize = 18;

// How the bytes behind a header encode the audio.
enum class InputEncoding {
  kPcm,        // signed integer samples (8-bit unsigned), interleaved, little-endian
  kFloat,      // IEEE float samples, interleaved, little-endian
  kMpegAudio,  // compressed MPEG-1 audio (layers I to III, MPEG-2/2.5 rates included)
};

// A validated input format.
struct InputFormat {
  InputEncoding encoding = InputEncoding::kPcm;
  int channels = 0;             // 1..8 (1..2 for MPEG audio)
  int sampleRate = 0;           // Hz, 1000..384000
  int bitsPerSample = 0;        // container bits of PCM and float; 0 for MPEG audio
  int blockAlign = 0;           // bytes per sample frame of PCM and float; 0 for MPEG audio
  uint32_t channelMask = 0;     // speaker positions of an extensible header; 0 for the default
  bool operator==(const InputFormat&) const = default;
};

// Limits shared by the input checks and SetOutputFormat.
inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 384000;
inline constexpr int kMaxChannels = 8;

// Reads the header at the start of a block of size bytes. On S_OK, *format is the input format
// and *headerSize the header's length (18 + cbSize), never beyond size. E_INVALIDARG for a block
// shorter than 18 bytes, a cbSize reaching beyond the block, channels or rate out of range, a
// PCM or float block alignment other than channels × bits / 8, bits a format does not have, or
// an extensible header shorter than its 22 extension bytes or with more valid bits than
// container bits; E_NOTIMPL for a well-formed header of another format tag or sub-format.
HRESULT ReadInputHeader(const uint8_t* block, size_t size, InputFormat* format, size_t* headerSize);

// Writes the 18-byte header of 16-bit PCM output (cbSize 0) at out.
void WriteOutputHeader(uint8_t* out, int sampleRate, int channels);

}  // namespace qovaudio
