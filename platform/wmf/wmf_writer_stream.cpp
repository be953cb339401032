/*
 * Turns one profile stream into what is needed to encode it and describe it in the file's header.
 * PlanStream sorts the stored type into one of four kinds and checks its limits; the other
 * functions work from that plan. PlanForInput may change the plan's frame time, so
 * OpenStreamEncoder and MuxInfoOf have to be given the same adjusted plan for the encoder and the
 * header to agree. No state is kept between calls; a refusal is an HRESULT, or null from
 * OpenStreamEncoder.
 */
#include "wmf_writer_stream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "wmf_audio_encoder.h"
#include "wmf_pcm_encoder.h"
#include "wmf_raw_video_encoder.h"
#include "wmf_video_encoder.h"
#include "wmf_results.h"
#include "wmf_writer_results.h"

namespace wmf {
namespace {

constexpr uint32_t kWmv1 = 0x31564D57;
constexpr uint32_t kWmv2 = 0x32564D57;

// Carries over the six fixed fields only; cbSize and any codec bytes that follow the structure are
// left behind.
asf::WaveFormat WaveOf(const WAVEFORMATEX& w) {
  asf::WaveFormat f;
  f.formatTag = w.wFormatTag;
  f.channels = w.nChannels;
  f.samplesPerSec = w.nSamplesPerSec;
  f.avgBytesPerSec = w.nAvgBytesPerSec;
  f.blockAlign = w.nBlockAlign;
  f.bitsPerSample = w.wBitsPerSample;
  return f;
}

// The picture format of an input type: one of the nine, its picture header matching the
// subtype, of the stream's size; RGB bottom-up.
std::optional<RawVideoFormat> InputPictureFormat(const WriterStreamPlan& plan, const MediaTypeBlock& type) {
  const auto* info = FormatAs<VIDEOINFOHEADER>(type);
  if (type.majortype() != WMMEDIATYPE_Video || type.formattype() != WMFORMAT_VideoInfo || !info) return std::nullopt;
  const std::optional<RawVideoFormat> format = RawVideoFormatOfSubtype(type.subtype());
  if (!format) return std::nullopt;
  const BITMAPINFOHEADER& b = info->bmiHeader;
  const RawVideoFormatInfo& expected = InfoOf(*format);
  if (b.biCompression != expected.compression || b.biBitCount != expected.bitCount) return std::nullopt;
  // Widened to 64 bits before negating, because the most negative LONG has no positive counterpart
  // in 32 bits.
  const int64_t height = b.biHeight < 0 ? -static_cast<int64_t>(b.biHeight) : b.biHeight;
  // Height is compared by magnitude, so for a 320x240 plan a YUV type may say 240 or -240, while
  // an RGB type with -240 (top-down) is refused.
  if (b.biWidth != plan.width || height != plan.height || (IsRgb(*format) && b.biHeight < 0)) return std::nullopt;
  return format;
}

// Accepts uncompressed PCM that IsWritablePcm allows. The rate and channels are not compared with
// the stream's plan here; the audio encoders' Open receives both sides.
std::optional<asf::WaveFormat> InputWave(const MediaTypeBlock& type) {
  const auto* wave = FormatAs<WAVEFORMATEX>(type);
  if (type.majortype() != WMMEDIATYPE_Audio || type.subtype() != WMMEDIASUBTYPE_PCM ||
      type.formattype() != WMFORMAT_WaveFormatEx || !wave || wave->wFormatTag != WAVE_FORMAT_PCM ||
      !IsWritablePcm(wave->nSamplesPerSec, wave->nChannels, wave->wBitsPerSample))
    return std::nullopt;
  return WaveOf(*wave);
}

MediaTypeBlock PictureType(RawVideoFormat format, int32_t width, int32_t height, int64_t frameDuration) {
  const RawVideoFormatInfo& f = InfoOf(format);
  const DWORD size = static_cast<DWORD>(LayoutOf(format, width, height).size);
  VIDEOINFOHEADER info{};
  info.rcSource = info.rcTarget = RECT{0, 0, width, height};
  // Bits per second from picture size and 100-ns frame time: 230400 bytes every 400000 units is
  // 230400 * 8 * 1e7 / 400000 = 46080000. Working in double and capping at UINT32_MAX keeps large
  // pictures at short frame times within the DWORD.
  info.dwBitRate = frameDuration > 0 ? static_cast<DWORD>(std::min<double>(size * 8.0 * 1e7 / frameDuration, UINT32_MAX)) : 0;
  info.AvgTimePerFrame = frameDuration;
  info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, f.bitCount, f.compression, size, 0, 0, 0, 0};
  WM_MEDIA_TYPE header{};
  header.majortype = WMMEDIATYPE_Video;
  header.subtype = f.subtype;
  header.bFixedSizeSamples = TRUE;
  header.lSampleSize = size;
  header.formattype = WMFORMAT_VideoInfo;
  return MediaTypeBlock(header, &info, sizeof info);
}

MediaTypeBlock PcmInputType(uint32_t rate, uint16_t channels, uint16_t bits) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = channels;
  wave.nSamplesPerSec = rate;
  wave.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  // Uses the block size set just above, so the order matters: 44100 Hz, stereo, 16 bits gives 4
  // bytes a block and 176400 bytes a second.
  wave.nAvgBytesPerSec = rate * wave.nBlockAlign;
  wave.wBitsPerSample = bits;
  WM_MEDIA_TYPE header{};
  header.majortype = WMMEDIATYPE_Audio;
  header.subtype = WMMEDIASUBTYPE_PCM;
  header.bFixedSizeSamples = TRUE;
  header.lSampleSize = wave.nBlockAlign;
  header.formattype = WMFORMAT_WaveFormatEx;
  return MediaTypeBlock(header, &wave, sizeof wave);
}

