/*
 * Parses the little-endian wave header that starts each input block and writes the one that starts
 * each output block. ReadInputHeader checks the fields against each other and the block's size, so
 * that later stages can divide by the alignment and index by the channel count without checking
 * again. Its results are stored only on success.
 */
#include "wave_format.h"

#include <bit>
#include <cstring>

#include "qovwmv/audio_converter.h"

namespace qovaudio {

namespace {

// Assembling single bytes works at any address and on any byte order.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void WriteU16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
// Relies on WriteU16 keeping only the low 16 bits: 44100 (0xAC44) is stored as 44 AC 00 00.
void WriteU32(uint8_t* p, uint32_t value) {
  WriteU16(p, value);
  WriteU16(p + 2, value >> 16);
}

// Data1 of the sub-format GUIDs KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT; the other fields are
// the common base 0000-0010-8000-00AA00389B71.
constexpr uint8_t kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                        0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The bits one sample of an integer or float encoding may have.
bool BitsAllowed(InputEncoding encoding, int bits) {
  if (encoding == InputEncoding::kFloat) return bits == 32 || bits == 64;
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

HRESULT ReadInputHeader(const uint8_t* block, size_t size, InputFormat* format, size_t* headerSize) {
  if (!block || size < kWaveHeaderSize) return E_INVALIDARG;
  const uint16_t tag = ReadU16(block);
  const int channels = ReadU16(block + 2);
  const uint32_t rate = ReadU32(block + 4);
  const int blockAlign = ReadU16(block + 12);
  const int bits = ReadU16(block + 14);
  const size_t extension = ReadU16(block + 16);
  // The size check above keeps this subtraction from wrapping.
  if (extension > size - kWaveHeaderSize) return E_INVALIDARG;
  if (channels < 1 || channels > kMaxChannels) return E_INVALIDARG;
  // Compared unsigned, so a rate beyond the int range is refused before the cast below.
  if (rate < static_cast<uint32_t>(kMinSampleRate) || rate > static_cast<uint32_t>(kMaxSampleRate))
    return E_INVALIDARG;

  InputFormat found;
  found.channels = channels;
  found.sampleRate = static_cast<int>(rate);
  switch (tag) {
    case kWaveFormatMpeg:
    case kWaveFormatMpegLayer3:
      // The frames carry their own layout; the header's alignment and bits say nothing.
      if (channels > 2) return E_INVALIDARG;
      // Bits, alignment and mask keep their defaults, so MPEG blocks that differ only in those
      // header fields yield the same format.
      found.encoding = InputEncoding::kMpegAudio;
      *format = found;
      *headerSize = kWaveHeaderSize + extension;
      return S_OK;
    case kWaveFormatPcm:
      found.encoding = InputEncoding::kPcm;
      break;
    case kWaveFormatIeeeFloat:
      found.encoding = InputEncoding::kFloat;
      break;
    case kWaveFormatExtensible: {
      // The extension needs 2 bytes of valid bits, 4 of speaker mask and 16 of sub-format GUID.
      if (extension < 22) return E_INVALIDARG;
      const uint8_t* ext = block + kWaveHeaderSize;
      const int validBits = ReadU16(ext);
      // The valid bits are only checked against the container; samples are then read at full
      // container width.
      if (validBits > bits) return E_INVALIDARG;
      const uint32_t subFormat = ReadU32(ext + 6);
      if (std::memcmp(ext + 10, kSubFormatTail, sizeof(kSubFormatTail)) != 0 ||
          (subFormat != kWaveFormatPcm && subFormat != kWaveFormatIeeeFloat))
        return E_NOTIMPL;
      found.encoding = subFormat == kWaveFormatPcm ? InputEncoding::kPcm : InputEncoding::kFloat;
      // A mask that names as many speakers as there are channels places them; any other is
      // ignored and the default layout for the count is used.
      const uint32_t mask = ReadU32(ext + 2);
      // With 2 channels, mask 0x3 is kept, while 0x3F names six speakers and leaves the default.
      if (std::popcount(mask) == channels) found.channelMask = mask;
      break;
    }
    default:
      return E_NOTIMPL;
  }
  // Six channels of 24 bits must give an alignment of 18; padded frames are refused.
  if (!BitsAllowed(found.encoding, bits) || blockAlign != channels * bits / 8) return E_INVALIDARG;
  found.bitsPerSample = bits;
  found.blockAlign = blockAlign;
  *format = found;
  *headerSize = kWaveHeaderSize + extension;
  return S_OK;
}

void WriteOutputHeader(uint8_t* out, int sampleRate, int channels) {
  // Two bytes per sample: stereo at 44100 Hz gives an alignment of 4 and 176400 bytes per second.
  const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
  WriteU16(out, kWaveFormatPcm);
  WriteU16(out + 2, static_cast<uint32_t>(channels));
  WriteU32(out + 4, static_cast<uint32_t>(sampleRate));
  WriteU32(out + 8, static_cast<uint32_t>(sampleRate) * blockAlign);
  WriteU16(out + 12, blockAlign);
  WriteU16(out + 14, 16);
  // A zero extension size means the samples follow the header directly.
  WriteU16(out + 16, 0);
}

}  // namespace qovaudio
