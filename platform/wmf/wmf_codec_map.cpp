/*
 * Finds the libavcodec decoder for a stored format, by table for video and by switch for audio.
 * Video codes are upper-cased first, so "wmv3" matches as "WMV3" does. MPEG-2 video and MPEG-1
 * audio get AV_CODEC_ID_NONE from these lookups, so a caller needs their separate tests to tell
 * them from unknown formats. The lookups keep no state; only the logging switch changes something
 * process-wide, libav's log level.
 */
#include "wmf_codec_map.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

#include "wmf_media_types.h"

namespace wmf {
namespace {

// Puts the first character in the low byte: "WMV1" gives 0x31564D57. The cast to uint8_t keeps a
// character above 0x7F from spreading its sign into the other bytes.
constexpr uint32_t FourCC(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) | static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

uint32_t UpperCase(uint32_t fourcc) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t c = (fourcc >> (8 * i)) & 0xFF;
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    out |= c << (8 * i);
  }
  return out;
}

struct VideoEntry {
  uint32_t fourcc;
  AVCodecID id;
};

// Codes must be in capitals here, since the lookup compares them with an upper-cased code; an
// entry with a small letter would never match.
constexpr VideoEntry kVideo[] = {
    {FourCC("WMV1"), AV_CODEC_ID_WMV1},      {FourCC("WMV2"), AV_CODEC_ID_WMV2},
    {FourCC("WMV3"), AV_CODEC_ID_WMV3},      {FourCC("WVC1"), AV_CODEC_ID_VC1},
    {FourCC("WMVA"), AV_CODEC_ID_VC1},       {FourCC("MP43"), AV_CODEC_ID_MSMPEG4V3},
    {FourCC("DIV3"), AV_CODEC_ID_MSMPEG4V3}, {FourCC("MP42"), AV_CODEC_ID_MSMPEG4V2},
    {FourCC("DIV2"), AV_CODEC_ID_MSMPEG4V2}, {FourCC("MPG4"), AV_CODEC_ID_MSMPEG4V1},
    {FourCC("MP41"), AV_CODEC_ID_MSMPEG4V1},
};

}  // namespace

AVCodecID VideoDecoderFor(uint32_t fourcc) {
  const uint32_t upper = UpperCase(fourcc);
  for (const VideoEntry& e : kVideo)
    if (e.fourcc == upper) return e.id;
  return AV_CODEC_ID_NONE;
}

bool IsMpeg2VideoFourCC(uint32_t fourcc) {
  const uint32_t upper = UpperCase(fourcc);
  return upper == FourCC("MPG2") || upper == FourCC("MP2V");
}

AVCodecID AudioDecoderFor(uint16_t formatTag, uint16_t bitsPerSample) {
  switch (formatTag) {
    case 0x0160: return AV_CODEC_ID_WMAV1;
    case 0x0161: return AV_CODEC_ID_WMAV2;
    case 0x0162: return AV_CODEC_ID_WMAPRO;
    case 0x0163: return AV_CODEC_ID_WMALOSSLESS;
    case 0x000A: return AV_CODEC_ID_WMAVOICE;
    case 0x0006: return AV_CODEC_ID_PCM_ALAW;
    case 0x0007: return AV_CODEC_ID_PCM_MULAW;
    case WAVE_FORMAT_PCM:
      switch (bitsPerSample) {
        case 8: return AV_CODEC_ID_PCM_U8;
        case 16: return AV_CODEC_ID_PCM_S16LE;
        case 24: return AV_CODEC_ID_PCM_S24LE;
        case 32: return AV_CODEC_ID_PCM_S32LE;
        default: return AV_CODEC_ID_NONE;
      }
    case 0x0003:  // IEEE float
      switch (bitsPerSample) {
        case 32: return AV_CODEC_ID_PCM_F32LE;
        case 64: return AV_CODEC_ID_PCM_F64LE;
        default: return AV_CODEC_ID_NONE;
      }
    default: return AV_CODEC_ID_NONE;
  }
}

bool IsMpeg1AudioTag(uint16_t formatTag) { return formatTag == WAVE_FORMAT_MPEG || formatTag == WAVE_FORMAT_MPEGLAYER3; }

// Any level other than AV_LOG_INFO is left as it is, and as the check runs once, a later return to
// AV_LOG_INFO stays in force.
void QuietenLibavLogging() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_FATAL);
  });
}

}  // namespace wmf
