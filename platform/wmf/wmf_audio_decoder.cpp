/*
 * Turns each media object's compressed audio into at most one block of PCM. Decode sends the
 * object to libavcodec, ReceiveBlock pulls frames until the decoder wants more input, and
 * AppendFrame converts each through a resampler that PrepareResampler rebuilds when the frames'
 * format changes. Block times are a base time plus the sample frames delivered since, and this
 * state carries over from call to call. A jump in the stream therefore needs Reset before the next
 * Decode.
 */
#include "wmf_audio_decoder.h"

#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "wmf_decoder_context.h"

namespace wmf {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

// The product is formed in 128 bits because frames times ten million can pass 64 bits. The
// division truncates: 1024 frames at 44100 Hz give 232199 ticks. The rate must not be zero, which
// Open ensures through IsDecodableAudioFormat.
int64_t FramesToTicks(uint64_t frames, uint32_t rate) {
  return static_cast<int64_t>(static_cast<unsigned __int128>(frames) * kTicksPerSecond / rate);
}

}  // namespace

bool IsDecodableAudioFormat(uint32_t samplesPerSec, uint16_t channels) {
  return samplesPerSec >= 1 && samplesPerSec <= 384'000 && channels >= 1 && channels <= 32;
}

std::unique_ptr<AudioDecodePath> AudioDecodePath::Open(AVCodecID codec, const asf::WaveFormat& format) {
  if (!IsDecodableAudioFormat(format.samplesPerSec, format.channels)) return nullptr;
  AVCodecContext* context = OpenDecoderContext(codec, format.extra, [&](AVCodecContext& c) {
    c.sample_rate = static_cast<int>(format.samplesPerSec);
    // Only the channel count is passed on, without speaker positions. PrepareResampler puts in the
    // default layout for frames that come out with the order still unspecified.
    c.ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
    c.ch_layout.nb_channels = format.channels;
    c.block_align = format.blockAlign;
    c.bit_rate = static_cast<int64_t>(format.avgBytesPerSec) * 8;
    c.bits_per_coded_sample = format.bitsPerSample;
  });
  if (!context) return nullptr;
  std::unique_ptr<AudioDecodePath> path(new (std::nothrow) AudioDecodePath(context, format.samplesPerSec, format.channels));
  if (!path) {
    // The path would have owned the context; with no path made, it has to be freed by hand. Past
    // this point the destructor frees everything, also when only one of the frame and the packet
    // was allocated.
    avcodec_free_context(&context);
    return nullptr;
  }
  if (!path->frame_ || !path->packet_) return nullptr;
  return path;
}

AudioDecodePath::AudioDecodePath(AVCodecContext* context, uint32_t rate, uint16_t channels)
    : context_(context), rate_(rate), channels_(channels) {
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
}

AudioDecodePath::~AudioDecodePath() {
  swr_free(&resampler_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&context_);
}

bool AudioDecodePath::Decode(const asf::MediaObject& object, std::vector<DecodedSample>& out) {
  if (!FitsInPacket(object)) return true;
  // Send errors other than lack of memory are let pass: ReceiveBlock then collects whatever the
  // decoder has, perhaps nothing, and the stream goes on with the next object.
  const int sent = SendMediaObject(context_, packet_, object, AV_PKT_FLAG_KEY);
  if (sent == AVERROR(ENOMEM)) return false;
  return ReceiveBlock(object.presentationTime, out);
}

bool AudioDecodePath::Drain(std::vector<DecodedSample>& out) {
  bool ok = true;
  // The null packet puts the decoder into draining mode, in which it takes no more input. The
  // flush afterwards ends that mode, so objects can be decoded again.
  if (avcodec_send_packet(context_, nullptr) >= 0) ok = ReceiveBlock(AV_NOPTS_VALUE, out);
  avcodec_flush_buffers(context_);
  return ok;
}

void AudioDecodePath::Reset() {
  avcodec_flush_buffers(context_);
  if (resampler_) swr_init(resampler_);  // drops what the resampler holds
  // The base time and frame count may stay stale: with this flag clear, the next block's first
  // frame sets both.
  haveNextTime_ = false;
}

