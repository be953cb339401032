#include "wmf_video_encoder.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/rational.h>
}

#include "wmf_codec_map.h"
#include "wmf_encoder_session.h"
#include "wmf_picture_convert.h"
#include "wmf_raw_video_encoder.h"

namespace wmf {
namespace {

constexpr uint32_t kWmv1 = 0x31564D57;
constexpr uint32_t kWmv2 = 0x32564D57;

}  // namespace

std::unique_ptr<WmvEncoder> WmvEncoder::Open(const VideoEncoderSettings& settings, RawVideoFormat input) {
  QuietenLibavLogging();
  if (settings.fourcc != kWmv1 && settings.fourcc != kWmv2) return nullptr;
  if (input != RawVideoFormat::kRgb24 && !IsPlanar420(input)) return nullptr;
  if (settings.width < 16 || settings.height < 16 || settings.width > 4096 || settings.height > 4096 ||
      settings.frameDuration <= 0)
    return nullptr;
  const AVCodec* codec = avcodec_find_encoder(settings.fourcc == kWmv1 ? AV_CODEC_ID_WMV1 : AV_CODEC_ID_WMV2);
  if (!codec) return nullptr;
  std::unique_ptr<WmvEncoder> e(new (std::nothrow) WmvEncoder(codec));
  if (!e || !e->session_.ok()) return nullptr;
  e->settings_ = settings;
  e->input_ = input;
  AVCodecContext& c = *e->session_.context;
  // The codecs take even sizes only. An odd picture is coded one column or row larger, the edge
  // repeated: that covers the same macroblocks, and decoders crop to the stored (odd) size.
  c.width = settings.width + (settings.width & 1);
  c.height = settings.height + (settings.height & 1);
  c.pix_fmt = AV_PIX_FMT_YUV420P;
  c.time_base = av_d2q(static_cast<double>(settings.frameDuration) / 1e7, 65535);
  c.framerate = av_inv_q(c.time_base);
  c.thread_count = 1;
  c.max_b_frames = 0;
  const int64_t spacing = settings.keyFrameSpacing > 0 ? settings.keyFrameSpacing : kDefaultKeyFrameSpacing;
  c.gop_size = static_cast<int>(std::clamp<int64_t>(spacing / settings.frameDuration, 1, 10000));
  if (settings.vbr) {
    c.flags |= AV_CODEC_FLAG_QSCALE;
    const int qscale = 31 - static_cast<int>(std::min<uint32_t>(settings.vbrQuality, 100)) * 29 / 100;
    c.global_quality = FF_QP2LAMBDA * qscale;
  } else {
    // The rate control keeps to the bitrate within a tenth of a second's bits (libavcodec's
    // default tolerance is a flat 4 Mbit, which lets short files overshoot by half); the
    // buffer window bounds the peaks.
    c.bit_rate = settings.bitrate ? settings.bitrate : 1'000'000;
    c.bit_rate_tolerance = static_cast<int>(std::min<int64_t>(c.bit_rate / 10, INT32_MAX));
    if (settings.bufferWindowMs) {
      c.rc_buffer_size = static_cast<int>(std::min<int64_t>(c.bit_rate * settings.bufferWindowMs / 1000, INT32_MAX));
      c.rc_max_rate = c.bit_rate * 2;
    }
  }
  if (avcodec_open2(&c, codec, nullptr) < 0) return nullptr;
  return e;
}

HRESULT WmvEncoder::Receive(std::vector<EncodedObject>& out) {
  return session_.Receive(
      [&](const AVPacket& packet, EncodedObject& object) {
        // Without B-frames every picture gives one packet, in order.
        object.time = times_.empty() ? 0 : times_.front();
        if (!times_.empty()) times_.pop_front();
        object.duration = settings_.frameDuration;
        object.keyFrame = (packet.flags & AV_PKT_FLAG_KEY) != 0;
      },
      out);
}

HRESULT WmvEncoder::Write(std::span<const uint8_t> sample, int64_t time, std::vector<EncodedObject>& out) {
  const size_t stride = InputRowStride(input_, settings_.width, settings_.height, sample.size());
  if (!stride) return E_INVALIDARG;
  // One frame is kept: it is written again once the encoder has let go of it (else
  // av_frame_make_writable gives it new storage).
  AVFrame* frame = session_.frame;
  if (!frame->buf[0]) {
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = session_.context->width;
    frame->height = session_.context->height;
    if (av_frame_get_buffer(frame, 0) < 0) return E_OUTOFMEMORY;
  }
  if (av_frame_make_writable(frame) < 0) return E_OUTOFMEMORY;
  PicturePlanes target;
  for (int p = 0; p < 3; ++p) {
    target.data[p] = frame->data[p];
    target.stride[p] = frame->linesize[p];
  }
  const PicturePlanes source =
      PlanesOf(input_, settings_.width, settings_.height, const_cast<uint8_t*>(sample.data()), stride);
  if (!ConvertPicture(input_, source, RawVideoFormat::kI420, target, settings_.width, settings_.height, scratch_))
    return E_FAIL;
  RepeatEdges();
  // The encoder counts in frame durations; its times only have to increase.
  const int64_t pts = std::max(lastPts_ + 1, (time + settings_.frameDuration / 2) / settings_.frameDuration);
  lastPts_ = pts;
  frame->pts = pts;
  // A fixed quantiser is taken from each picture.
  if (settings_.vbr) frame->quality = session_.context->global_quality;
  const int64_t spacing = settings_.keyFrameSpacing > 0 ? settings_.keyFrameSpacing : kDefaultKeyFrameSpacing;
  const bool keyDue = lastKeyTime_ == INT64_MIN || time - lastKeyTime_ >= spacing;
  frame->pict_type = keyDue ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  if (keyDue) lastKeyTime_ = time;
  times_.push_back(time);
  const int sent = avcodec_send_frame(session_.context, frame);
  if (sent < 0) {
    times_.pop_back();
    return EncoderSession::ResultOf(sent);
  }
  return Receive(out);
}

void WmvEncoder::RepeatEdges() {
  const int w = settings_.width, h = settings_.height;
  uint8_t* luma = session_.frame->data[0];
  const int stride = session_.frame->linesize[0];
  if (w < session_.context->width)
    for (int y = 0; y < h; ++y) luma[static_cast<ptrdiff_t>(stride) * y + w] = luma[static_cast<ptrdiff_t>(stride) * y + w - 1];
  if (h < session_.context->height)
    std::memcpy(luma + static_cast<ptrdiff_t>(stride) * h, luma + static_cast<ptrdiff_t>(stride) * (h - 1),
                static_cast<size_t>(session_.context->width));
}

HRESULT WmvEncoder::Finish(std::vector<EncodedObject>& out) {
  if (avcodec_send_frame(session_.context, nullptr) < 0) return S_OK;
  return Receive(out);
}

void WmvEncoder::DescribeFormat(asf::MuxStreamInfo& stream) const {
  asf::BitmapInfoHeader& b = stream.video.emplace();
  b.size = 40;
  b.width = settings_.width;
  b.height = settings_.height;
  b.planes = 1;
  b.bitCount = 24;
  b.compression = settings_.fourcc;
  b.imageSize = static_cast<uint32_t>(settings_.width * settings_.height * 3);
  b.extra.assign(session_.context->extradata, session_.context->extradata + session_.context->extradata_size);
}

}  // namespace wmf
