/*
 * Sends compressed video objects to libavcodec and pairs the pictures that come out with the time,
 * duration and key-frame flag of the objects they were coded in. Decode works either on the
 * caller's thread (send, then ReceivePictures) or through a DecodeWorker (DecodeAhead, then
 * CollectFromWorker); both routes end in AppendSample, which looks the picture up in inFlight_.
 * The two routes share one codec context, so this thread touches it only while there is no worker
 * or the worker is idle.
 */
#include "wmf_video_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "wmf_decoder_context.h"

namespace wmf {
namespace {

// Objects that never yield a picture would stay in inFlight_ for good; when a 65th entry goes in,
// the oldest is dropped.
constexpr size_t kMaxInFlight = 64;

}  // namespace

bool IsDecodablePictureSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= 4096 && height <= 4096;
}

std::unique_ptr<VideoDecodePath> VideoDecodePath::Open(AVCodecID codec, const VideoSourceFormat& format,
                                                       std::shared_ptr<BufferPool> pool) {
  if (!IsDecodablePictureSize(format.width, format.height)) return nullptr;
  AVCodecContext* context = OpenDecoderContext(codec, format.extradata, [&](AVCodecContext& c) {
    c.codec_tag = format.fourcc;
    c.width = format.width;
    c.height = format.height;
    c.bits_per_coded_sample = format.bitCount;
  });
  if (!context) return nullptr;
  std::unique_ptr<VideoDecodePath> path(new (std::nothrow) VideoDecodePath(context, format, std::move(pool)));
  // Until a path exists nothing owns the context, so it is freed by hand here. From the next check
  // on, the path's destructor frees it.
  if (!path) {
    avcodec_free_context(&context);
    return nullptr;
  }
  if (!path->packet_ || !path->scaler_) return nullptr;
  return path;
}

VideoDecodePath::VideoDecodePath(AVCodecContext* context, const VideoSourceFormat& format,
                                 std::shared_ptr<BufferPool> pool)
    : context_(context) {
  packet_ = av_packet_alloc();
  scaler_ = std::shared_ptr<PictureScaler>(new (std::nothrow) PictureScaler(format.width, format.height, std::move(pool)));
}

VideoDecodePath::~VideoDecodePath() {
  worker_.reset();  // the worker uses the decoder until it stops
  av_packet_free(&packet_);
  avcodec_free_context(&context_);
}

void VideoDecodePath::SetDecodeAhead(bool on) { decodeAhead_ = on; }

bool VideoDecodePath::Decode(const asf::MediaObject& object, std::vector<DecodedSample>& out) {
  if (!FitsInPacket(object)) return true;
  // Started mid-stream, the worker goes on with the same context, and inFlight_ still holds the
  // objects sent from this thread, so their late pictures keep their times. If the start fails,
  // decoding simply goes on below on this thread.
  if (decodeAhead_ && !worker_)
    worker_ = DecodeWorker::Start(context_, [scaler = scaler_](const AVFrame& frame, std::vector<uint8_t>& bytes) {
      return scaler->Convert(frame, bytes);
    });
  if (decodeAhead_ && worker_) return DecodeAhead(object, out);
  if (worker_) {
    // Back on this thread: first what the worker still holds.
    worker_->WaitIdle();
    if (!CollectFromWorker(out)) return false;
  }
  const int sent = SendMediaObject(context_, packet_, object, object.keyFrame ? AV_PKT_FLAG_KEY : 0);
  if (sent == AVERROR(ENOMEM)) return false;
  // An object the decoder refused gets no entry, as no picture will claim it. The entry is made
  // before ReceivePictures because the object's own picture may come out in this very call.
  if (sent >= 0) {
    inFlight_.push_back({object.presentationTime, object.duration, object.keyFrame});
    if (inFlight_.size() > kMaxInFlight) inFlight_.pop_front();
  }
  return ReceivePictures(out);
}

bool VideoDecodePath::DecodeAhead(const asf::MediaObject& object, std::vector<DecodedSample>& out) {
  PacketPtr packet(av_packet_alloc());
  // av_new_packet also allocates the zeroed padding that libavcodec requires after the data.
  if (!packet || av_new_packet(packet.get(), static_cast<int>(object.data.size())) < 0) return false;
  std::memcpy(packet->data, object.data.data(), object.data.size());
  packet->pts = object.presentationTime;
  packet->dts = AV_NOPTS_VALUE;
  packet->duration = object.duration;
  packet->flags = object.keyFrame ? AV_PKT_FLAG_KEY : 0;
  submitted_.push_back({object.presentationTime, object.duration, object.keyFrame});
  worker_->Submit(std::move(packet));
  return CollectFromWorker(out);
}

