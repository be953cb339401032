#include "wmf_video_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include "wmf_decoder_context.h"

namespace wmf {
namespace {

constexpr size_t kMaxInFlight = 64;
constexpr int kScalerFlags = SWS_BICUBIC;  // the command-line tool's default, for equal pictures
// Bytes past a picture that the scaler's vector stores may write when it converts straight into
// the sample (24 measured; kept with room to spare).
constexpr size_t kStoreSlack = 128;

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
  if (!path) {
    avcodec_free_context(&context);
    return nullptr;
  }
  if (!path->frame_ || !path->packet_) return nullptr;
  return path;
}

VideoDecodePath::VideoDecodePath(AVCodecContext* context, const VideoSourceFormat& format,
                                 std::shared_ptr<BufferPool> pool)
    : context_(context), width_(format.width), height_(format.height), pool_(std::move(pool)) {
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
}

VideoDecodePath::~VideoDecodePath() {
  worker_.reset();  // the worker uses the decoder until it stops
  sws_freeContext(scaler_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&context_);
}

void VideoDecodePath::SetDecodeAhead(bool on) { decodeAhead_ = on; }

bool VideoDecodePath::Decode(const asf::MediaObject& object, std::vector<DecodedSample>& out) {
  if (!FitsInPacket(object)) return true;
  if (decodeAhead_ && !worker_)
    worker_ = DecodeWorker::Start(context_, [this](const AVFrame& frame, std::vector<uint8_t>& bytes) {
      return Convert(frame, bytes);
    });
  if (decodeAhead_ && worker_) return DecodeAhead(object, out);
  if (worker_) {
    // Back on this thread: first what the worker still holds.
    worker_->WaitIdle();
    if (!CollectFromWorker(out)) return false;
  }
  const int sent = SendMediaObject(context_, packet_, object, object.keyFrame ? AV_PKT_FLAG_KEY : 0);
  if (sent == AVERROR(ENOMEM)) return false;
  if (sent >= 0) {
    inFlight_.push_back({object.presentationTime, object.duration, object.keyFrame});
    if (inFlight_.size() > kMaxInFlight) inFlight_.pop_front();
  }
  return ReceivePictures(out);
}

bool VideoDecodePath::DecodeAhead(const asf::MediaObject& object, std::vector<DecodedSample>& out) {
  PacketPtr packet(av_packet_alloc());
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
        DeliverPicture(output.time, output.keyFrame, std::move(output.bytes), out);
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
  inFlight_.clear();
  return ok;
}

void VideoDecodePath::Reset() {
  if (worker_) {
    // Stopped and drained: what the worker decoded for the old position is dropped.
    worker_->WaitIdle();
    worker_->TakeOutputs();
    submitted_.clear();
  }
  avcodec_flush_buffers(context_);
  inFlight_.clear();
}

bool VideoDecodePath::ReceivePictures(std::vector<DecodedSample>& out) {
  for (;;) {
    const int received = avcodec_receive_frame(context_, frame_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received == AVERROR(ENOMEM)) return false;
    if (received < 0) return true;  // a decoding error: the picture is lost, decoding goes on
    const int64_t pts = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
    std::vector<uint8_t> bytes;
    const bool converted = Convert(*frame_, bytes);
    const bool keyFrame = frame_->key_frame != 0;
    av_frame_unref(frame_);
    if (!converted) return false;
    DeliverPicture(pts, keyFrame, std::move(bytes), out);
  }
}

void VideoDecodePath::DeliverPicture(int64_t pts, bool keyFrame, std::vector<uint8_t>&& bytes,
                                     std::vector<DecodedSample>& out) {
  DecodedSample sample;
  // The picture takes the time, duration and key-frame flag of the object it was coded in.
  auto match = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const SentObject& o) { return o.time == pts; });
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
  if (sample.duration > 0) lastDuration_ = sample.duration;
  sample.bytes = std::move(bytes);
  out.push_back(std::move(sample));
}

