// What the writer makes of one profile stream: the kind of stream it is (encoded WMV or WMA,
// uncompressed pictures or PCM) with its picture or sound format, the input media types it
// takes, the encoder that serves it and its description for the file's header.
#pragma once

#include <memory>

#include "asf_mux_stream.h"
#include "wmf_raw_video_format.h"
#include "wmf_stream_encoder.h"
#include "wmf_writer_profile.h"

namespace wmf {

enum class WriterStreamKind { kWmv, kRawVideo, kWma, kPcm };

struct WriterStreamPlan {
  WriterStreamKind kind = WriterStreamKind::kPcm;
  int32_t width = 0, height = 0;
  int64_t frameDuration = 0;                     // 100-ns units
  uint32_t fourcc = 0;                           // kWmv
  RawVideoFormat stored = RawVideoFormat::kRgb24;  // kRawVideo
  asf::WaveFormat wave;                          // kWma (rate, channels, byte rate) and kPcm

  bool video() const { return kind == WriterStreamKind::kWmv || kind == WriterStreamKind::kRawVideo; }
};

// Checks a profile stream; NS_E_INVALID_OUTPUT_FORMAT for a type the writer cannot produce.
HRESULT PlanStream(const WriterStreamSpec& spec, WriterStreamPlan& plan);
// The input type an input starts with: bottom-up RGB24 for encoded video, the stream's own type
// for uncompressed pictures, 16-bit PCM at the stream's rate and channels for audio.
MediaTypeBlock DefaultInputType(const WriterStreamPlan& plan);
// The plan of a stream fed with `input`: pictures are stamped at the input's frame time
// (AvgTimePerFrame) where it gives one, so the encoder and the header follow it rather than the
// profile's rate.
WriterStreamPlan PlanForInput(const WriterStreamPlan& profilePlan, const MediaTypeBlock& input);
// S_OK when the input takes `type`; NS_E_INVALID_INPUT_FORMAT otherwise.
HRESULT AcceptInputType(const WriterStreamPlan& plan, const MediaTypeBlock& type);
// The encoder of a stream fed with `input` (accepted before); null when it cannot be opened.
std::unique_ptr<StreamEncoder> OpenStreamEncoder(const WriterStreamSpec& spec, const WriterStreamPlan& plan,
                                                 const MediaTypeBlock& input);
// The stream's entry in the file's header.
asf::MuxStreamInfo MuxInfoOf(const WriterStreamSpec& spec, const WriterStreamPlan& plan, const StreamEncoder& encoder);

}  // namespace wmf
