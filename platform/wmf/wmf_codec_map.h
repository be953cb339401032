// Which libavcodec decoder handles a stream's stored format: Windows Media Video 7/8/9 and VC-1,
// the MS-MPEG4 family, Windows Media Audio 1/2/Pro/Lossless/Voice and PCM. MPEG-2 video and
// MPEG-1 audio are recognised separately: the reader hands them on compressed.
#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace wmf {

// The decoder for a video FourCC (first character in the low byte, any letter case);
// AV_CODEC_ID_NONE when the reader does not decode it.
AVCodecID VideoDecoderFor(uint32_t fourcc);
// The decoder for a wave format tag and its bits per sample; AV_CODEC_ID_NONE when the reader
// does not decode it.
AVCodecID AudioDecoderFor(uint16_t formatTag, uint16_t bitsPerSample);
// True for the FourCCs under which files carry MPEG-2 video.
bool IsMpeg2VideoFourCC(uint32_t fourcc);
// True for MPEG-1 audio (layers 1 and 2: tag 0x50; layer 3: tag 0x55).
bool IsMpeg1AudioTag(uint16_t formatTag);

// Called before a decoder is opened: once per process, when libav's logging is still at its
// default level, it is lowered to fatal errors, so that damaged files do not fill the host
// application's standard error with decoder messages.
void QuietenLibavLogging();

}  // namespace wmf
