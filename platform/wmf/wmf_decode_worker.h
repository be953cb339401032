// A thread of its own that runs libavcodec's decoding for one video path ahead of the reader's
// caller, so that the next picture is decoded while the caller converts and copies the current
// one. It takes one packet at a time and holds at most one more waiting, so at most the
// pictures of two packets wait to be taken; what the decoder answers (each packet's send
// result, then the pictures it gave) comes back in order. The path keeps every other use of
// the decoder (flushing, draining) for moments when the worker is idle.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "wmf_picture_scaler.h"

namespace wmf {

struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

class DecodeWorker {
 public:
  // One thing the decoder answered: the result of sending a packet, a decoded picture, or a
  // failure for want of memory.
  struct Output {
    enum class Kind { kSent, kPicture, kOutOfMemory } kind = Kind::kSent;
    int sendResult = 0;  // kSent
    FramePtr picture;    // kPicture
  };

  // A worker decoding with `context`, which it alone uses while it has a packet in hand; null
  // when no thread can be started or the process may run on one CPU only.
  static std::unique_ptr<DecodeWorker> Start(AVCodecContext* context);
  // Finishes the packet in hand and stops; what it gave is dropped.
  ~DecodeWorker();
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

  // Hands over a packet; waits while the one handed over before has not been taken up yet.
  void Submit(PacketPtr packet);
  // Waits until every packet handed over is decoded; the decoder is then free for the caller.
  void WaitIdle();
  // What the decoder answered so far, in order.
  std::deque<Output> TakeOutputs();

 private:
  explicit DecodeWorker(AVCodecContext* context) : context_(context) {}
  void Run();
  // Sends one packet and keeps what it gives, as the single-thread path receives it.
  void DecodeOne(AVPacket* packet);
  void Give(Output&& output);

  AVCodecContext* context_;
  std::mutex mutex_;
  std::condition_variable changed_;
  PacketPtr waiting_;      // handed over, not taken up yet
  bool decoding_ = false;  // a packet is in hand
  bool stop_ = false;
  std::deque<Output> outputs_;
  // Last: started once the rest is in place.
  std::thread thread_;
};

}  // namespace wmf
