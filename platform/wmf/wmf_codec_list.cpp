#include "wmf_codec_list.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "wmf_codec_map.h"

namespace wmf {
namespace {

// Candidate audio formats, best first: sample rate, channels, nominal bitrate.
struct AudioCandidate {
  DWORD rate;
  WORD channels;
  DWORD bitrate;
};
constexpr AudioCandidate kAudioCandidates[] = {
    {48000, 2, 192000}, {48000, 2, 160000}, {48000, 2, 128000}, {44100, 2, 192000}, {44100, 2, 160000},
    {44100, 2, 128000}, {44100, 2, 96000},  {44100, 2, 80000},  {44100, 2, 64000},  {44100, 2, 48000},
    {32000, 2, 48000},  {32000, 2, 40000},  {32000, 2, 32000},  {44100, 1, 48000},  {44100, 1, 32000},
    {22050, 2, 32000},  {22050, 1, 32000},  {22050, 1, 24000},  {16000, 2, 24000},  {16000, 1, 24000},
    {11025, 1, 24000},  {8000, 1, 24000},
};

constexpr DWORD kAudioBufferWindow = 3000;  // ms
constexpr DWORD kVideoBufferWindow = 3000;  // ms

struct OpenedAudioEncoder {
  int blockAlign = 0;
  int64_t bitrate = 0;
  std::vector<uint8_t> codecData;
};

// Opens the WMA version 2 encoder with the format and reads back what it settled on; false
// when the encoder is missing or refuses the format.
bool OpenWmaEncoder(const AudioCandidate& candidate, OpenedAudioEncoder& out) {
  QuietenLibavLogging();
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  if (!encoder) return false;
  AVCodecContext* context = avcodec_alloc_context3(encoder);
  if (!context) return false;
  context->sample_rate = static_cast<int>(candidate.rate);
  av_channel_layout_default(&context->ch_layout, candidate.channels);
  context->sample_fmt = AV_SAMPLE_FMT_FLTP;
  context->bit_rate = candidate.bitrate;
  const bool opened = avcodec_open2(context, encoder, nullptr) == 0 && context->block_align > 0 && context->frame_size > 0;
  if (opened) {
    // Every packet is one block of frame_size samples, so the block size fixes the bitrate
    // (the encoder clamps the block without lowering the bitrate it reports).
    // The byte rate is rounded up, so that the encoder opened again at that rate settles on
    // the same block size.
    out.blockAlign = context->block_align;
    const int64_t blockBytes = int64_t{context->block_align} * context->sample_rate;
    out.bitrate = 8 * ((blockBytes + context->frame_size - 1) / context->frame_size);
    out.codecData.assign(context->extradata, context->extradata + context->extradata_size);
  }
  avcodec_free_context(&context);
  return opened;
}

CodecFormat WmaFormat(const AudioCandidate& candidate, const OpenedAudioEncoder& encoder) {
  std::vector<uint8_t> format(sizeof(WAVEFORMATEX) + encoder.codecData.size());
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_WMAUDIO2;
  wave.nChannels = candidate.channels;
  wave.nSamplesPerSec = candidate.rate;
  wave.nAvgBytesPerSec = static_cast<DWORD>(encoder.bitrate / 8);
  wave.nBlockAlign = static_cast<WORD>(encoder.blockAlign);
  wave.wBitsPerSample = 16;
  wave.cbSize = static_cast<WORD>(encoder.codecData.size());
  std::memcpy(format.data(), &wave, sizeof wave);
  if (!encoder.codecData.empty())
    std::memcpy(format.data() + sizeof wave, encoder.codecData.data(), encoder.codecData.size());

  WM_MEDIA_TYPE header{};
  header.majortype = WMMEDIATYPE_Audio;
  header.subtype = WMMEDIASUBTYPE_WMAudioV8;
  header.bFixedSizeSamples = TRUE;
  header.bTemporalCompression = FALSE;
  header.lSampleSize = wave.nBlockAlign;
  header.formattype = WMFORMAT_WaveFormatEx;

  CodecFormat result;
  result.stream.streamType = WMMEDIATYPE_Audio;
  result.stream.bitrate = wave.nAvgBytesPerSec * 8;
  result.stream.bufferWindow = kAudioBufferWindow;
  result.stream.mediaType = MediaTypeBlock(header, format.data(), format.size());
  result.description = AudioFormatDescription(result.stream.bitrate, candidate.rate, candidate.channels);
  return result;
}

Codec WmaCodec() {
  Codec codec;
  codec.majorType = WMMEDIATYPE_Audio;
  codec.name = u"Windows Media Audio 9";
  codec.subtype = WMMEDIASUBTYPE_WMAudioV8;
  for (const AudioCandidate& candidate : kAudioCandidates) {
    OpenedAudioEncoder encoder;
    if (!OpenWmaEncoder(candidate, encoder)) continue;
    // Kept only when the encoder takes the format again as the format states it.
    CodecFormat format = WmaFormat(candidate, encoder);
    if (CanEncodeAudio(*FormatAs<WAVEFORMATEX>(format.stream.mediaType))) codec.constantFormats.push_back(std::move(format));
  }
  return codec;
}

// The one format of a video codec: 320 × 240 at 30 frames per second and 300 kbit/s, which a
// writer fits to its picture, bitrate and frame rate.
CodecFormat VideoFormat(REFGUID subtype, bool vbr) {
  constexpr LONG kWidth = 320, kHeight = 240;
  constexpr DWORD kBitrate = 300000;
  VIDEOINFOHEADER video{};
  video.rcSource = {0, 0, kWidth, kHeight};
  video.rcTarget = {0, 0, kWidth, kHeight};
  video.dwBitRate = kBitrate;
  video.AvgTimePerFrame = 333333;
  video.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  video.bmiHeader.biWidth = kWidth;
  video.bmiHeader.biHeight = kHeight;
  video.bmiHeader.biPlanes = 1;
  video.bmiHeader.biBitCount = 24;
  video.bmiHeader.biCompression = subtype.Data1;

  WM_MEDIA_TYPE header{};
  header.majortype = WMMEDIATYPE_Video;
  header.subtype = subtype;
  header.bFixedSizeSamples = FALSE;
  header.bTemporalCompression = TRUE;
  header.formattype = WMFORMAT_VideoInfo;

  CodecFormat result;
  result.stream.streamType = WMMEDIATYPE_Video;
  result.stream.bitrate = kBitrate;
  result.stream.bufferWindow = kVideoBufferWindow;
  result.stream.mediaType = MediaTypeBlock(header, &video, sizeof video);
  result.stream.SetDwordProperty(kVbrEnabled, WMT_TYPE_BOOL, vbr ? TRUE : FALSE);
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d, 30 fps, %u kbps%s", static_cast<int>(kWidth), static_cast<int>(kHeight),
                kBitrate / 1000, vbr ? " VBR" : "");
  result.description.assign(text, text + std::strlen(text));
  return result;
}

// A codec for each of the two MS-MPEG-4-family encoders libavcodec has; one-pass quality VBR
// is what these encoders do with a fixed quantiser, two passes they are not run with.
std::vector<Codec> VideoCodecs() {
  struct Known {
    AVCodecID id;
    const char16_t* name;
    GUID subtype;
  };
  const Known known[] = {{AV_CODEC_ID_WMV1, u"Windows Media Video V7", WMMEDIASUBTYPE_WMV1},
                         {AV_CODEC_ID_WMV2, u"Windows Media Video V8", WMMEDIASUBTYPE_WMV2}};
  std::vector<Codec> codecs;
  for (const Known& entry : known) {
    if (!avcodec_find_encoder(entry.id)) continue;
    Codec codec;
    codec.majorType = WMMEDIATYPE_Video;
    codec.name = entry.name;
    codec.subtype = entry.subtype;
    codec.hasVbrSetting = true;
    codec.maxVbrPasses = 1;
    codec.constantFormats.push_back(VideoFormat(entry.subtype, false));
    codec.vbrFormats.push_back(VideoFormat(entry.subtype, true));
    codecs.push_back(std::move(codec));
  }
  return codecs;
}

const std::vector<Codec>& AudioCodecs() {
  static const std::vector<Codec> codecs = [] {
    std::vector<Codec> list;
    Codec wma = WmaCodec();
    if (!wma.constantFormats.empty()) list.push_back(std::move(wma));
    return list;
  }();
  return codecs;
}

}  // namespace