bool VideoDecodePath::PrepareScaler(const AVFrame& frame) {
  if (scaler_ && scalerWidth_ == frame.width && scalerHeight_ == frame.height && scalerFormat_ == frame.format &&
      scalerSpace_ == frame.colorspace && scalerRange_ == frame.color_range)
    return true;
  sws_freeContext(scaler_);
  scaler_ = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width_, height_,
                           AV_PIX_FMT_BGR24, kScalerFlags, nullptr, nullptr, nullptr);
  if (!scaler_) return false;
  // Like the command-line tool: the defaults (BT.601, limited range) unless the picture says more.
  if (frame.colorspace != AVCOL_SPC_UNSPECIFIED || frame.color_range != AVCOL_RANGE_UNSPECIFIED) {
    int *inverse = nullptr, *table = nullptr;
    int sourceFull = 0, targetFull = 0, brightness = 0, contrast = 0, saturation = 0;
    sws_getColorspaceDetails(scaler_, &inverse, &sourceFull, &table, &targetFull, &brightness, &contrast, &saturation);
    const int* coefficients = frame.colorspace != AVCOL_SPC_UNSPECIFIED ? sws_getCoefficients(frame.colorspace) : inverse;
    if (frame.color_range != AVCOL_RANGE_UNSPECIFIED) sourceFull = frame.color_range == AVCOL_RANGE_JPEG;
    sws_setColorspaceDetails(scaler_, coefficients, sourceFull, table, targetFull, brightness, contrast, saturation);
  }
  scalerWidth_ = frame.width;
  scalerHeight_ = frame.height;
  scalerFormat_ = frame.format;
  scalerSpace_ = frame.colorspace;
  scalerRange_ = frame.color_range;
  return true;
}

bool VideoDecodePath::Convert(const AVFrame& frame, std::vector<uint8_t>& picture) {
  const size_t rowBytes = static_cast<size_t>(width_) * 3;
  const size_t stride = Rgb24Stride(static_cast<uint32_t>(width_));
  const size_t pictureBytes = stride * static_cast<size_t>(height_);
  const bool direct = ConvertsInOnePass(frame);
  try {
    // In one pass the scaler's vector stores may run a little past the last row.
    picture = pool_ ? pool_->Take(pictureBytes + (direct ? kStoreSlack : 0))
                    : std::vector<uint8_t>(pictureBytes + (direct ? kStoreSlack : 0));
    if (!IsDecodablePictureSize(frame.width, frame.height) || !PrepareScaler(frame)) {
      picture.resize(pictureBytes);
      std::fill(picture.begin(), picture.end(), uint8_t{0});
      return true;  // a picture this path cannot convert is delivered black
    }
    if (!direct) {
      scratchStride_ = (rowBytes + 63) / 64 * 64;
      scratch_.resize(scratchStride_ * height_ + 64);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (direct) {
    // The source planes are handed over bottom row first, so the scaler writes the picture
    // bottom-up straight into the sample: one pass, no copy.
    const uint8_t* planes[4] = {};
    int strides[4] = {};
    for (int plane = 0; plane < 3; ++plane) {
      const int rows = plane == 0 ? frame.height : (frame.height + 1) / 2;
      planes[plane] = frame.data[plane] + static_cast<ptrdiff_t>(frame.linesize[plane]) * (rows - 1);
      strides[plane] = -frame.linesize[plane];
    }
    uint8_t* targets[4] = {picture.data(), nullptr, nullptr, nullptr};
    int targetStrides[4] = {static_cast<int>(stride), 0, 0, 0};
    sws_scale(scaler_, planes, strides, 0, frame.height, targets, targetStrides);
    picture.resize(pictureBytes);
    return true;
  }
  // Otherwise the scaler writes top-down into a scratch picture whose rows have room for its
  // vector stores; the rows are then laid out bottom-up with their padding zeroed.
  uint8_t* targets[4] = {scratch_.data(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(scratchStride_), 0, 0, 0};
  sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, targets, strides);
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = picture.data() + stride * static_cast<size_t>(height_ - 1 - y);
    std::memcpy(row, scratch_.data() + scratchStride_ * y, rowBytes);
    std::memset(row + rowBytes, 0, stride - rowBytes);
  }
  return true;
}

bool VideoDecodePath::ConvertsInOnePass(const AVFrame& frame) const {
  // Planar 4:2:0 at the delivered size, rows of whole 8-pixel groups (no row padding) and an
  // even height: for these the flipped source gives exactly the picture converted top-down.
  return frame.format == AV_PIX_FMT_YUV420P && frame.width == width_ && frame.height == height_ && width_ % 8 == 0 &&
         height_ % 2 == 0;
}

}  // namespace wmf