// Widens each char to one UTF-16 unit, which is right for ASCII text only; its caller here passes
// digits and fixed English words.
std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Integer division drops fractions: 16000 bytes a second at 44100 Hz with two channels reads "128
// kbps, 44 kHz, stereo".
std::u16string AudioDescription(const asf::WaveFormat& w) {
  return Utf16(std::to_string(w.avgBytesPerSec * 8 / 1000) + " kbps, " + std::to_string(w.samplesPerSec / 1000) +
               " kHz, " + (w.channels == 1 ? "mono" : "stereo"));
}

}  // namespace

// Clears `plan` first and fills it while checking, so after a failure it may hold part of a
// refused stream and is not to be used. The major type must agree in the spec and in its media
// type.
HRESULT PlanStream(const WriterStreamSpec& spec, WriterStreamPlan& plan) {
  const MediaTypeBlock& type = spec.mediaType;
  plan = WriterStreamPlan{};
  if (spec.majorType == WMMEDIATYPE_Video && type.majortype() == WMMEDIATYPE_Video) {
    const auto* info = FormatAs<VIDEOINFOHEADER>(type);
    if (type.formattype() != WMFORMAT_VideoInfo || !info) return NS_E_INVALID_OUTPUT_FORMAT;
    const BITMAPINFOHEADER& b = info->bmiHeader;
    plan.width = b.biWidth;
    plan.height = b.biHeight < 0 ? -b.biHeight : b.biHeight;
    plan.frameDuration = info->AvgTimePerFrame;
    // The outer limits for any video. A positive frame duration is needed later too, since
    // MuxInfoOf divides by it.
    if (plan.width <= 0 || plan.height <= 0 || plan.width > 8192 || plan.height > 8192 || plan.frameDuration <= 0)
      return NS_E_INVALID_OUTPUT_FORMAT;
    if (const std::optional<RawVideoFormat> raw = RawVideoFormatOfSubtype(type.subtype())) {
      plan.kind = WriterStreamKind::kRawVideo;
      plan.stored = *raw;
      // A layout size of 0 marks a picture size the format cannot hold.
      return LayoutOf(*raw, plan.width, plan.height).size ? S_OK : NS_E_INVALID_OUTPUT_FORMAT;
    }
    if (type.subtype() == WMMEDIASUBTYPE_WMV1 || type.subtype() == WMMEDIASUBTYPE_WMV2) {
      plan.kind = WriterStreamKind::kWmv;
      plan.fourcc = type.subtype() == WMMEDIASUBTYPE_WMV1 ? kWmv1 : kWmv2;
      // Encoded video has tighter bounds than the 8192 above: 16 to 4096 each way, so 4100x2000
      // can be stored uncompressed but not as WMV.
      return plan.width >= 16 && plan.height >= 16 && plan.width <= 4096 && plan.height <= 4096
                 ? S_OK
                 : NS_E_INVALID_OUTPUT_FORMAT;
    }
    return NS_E_INVALID_OUTPUT_FORMAT;
  }
  if (spec.majorType == WMMEDIATYPE_Audio && type.majortype() == WMMEDIATYPE_Audio) {
    const auto* wave = FormatAs<WAVEFORMATEX>(type);
    if (type.formattype() != WMFORMAT_WaveFormatEx || !wave) return NS_E_INVALID_OUTPUT_FORMAT;
    plan.wave = WaveOf(*wave);
    if (type.subtype() == WMMEDIASUBTYPE_PCM && wave->wFormatTag == WAVE_FORMAT_PCM &&
        IsWritablePcm(wave->nSamplesPerSec, wave->nChannels, wave->wBitsPerSample)) {
      plan.kind = WriterStreamKind::kPcm;
      return S_OK;
    }
    // The rate and channels are tested as 16-bit PCM, the form DefaultInputType offers for this
    // kind, whatever bit depth the stored type states.
    if (type.subtype() == WMMEDIASUBTYPE_WMAudioV8 && wave->wFormatTag == 0x0161 && wave->nChannels >= 1 &&
        wave->nChannels <= 2 && IsWritablePcm(wave->nSamplesPerSec, wave->nChannels, 16)) {
      plan.kind = WriterStreamKind::kWma;
      // The profile's bitrate wins over the media type's byte rate: 128000 becomes 16000 bytes a
      // second, and 0 keeps the type's own value. A bitrate from 1 to 7 divides to 0 and is
      // refused on the next line.
      if (spec.bitrate) plan.wave.avgBytesPerSec = spec.bitrate / 8;
      return plan.wave.avgBytesPerSec ? S_OK : NS_E_INVALID_OUTPUT_FORMAT;
    }
  }
  return NS_E_INVALID_OUTPUT_FORMAT;
}

