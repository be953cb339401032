/*
 * Opens a decoder on a stream's extra data and feeds it media objects as packets. A failure while
 * opening frees the context and gives null, so the caller owns only an opened one. FitsInPacket
 * has to come before SendMediaObject, which narrows the size to int unchecked.
 */
#include "wmf_decoder_context.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
}

#include "wmf_codec_map.h"

namespace wmf {

AVCodecContext* OpenDecoderContext(AVCodecID codec, std::span<const uint8_t> extradata,
                                   const std::function<void(AVCodecContext&)>& configure) {
  QuietenLibavLogging();
  const AVCodec* decoder = avcodec_find_decoder(codec);
  if (!decoder) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(decoder);
  if (!context) return nullptr;
  configure(*context);
  // Set after configure, so these two values win over anything it put there.
  context->thread_count = 1;
  context->pkt_timebase = AVRational{1, 10'000'000};
  if (!extradata.empty()) {
    // The zeroed padding is required by libavcodec, whose readers may run past the end of the
    // data; the context owns the buffer and frees it.
    context->extradata = static_cast<uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context->extradata) {
      avcodec_free_context(&context);
      return nullptr;
    }
    std::memcpy(context->extradata, extradata.data(), extradata.size());
    context->extradata_size = static_cast<int>(extradata.size());
  }
  if (avcodec_open2(context, decoder, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

bool FitsInPacket(const asf::MediaObject& object) {
  return !object.data.empty() && object.data.size() <= static_cast<size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE);
}

int SendMediaObject(AVCodecContext* context, AVPacket* packet, const asf::MediaObject& object, int flags) {
  // The packet is not reference-counted, so libavcodec copies it into a padded buffer of its own.
  packet->data = const_cast<uint8_t*>(object.data.data());
  packet->size = static_cast<int>(object.data.size());
  packet->pts = object.presentationTime;
  packet->dts = AV_NOPTS_VALUE;
  packet->duration = object.duration;
  packet->flags = flags;
  const int sent = avcodec_send_packet(context, packet);
  // Resets the fields without freeing the object's bytes, which the packet only pointed to. After
  // AVERROR(EAGAIN) the decoder has not taken the data, and the object must be sent again.
  av_packet_unref(packet);
  return sent;
}

}  // namespace wmf
