#include "wave_format.h"

#include <cstring>

namespace qovwmv {

namespace {

// The sub-format of the samples of wave format tag `tag`.
constexpr GUID SubFormatOfTag(WORD tag) {
  return {tag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

}  // namespace

bool IsExtensiblePcm(const uint8_t* format, size_t size) {
  if (!format || size < sizeof(WAVEFORMATEXTENSIBLE)) return false;
  WAVEFORMATEXTENSIBLE wave;
  std::memcpy(&wave, format, sizeof wave);
  if (wave.Format.wFormatTag != kWaveFormatExtensible) return false;
  if (wave.Format.cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return false;
  return wave.SubFormat == SubFormatOfTag(kWaveFormatPcm) || wave.SubFormat == SubFormatOfTag(kWaveFormatIeeeFloat);
}

}  // namespace qovwmv