MediaTypeBlock DefaultInputType(const WriterStreamPlan& plan) {
  switch (plan.kind) {
    case WriterStreamKind::kWmv: return PictureType(RawVideoFormat::kRgb24, plan.width, plan.height, plan.frameDuration);
    case WriterStreamKind::kRawVideo: return PictureType(plan.stored, plan.width, plan.height, plan.frameDuration);
    case WriterStreamKind::kWma: return PcmInputType(plan.wave.samplesPerSec, plan.wave.channels, 16);
    case WriterStreamKind::kPcm: return PcmInputType(plan.wave.samplesPerSec, plan.wave.channels, plan.wave.bitsPerSample);
  }
  return MediaTypeBlock();
}

WriterStreamPlan PlanForInput(const WriterStreamPlan& profilePlan, const MediaTypeBlock& input) {
  WriterStreamPlan plan = profilePlan;
  // Stays null for audio, so a sound format is never read as a picture header and an audio plan
  // comes back unchanged.
  const auto* info = plan.video() ? FormatAs<VIDEOINFOHEADER>(input) : nullptr;
  // Up to ten seconds a picture; beyond that (or none given) the profile's rate stands.
  if (info && info->AvgTimePerFrame > 0 && info->AvgTimePerFrame <= 100'000'000) plan.frameDuration = info->AvgTimePerFrame;
  return plan;
}

HRESULT AcceptInputType(const WriterStreamPlan& plan, const MediaTypeBlock& type) {
  if (plan.video()) {
    const std::optional<RawVideoFormat> format = InputPictureFormat(plan, type);
    if (!format) return NS_E_INVALID_INPUT_FORMAT;
    // The WMV path takes RGB24 or planar 4:2:0 pictures only. An uncompressed stream takes every
    // format InputPictureFormat recognises, even one that differs from `plan.stored`.
    if (plan.kind == WriterStreamKind::kWmv && *format != RawVideoFormat::kRgb24 && !IsPlanar420(*format))
      return NS_E_INVALID_INPUT_FORMAT;
    return S_OK;
  }
  return InputWave(type) ? S_OK : NS_E_INVALID_INPUT_FORMAT;
}