bool VideoDecodePath::CollectFromWorker(std::vector<DecodedSample>& out) {
  for (DecodeWorker::Output& output : worker_->TakeOutputs()) {
    switch (output.kind) {
      case DecodeWorker::Output::Kind::kSent: {
        // The worker's answers have to come in the order of submission, with an object's kSent
        // ahead of its pictures: the front entry is taken unchecked, and AppendSample needs it in
        // inFlight_ by then.
        const SentObject object = submitted_.front();
        submitted_.pop_front();
        if (output.sendResult == AVERROR(ENOMEM)) return false;
        if (output.sendResult >= 0) {
          inFlight_.push_back(object);
          if (inFlight_.size() > kMaxInFlight) inFlight_.pop_front();
        }
        break;
      }
      case DecodeWorker::Output::Kind::kPicture:
        AppendSample(output.time, output.keyFrame, out).bytes = std::move(output.bytes);
        break;
      case DecodeWorker::Output::Kind::kOutOfMemory:
        return false;
    }
  }
  return true;
}

bool VideoDecodePath::Drain(std::vector<DecodedSample>& out) {
  if (worker_) {
    worker_->WaitIdle();
    if (!CollectFromWorker(out)) return false;
  }
  if (avcodec_send_packet(context_, nullptr) < 0) return true;
  const bool ok = ReceivePictures(out);
  // After the end the decoder takes no input until it is flushed.
  avcodec_flush_buffers(context_);
  // What is left belongs to objects that gave no picture; kept, it could be matched to a picture
  // decoded later.
  inFlight_.clear();
  return ok;
}

void VideoDecodePath::Reset() {
  if (worker_) {
    // Stopped and drained: what the worker decoded for the old position is dropped.
    worker_->WaitIdle();
    // The discarded answers include kSent ones, which would have emptied submitted_; hence the
    // clear that follows.
    worker_->TakeOutputs();
    submitted_.clear();
  }
  avcodec_flush_buffers(context_);
  inFlight_.clear();
}

bool VideoDecodePath::ReceivePictures(std::vector<DecodedSample>& out) {
  for (;;) {
    // One object may give no picture or several, so the loop runs until the decoder wants input.
    // DeliverPicture gives the frame away, so each round needs a new one.
    FramePtr picture(av_frame_alloc());
    if (!picture) return false;
    const int received = avcodec_receive_frame(context_, picture.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received == AVERROR(ENOMEM)) return false;
    if (received < 0) return true;  // a decoding error: the picture is lost, decoding goes on
    if (!DeliverPicture(std::move(picture), out)) return false;
  }
}

bool VideoDecodePath::DeliverPicture(FramePtr picture, std::vector<DecodedSample>& out) {
  const AVFrame& frame = *picture;
  const int64_t pts = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
  const bool keyFrame = frame.key_frame != 0;
  try {
    // The sample shares the scaler and owns the frame, so it can still be converted after the path
    // is destroyed.
    auto decoded = std::make_shared<DecodedPicture>(DecodedPicture{std::move(picture), scaler_});
    AppendSample(pts, keyFrame, out).picture = std::move(decoded);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

DecodedSample& VideoDecodePath::AppendSample(int64_t pts, bool keyFrame, std::vector<DecodedSample>& out) {
  // The reference returned holds only until `out` grows again, so callers fill the sample at once.
  DecodedSample& sample = out.emplace_back();
  // The picture takes the time, duration and key-frame flag of the object it was coded in.
  auto match = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const SentObject& o) { return o.time == pts; });
  // With objects of times 0, 400000 and 800000 in flight, a picture of time 400000 takes the
  // second, while one without a time takes the oldest, 0.
  if (match == inFlight_.end() && pts == AV_NOPTS_VALUE && !inFlight_.empty()) match = inFlight_.begin();
  if (match != inFlight_.end()) {
    sample.time = match->time;
    sample.duration = match->duration;
    sample.cleanPoint = match->keyFrame;
    inFlight_.erase(match);
  } else {
    sample.time = pts == AV_NOPTS_VALUE ? 0 : pts;
    sample.duration = lastDuration_;
    sample.cleanPoint = keyFrame;
  }
  // A zero duration is not remembered, so an unmatched picture gets the last positive one.
  if (sample.duration > 0) lastDuration_ = sample.duration;
  return sample;
}

}  // namespace wmf
