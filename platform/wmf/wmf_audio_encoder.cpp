/*
 * Passes PCM through a reformatter into whole codec frames and hands out the coded packets as
 * timed objects. Write encodes only the full frames available so far; Finish drains the
 * reformatter, fills the tail with silence and flushes the codec, so it comes last. Timestamps
 * count samples from zero, and the time of the first Write is added to them.
 */
#include "wmf_audio_encoder.h"

#include <algorithm>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "wmf_codec_map.h"
#include "wmf_encoder_session.h"

namespace wmf {
namespace {

constexpr uint16_t kWmaV2Tag = 0x0161;

// Truncates: 2048 samples at 44100 Hz give 464399 ticks.
int64_t TicksOf(int64_t samples, int rate) { return samples * 10'000'000 / rate; }

}  // namespace

std::unique_ptr<WmaEncoder> WmaEncoder::Open(const asf::WaveFormat& input, uint32_t rate, uint16_t channels,
                                             uint32_t bitrate) {
  QuietenLibavLogging();
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  if (!codec || channels < 1 || channels > 2 || bitrate == 0) return nullptr;
  std::unique_ptr<WmaEncoder> e(new (std::nothrow) WmaEncoder(codec));
  if (!e || !e->session_.ok()) return nullptr;
  AVCodecContext& c = *e->session_.context;
  c.sample_rate = static_cast<int>(rate);
  av_channel_layout_default(&c.ch_layout, channels);
  c.sample_fmt = AV_SAMPLE_FMT_FLTP;
  c.bit_rate = bitrate;
  // One unit per sample, so that frame timestamps are plain sample counts and TicksOf can convert
  // the packets' times with the sample rate alone.
  c.time_base = AVRational{1, static_cast<int>(rate)};
  c.thread_count = 1;
  // The frame size is known only once the codec is open. EncodeFrames advances by it, so with zero
  // its loop would never end.
  if (avcodec_open2(&c, codec, nullptr) < 0 || c.frame_size <= 0) return nullptr;
  e->reformatter_ = PcmReformatter::Open(input, rate, channels, AV_SAMPLE_FMT_FLTP);
  if (!e->reformatter_) return nullptr;
  return e;
}

HRESULT WmaEncoder::Receive(std::vector<EncodedObject>& out) {
  const int rate = session_.context->sample_rate;
  return session_.Receive(
      [&](const AVPacket& packet, EncodedObject& object) {
        const int64_t pts = packet.pts == AV_NOPTS_VALUE ? 0 : packet.pts;
        object.time = startTime_ + TicksOf(pts, rate);
        object.duration = TicksOf(packet.duration, rate);
        object.keyFrame = true;
      },
      out);
}

HRESULT WmaEncoder::EncodeFrames(bool last, std::vector<EncodedObject>& out) {
  AVCodecContext* context = session_.context;
  AVFrame* frame = session_.frame;
  const int frameSize = context->frame_size;
  // The codec gives sound out its initial padding later than it takes it in: at the end, silence
  // follows the last samples until they have all come out.
  const auto tailOwed = [&] { return framesSent_ < samplesTaken_ + std::max(context->initial_padding, 0); };
  // With a frame size and padding of 2048 and 3000 samples left at the end, three frames go out:
  // 2048 samples, 952 samples plus silence, then silence alone, because 4096 sent is still less
  // than 3000 + 2048.
  while (reformatter_->available() >= frameSize || (last && (reformatter_->available() > 0 || tailOwed()))) {
    // Set anew each time because av_frame_unref clears the frame. It also gets a new buffer, as
    // the encoder may still hold a reference to the last one.
    frame->format = context->sample_fmt;
    frame->sample_rate = context->sample_rate;
    frame->nb_samples = frameSize;
    if (av_channel_layout_copy(&frame->ch_layout, &context->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
      return E_OUTOFMEMORY;
    const int taken = reformatter_->available() > 0 ? reformatter_->Pop(frame->extended_data, frameSize) : 0;
    if (taken < 0) return E_FAIL;
    // Silence is not counted here; otherwise the amount owed at the end would grow with each
    // padded frame.
    samplesTaken_ += taken;
    // The last frame is filled up with silence: the encoder takes whole frames only.
    if (taken < frameSize)
      av_samples_set_silence(frame->extended_data, taken, frameSize - taken, frame->ch_layout.nb_channels,
                             context->sample_fmt);
    frame->pts = framesSent_;
    framesSent_ += frameSize;
    const int sent = avcodec_send_frame(context, frame);
    av_frame_unref(frame);
    if (sent < 0) return EncoderSession::ResultOf(sent);
    // Packets are fetched after every frame, so the encoder's output does not fill up and make it
    // refuse the next one.
    if (HRESULT hr = Receive(out); FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT WmaEncoder::Write(std::span<const uint8_t> sample, int64_t time, std::vector<EncodedObject>& out) {
  // Only the first call's time is used. Later input is placed by its sample count, as one
  // continuous run.
  if (!started_) startTime_ = time;
  started_ = true;
  if (!reformatter_->Push(sample)) return E_OUTOFMEMORY;
  return EncodeFrames(false, out);
}

HRESULT WmaEncoder::Finish(std::vector<EncodedObject>& out) {
  if (!reformatter_->Drain()) return E_OUTOFMEMORY;
  if (HRESULT hr = EncodeFrames(true, out); FAILED(hr)) return hr;
  // The null frame tells the encoder that input is over, so that Receive gets the packets it still
  // holds.
  if (avcodec_send_frame(session_.context, nullptr) < 0) return S_OK;
  return Receive(out);
}

// The values are read from the opened context, not from the request, so they state what the
// encoder settled on, including the codec data a decoder needs.
void WmaEncoder::DescribeFormat(asf::MuxStreamInfo& stream) const {
  asf::WaveFormat& w = stream.audio.emplace();
  w.formatTag = kWmaV2Tag;
  w.channels = static_cast<uint16_t>(session_.context->ch_layout.nb_channels);
  w.samplesPerSec = static_cast<uint32_t>(session_.context->sample_rate);
  w.avgBytesPerSec = static_cast<uint32_t>(session_.context->bit_rate / 8);
  w.blockAlign = static_cast<uint16_t>(session_.context->block_align);
  w.bitsPerSample = 16;
  w.extra.assign(session_.context->extradata, session_.context->extradata + session_.context->extradata_size);
}

}  // namespace wmf