bool AudioDecodePath::ReceiveBlock(int64_t objectTime, std::vector<DecodedSample>& out) {
  DecodedSample block;
  block.cleanPoint = true;
  bool timed = false;
  for (;;) {
    const int received = avcodec_receive_frame(context_, frame_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    if (received == AVERROR(ENOMEM)) return false;
    if (received < 0) break;  // a decoding error: this object's audio is lost
    // Only the first frame sets the block's time. The decoder's timestamp comes first; without one
    // the block continues from the frames already delivered, and only when no base exists yet does
    // the object's time, or else 0, become the base. At 44100 Hz, base 0 and 44100 frames
    // delivered put an untimed block at 10,000,000.
    if (!timed) {
      int64_t pts = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
      if (pts == AV_NOPTS_VALUE && !haveNextTime_) pts = objectTime == AV_NOPTS_VALUE ? 0 : objectTime;
      if (pts != AV_NOPTS_VALUE) {
        blockBase_ = pts;
        framesSinceBase_ = 0;
        haveNextTime_ = true;
      }
      block.time = blockBase_ + FramesToTicks(framesSinceBase_, rate_);
      timed = true;
    }
    const bool appended = AppendFrame(*frame_, block.bytes);
    // Released before the result is looked at, so that the failing return leaves no frame data
    // held either.
    av_frame_unref(frame_);
    if (!appended) return false;
  }
  // Two bytes per sample and channel: 4096 bytes of stereo are 1024 frames. PCM gathered before
  // the loop ended is delivered even if it ended on a decoding error.
  const uint64_t frames = block.bytes.size() / (2u * channels_);
  if (frames == 0) return true;
  block.duration = FramesToTicks(frames, rate_);
  // Counting frames instead of adding up truncated durations keeps rounding errors from piling up
  // in later block times.
  framesSinceBase_ += frames;
  try {
    out.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool AudioDecodePath::PrepareResampler(const AVFrame& frame) {
  // The union holds a mask for the native order, while a custom order keeps a pointer there, so
  // other orders are recorded as 0.
  const uint64_t mask = frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame.ch_layout.u.mask : 0;
  if (resampler_ && resamplerFormat_ == frame.format && resamplerRate_ == frame.sample_rate &&
      resamplerChannels_ == frame.ch_layout.nb_channels && resamplerMask_ == mask)
    return true;
  // This also nulls the pointer, so after a failure below the next frame tries again instead of
  // matching the old settings.
  swr_free(&resampler_);
  if (frame.sample_rate <= 0 || frame.ch_layout.nb_channels <= 0) return false;
  // With the stream's channel count the channels pass unchanged, only their sample format is
  // converted (as the command-line tool does); another count is mixed to the stream's.
  AVChannelLayout in{}, target{};
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&in, frame.ch_layout.nb_channels);
  else if (av_channel_layout_copy(&in, &frame.ch_layout) < 0)
    return false;
  if (in.nb_channels == channels_) {
    if (av_channel_layout_copy(&target, &in) < 0) return false;
  } else {
    av_channel_layout_default(&target, channels_);
  }
  const int made = swr_alloc_set_opts2(&resampler_, &target, AV_SAMPLE_FMT_S16, static_cast<int>(rate_), &in,
                                       static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&target);
  if (made < 0 || swr_init(resampler_) < 0) {
    swr_free(&resampler_);
    return false;
  }
  resamplerFormat_ = frame.format;
  resamplerRate_ = frame.sample_rate;
  resamplerChannels_ = frame.ch_layout.nb_channels;
  resamplerMask_ = mask;
  return true;
}

bool AudioDecodePath::AppendFrame(const AVFrame& frame, std::vector<uint8_t>& pcm) {
  if (frame.nb_samples <= 0) return true;
  if (!PrepareResampler(frame)) return true;  // audio this path cannot convert is left out
  // An upper bound that includes samples the resampler still holds. The vector grows by that much,
  // is written in place and is then cut to what came out: for stereo, a bound of 1040 frames adds
  // 4160 bytes, and 1024 converted frames leave 4096 of them.
  const int capacity = swr_get_out_samples(resampler_, frame.nb_samples);
  if (capacity <= 0) return true;
  const size_t frameBytes = 2u * channels_;
  const size_t start = pcm.size();
  try {
    pcm.resize(start + static_cast<size_t>(capacity) * frameBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* target = pcm.data() + start;
  const int converted = swr_convert(resampler_, &target, capacity, const_cast<const uint8_t**>(frame.extended_data),
                                    frame.nb_samples);
  // A failed conversion counts as zero frames, which restores the vector to its earlier length.
  pcm.resize(start + static_cast<size_t>(converted > 0 ? converted : 0) * frameBytes);
  return true;
}

}  // namespace wmf
