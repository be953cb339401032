/*
 * Owns an encoder's context, frame and packet and turns its coded packets into objects, reusing
 * the one packet for each.
 */
#include "wmf_encoder_session.h"

#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace wmf {

EncoderSession::EncoderSession(const AVCodec* codec) {
  context = avcodec_alloc_context3(codec);
  frame = av_frame_alloc();
  packet = av_packet_alloc();
}

EncoderSession::~EncoderSession() {
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
}

HRESULT EncoderSession::ResultOf(int error) { return error == AVERROR(ENOMEM) ? E_OUTOFMEMORY : E_FAIL; }

HRESULT EncoderSession::Receive(const std::function<void(const AVPacket&, EncodedObject&)>& stamp,
                                std::vector<EncodedObject>& out) {
  for (;;) {
    const int received = avcodec_receive_packet(context, packet);
    // Both answers end the draining normally: the encoder wants more input, or it has been flushed
    // to its end.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return S_OK;
    if (received < 0) return ResultOf(received);
    EncodedObject object;
    try {
      object.data.assign(packet->data, packet->data + packet->size);
      stamp(*packet, object);
      out.push_back(std::move(object));
    } catch (const std::bad_alloc&) {
      // Copying, stamping or appending may throw; the packet is released here too, and objects
      // appended earlier stay in out.
      av_packet_unref(packet);
      return E_OUTOFMEMORY;
    }
    av_packet_unref(packet);
  }
}

}  // namespace wmf
