// The libavcodec objects of one encoder (context, frame, packet), freed together, and the
// draining of its coded packets into media objects.
#pragma once

#include <functional>
#include <vector>

#include "wmf_stream_encoder.h"

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace wmf {

class EncoderSession {
 public:
  // Allocates the three objects for `codec`; ok() says whether that worked.
  explicit EncoderSession(const AVCodec* codec);
  ~EncoderSession();
  EncoderSession(const EncoderSession&) = delete;
  EncoderSession& operator=(const EncoderSession&) = delete;

  bool ok() const { return context && frame && packet; }
  // Takes every packet the encoder has ready; `stamp` gives each object its time, duration and
  // key-frame flag from the packet.
  HRESULT Receive(const std::function<void(const AVPacket&, EncodedObject&)>& stamp, std::vector<EncodedObject>& out);
  // The result of a failed libavcodec call.
  static HRESULT ResultOf(int error);

  AVCodecContext* context = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
};

}  // namespace wmf
