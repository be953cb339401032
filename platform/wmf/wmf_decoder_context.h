// What the audio and video paths share in driving libavcodec: opening a decoder on a stream's
// extra data, and handing it media objects as packets.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "asf_media_object.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVCodecContext;
struct AVPacket;

namespace wmf {

// An open decoder for codec, on one thread with times in 100-ns units: configure sets the
// stream's facts on the context and extradata (may be empty) becomes the codec's extra data. Null
// when libavcodec has no such decoder, memory runs out or the decoder refuses the stream.
AVCodecContext* OpenDecoderContext(AVCodecID codec, std::span<const uint8_t> extradata,
                                   const std::function<void(AVCodecContext&)>& configure);

// False for an object that cannot go to libavcodec as one packet: an empty one, or one whose size
// with the input padding does not fit an int.
bool FitsInPacket(const asf::MediaObject& object);

// Sends the data of object (FitsInPacket) through packet, with its times and flags (AV_PKT_FLAG_*);
// libavcodec copies the data, and packet is left empty. Returns what avcodec_send_packet did.
int SendMediaObject(AVCodecContext* context, AVPacket* packet, const asf::MediaObject& object, int flags);

}  // namespace wmf
