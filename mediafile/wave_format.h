// The extensible form of the wave format, with its published layout, and what the WMVFile asks
// of a stream's wave format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wmf_media_types.h"

namespace qovwmv {

inline constexpr WORD kWaveFormatPcm = 0x0001;
inline constexpr WORD kWaveFormatIeeeFloat = 0x0003;
inline constexpr WORD kWaveFormatExtensible = 0xFFFE;

#pragma pack(push, 1)
// The wave format followed by 22 bytes of extension: valid bits, speaker mask and the
// sub-format, whose first field is the wave format tag of the samples.
struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  WORD wValidBitsPerSample;
  DWORD dwChannelMask;
  GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40, "WAVEFORMATEXTENSIBLE is 40 packed bytes");

// True for a format block holding an extensible wave format whose sub-format is PCM or IEEE
// float: samples the AudioConverter reads as stored.
bool IsExtensiblePcm(const uint8_t* format, size_t size);

}  // namespace qovwmv
