#include "mpeg_audio_decoder.h"

#include <climits>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace qovaudio {

namespace {

// The codec of a frame's layer field (bits 18-17 of the header: 3 layer I, 2 II, 1 III).
AVCodecID CodecOfLayer(const uint8_t* frame, size_t size) {
  if (size < 2) return AV_CODEC_ID_MP2;
  switch ((frame[1] >> 1) & 3) {
    case 3:
      return AV_CODEC_ID_MP1;
    case 1:
      return AV_CODEC_ID_MP3;
    default:
      return AV_CODEC_ID_MP2;
  }
}

HRESULT FromAvError(int error) { return error == AVERROR(ENOMEM) ? E_OUTOFMEMORY : E_FAIL; }

}  // namespace

MpegAudioDecoder::~MpegAudioDecoder() { Reset(); }

void MpegAudioDecoder::Reset() {
  av_parser_close(parser_);
  parser_ = nullptr;
  avcodec_free_context(&parserContext_);
  avcodec_free_context(&decoder_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
}

HRESULT MpegAudioDecoder::OpenParser() {
  parser_ = av_parser_init(AV_CODEC_ID_MP3);
  parserContext_ = avcodec_alloc_context3(nullptr);
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!parser_ || !parserContext_ || !packet_ || !frame_) {
    Reset();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT MpegAudioDecoder::OpenDecoder(const uint8_t* frame, size_t size) {
  // Every layer's decoder decodes all three layers; the first frame picks the one a player
  // would pick for the stream.
  const AVCodec* codec = avcodec_find_decoder(CodecOfLayer(frame, size));
  if (!codec) return E_FAIL;
  decoder_ = avcodec_alloc_context3(codec);
  if (!decoder_) return E_OUTOFMEMORY;
  // Damaged frames are expected and skipped; the library's complaints about them stay out of
  // the host's standard error (their level is raised past debug for this context only).
  decoder_->log_level_offset = AV_LOG_DEBUG;
  const int result = avcodec_open2(decoder_, codec, nullptr);
  if (result < 0) {
    avcodec_free_context(&decoder_);
    return FromAvError(result);
  }
  return S_OK;
}

HRESULT MpegAudioDecoder::DecodeFrame(const uint8_t* frame, size_t size, const FrameSink& sink) {
  if (!decoder_) {
    const HRESULT hr = OpenDecoder(frame, size);
    if (FAILED(hr)) return hr;
  }
  // The parser's output buffer is padded as the decoder needs it.
  packet_->data = const_cast<uint8_t*>(frame);
  packet_->size = static_cast<int>(size);
  int result = avcodec_send_packet(decoder_, packet_);
  packet_->data = nullptr;
  packet_->size = 0;
  if (result == AVERROR(ENOMEM)) return E_OUTOFMEMORY;
  // A damaged frame is refused by the decoder and skipped; the stream goes on.
  while (true) {
    result = avcodec_receive_frame(decoder_, frame_);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return S_OK;
    if (result < 0) return result == AVERROR(ENOMEM) ? E_OUTOFMEMORY : S_OK;
    const HRESULT hr = sink(*frame_);
    av_frame_unref(frame_);
    if (FAILED(hr)) return hr;
  }
}

HRESULT MpegAudioDecoder::Feed(const uint8_t* bytes, size_t size, const FrameSink& sink) {
  if (!parser_) {
    const HRESULT hr = OpenParser();
    if (FAILED(hr)) return hr;
  }
  // The parser reads (and copies) a little past the bytes it is given: it gets a zero-padded
  // copy, never the client's array itself.
  try {
    padded_.assign(bytes, bytes + size);
    padded_.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  bytes = padded_.data();
  while (size > 0) {
    uint8_t* frame = nullptr;
    int frameSize = 0;
    const int piece = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    const int used = av_parser_parse2(parser_, parserContext_, &frame, &frameSize, bytes, piece,
                                      AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (used < 0) return FromAvError(used);
    bytes += used;
    size -= static_cast<size_t>(used);
    if (frameSize > 0) {
      const HRESULT hr = DecodeFrame(frame, static_cast<size_t>(frameSize), sink);
      if (FAILED(hr)) return hr;
    }
    // The parser always takes some bytes or gives a frame; guard against neither.
    if (used == 0 && frameSize == 0) break;
  }
  return S_OK;
}

}  // namespace qovaudio