std::unique_ptr<StreamEncoder> OpenStreamEncoder(const WriterStreamSpec& spec, const WriterStreamPlan& plan,
                                                 const MediaTypeBlock& input) {
  if (plan.video()) {
    // Works the format out again from `input` rather than relying on an earlier AcceptInputType,
    // so an unsuitable type gives null.
    const std::optional<RawVideoFormat> format = InputPictureFormat(plan, input);
    if (!format) return nullptr;
    if (plan.kind == WriterStreamKind::kRawVideo)
      return std::make_unique<RawVideoEncoder>(*format, plan.stored, plan.width, plan.height, plan.frameDuration);
    VideoEncoderSettings settings;
    settings.fourcc = plan.fourcc;
    settings.width = plan.width;
    settings.height = plan.height;
    settings.frameDuration = plan.frameDuration;
    settings.bitrate = spec.bitrate;
    settings.bufferWindowMs = spec.bufferWindowMs;
    // Capped before the cast, as a QWORD above INT64_MAX would otherwise turn negative.
    settings.keyFrameSpacing = static_cast<int64_t>(std::min<QWORD>(spec.maxKeyFrameSpacing, INT64_MAX));
    settings.vbr = spec.vbr;
    settings.vbrQuality = spec.vbrQuality;
    return WmvEncoder::Open(settings, *format);
  }
  const std::optional<asf::WaveFormat> wave = InputWave(input);
  if (!wave) return nullptr;
  if (plan.kind == WriterStreamKind::kPcm) return PcmEncoder::Open(*wave, plan.wave);
  // Back from bytes to bits a second. PlanStream's division by 8 rounded down, so a profile
  // bitrate of 128001 arrives here as 128000.
  return WmaEncoder::Open(*wave, plan.wave.samplesPerSec, plan.wave.channels, plan.wave.avgBytesPerSec * 8);
}

asf::MuxStreamInfo MuxInfoOf(const WriterStreamSpec& spec, const WriterStreamPlan& plan, const StreamEncoder& encoder) {
  asf::MuxStreamInfo s;
  s.number = static_cast<uint8_t>(spec.streamNumber);
  s.type = plan.video() ? asf::StreamType::kVideo : asf::StreamType::kAudio;
  // Must run before the switch: the audio cases read `s.audio`, which nothing else in this
  // function sets. Fields assigned afterwards, such as the bitrate, replace whatever the encoder
  // put there.
  encoder.DescribeFormat(s);
  s.bufferWindowMs = spec.bufferWindowMs;
  s.language = spec.language;
  switch (plan.kind) {
    case WriterStreamKind::kWmv:
      s.bitrate = spec.bitrate;
      s.codecName = plan.fourcc == kWmv1 ? u"Windows Media Video V7" : u"Windows Media Video V8";
      break;
    case WriterStreamKind::kRawVideo:
      // The rate of the pictures as stored, not as fed in, at the plan's frame time: halving the
      // frame duration doubles it, up to the UINT32_MAX cap.
      s.bitrate = static_cast<uint32_t>(
          std::min<double>(LayoutOf(plan.stored, plan.width, plan.height).size * 8.0 * 1e7 / plan.frameDuration, UINT32_MAX));
      break;
    case WriterStreamKind::kWma:
      // Taken from the encoder's description rather than from the plan, so the header states the
      // byte rate the encoder reports.
      s.bitrate = s.audio->avgBytesPerSec * 8;
      s.codecName = u"Windows Media Audio 9";
      s.codecDescription = AudioDescription(*s.audio);
      break;
    case WriterStreamKind::kPcm: s.bitrate = s.audio->avgBytesPerSec * 8; break;
  }
  if (plan.video()) s.averageTimePerFrame = static_cast<uint64_t>(plan.frameDuration);
  return s;
}

}  // namespace wmf