const std::vector<Codec>& CodecsOf(REFGUID majorType) {
  static const std::vector<Codec> none;
  static const std::vector<Codec> video = VideoCodecs();
  if (majorType == WMMEDIATYPE_Audio) return AudioCodecs();
  if (majorType == WMMEDIATYPE_Video) return video;
  return none;
}

bool CanEncodeAudio(const WAVEFORMATEX& wave) {
  if (wave.wFormatTag == WAVE_FORMAT_PCM) {
    const bool bitsOk = wave.wBitsPerSample == 8 || wave.wBitsPerSample == 16;
    return bitsOk && wave.nChannels >= 1 && wave.nChannels <= 8 && wave.nSamplesPerSec >= 1000 &&
           wave.nSamplesPerSec <= 192000 && wave.nBlockAlign == wave.nChannels * wave.wBitsPerSample / 8;
  }
  if (wave.wFormatTag != WAVE_FORMAT_WMAUDIO2 || wave.nChannels < 1 || wave.nChannels > 2) return false;
  // The encoder clamps its block size; a byte rate it would not meet to within 2 % is refused.
  const int64_t asked = int64_t{wave.nAvgBytesPerSec} * 8;
  OpenedAudioEncoder encoder;
  if (!OpenWmaEncoder({wave.nSamplesPerSec, wave.nChannels, static_cast<DWORD>(asked)}, encoder)) return false;
  return encoder.bitrate * 50 >= asked * 49 && encoder.bitrate * 50 <= asked * 51;
}

bool CanEncodeVideo(REFGUID subtype) {
  const GUID raw[] = {WMMEDIASUBTYPE_RGB555, WMMEDIASUBTYPE_RGB24, WMMEDIASUBTYPE_RGB32,
                      WMMEDIASUBTYPE_I420,   WMMEDIASUBTYPE_IYUV,  WMMEDIASUBTYPE_YV12,
                      WMMEDIASUBTYPE_YUY2,   WMMEDIASUBTYPE_UYVY,  WMMEDIASUBTYPE_YVYU};
  for (const GUID& known : raw)
    if (subtype == known) return true;
  for (const Codec& codec : CodecsOf(WMMEDIATYPE_Video))
    if (codec.subtype == subtype) return true;
  return false;
}

std::u16string AudioFormatDescription(DWORD bitsPerSecond, DWORD samplesPerSecond, WORD channels) {
  char text[80];
  std::snprintf(text, sizeof text, "%u kbps, %u kHz, %s CBR", (bitsPerSecond + 500) / 1000, samplesPerSecond / 1000,
                channels == 1 ? "mono" : "stereo");
  return std::u16string(text, text + std::strlen(text));
}

}  // namespace wmf
