// Two threads of their own that make the pictures of one video path ahead of the reader's
// caller: one runs libavcodec's decoding, the other converts each decoded picture, so that the
// next picture is decoded while the one before is converted and the caller converts and copies
// the current one. The decoding takes one packet at a time and holds at most one more waiting,
// and at most kMaxStagedPictures decoded pictures wait for their conversion; what the decoder
// answers (each packet's send result, then the pictures it gave, converted) comes back in
// order. The path keeps every other use of the decoder and the converter (flushing, draining)
// for moments when the worker is idle.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
  // Turns a decoded picture into the sample's bytes; false when memory ran out.
  using Converter = std::function<bool(const AVFrame& frame, std::vector<uint8_t>& bytes)>;

  // One thing the decoder answered: the result of sending a packet, a converted picture, or a
  // failure for want of memory.
  struct Output {
    enum class Kind { kSent, kPicture, kOutOfMemory } kind = Kind::kSent;
    int sendResult = 0;          // kSent
    int64_t time = 0;            // kPicture: the decoder's best-effort time stamp
    bool keyFrame = false;       // kPicture
    std::vector<uint8_t> bytes;  // kPicture
  };

  // A worker decoding with `context` and converting with `convert`, which it alone uses while
  // it has a packet in hand; null when no thread can be started or the process may run on one
  // CPU only.
  static std::unique_ptr<DecodeWorker> Start(AVCodecContext* context, Converter convert);
  // Finishes the packet in hand and stops; what it gave is dropped.
  ~DecodeWorker();
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

  // Hands over a packet; waits while the one handed over before has not been taken up yet.
  void Submit(PacketPtr packet);
  // Waits until every packet handed over is decoded and converted; the decoder and the
  // converter are then free for the caller.
  void WaitIdle();

  static constexpr size_t kMaxStagedPictures = 2;
  // What the decoder answered so far, in order.
  std::deque<Output> TakeOutputs();

 private:
  DecodeWorker(AVCodecContext* context, Converter convert) : context_(context), convert_(std::move(convert)) {}
  // An answer of the decoder on its way to the conversion.
  struct Staged {
    Output output;
    FramePtr picture;  // kPicture: the decoded picture
  };
  void RunDecoding();
  void RunConversion();
  // Sends one packet and stages what it gives, as the single-thread path receives it.
  void DecodeOne(AVPacket* packet);
  // Hands one answer on to the conversion; a picture waits for room. False once stopping.
  bool Stage(Staged&& staged);

  AVCodecContext* context_;
  Converter convert_;
  std::mutex mutex_;
  std::condition_variable changed_;
  PacketPtr waiting_;           // handed over, not taken up yet
  bool decoding_ = false;       // a packet is in hand
  std::deque<Staged> staged_;   // decoded, not converted yet
  size_t stagedPictures_ = 0;
  bool converting_ = false;     // an answer is being converted
  bool stop_ = false;
  std::deque<Output> outputs_;
  // Last: started once the rest is in place.
  std::thread decodeThread_;
  std::thread convertThread_;
};

}  // namespace wmf
