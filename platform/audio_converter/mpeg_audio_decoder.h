// Compressed MPEG-1 audio (layers I to III, with the MPEG-2 and 2.5 rates) decoded with
// libavcodec. Bytes go through the library's frame parser first, so that blocks need not align
// with frames; a frame cut by a block's end is completed by the next block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "qovcom/hresult.h"

struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;

namespace qovaudio {

class MpegAudioDecoder {
 public:
  // Receives each decoded frame; a failing result stops the feeding and is returned.
  using FrameSink = std::function<HRESULT(const AVFrame& frame)>;

  MpegAudioDecoder() = default;
  MpegAudioDecoder(const MpegAudioDecoder&) = delete;
  MpegAudioDecoder& operator=(const MpegAudioDecoder&) = delete;
  ~MpegAudioDecoder();

  // Parses size bytes and decodes every frame they complete, in order. Frames the library
  // finds damaged are skipped, as players do. E_OUTOFMEMORY, or E_FAIL when the decoder cannot
  // be set up; the sink's failure is returned unchanged.
  HRESULT Feed(const uint8_t* bytes, size_t size, const FrameSink& sink);

  // Forgets the parser's partial frame and the decoder's state (bit reservoir, overlap).
  void Reset();

 private:
  // Sets up the parser at the first bytes.
  HRESULT OpenParser();
  // Sets up the decoder for the layer of the first frame found.
  HRESULT OpenDecoder(const uint8_t* frame, size_t size);
  // Decodes one parsed frame and hands what comes out to the sink.
  HRESULT DecodeFrame(const uint8_t* frame, size_t size, const FrameSink& sink);

  AVCodecParserContext* parser_ = nullptr;
  AVCodecContext* parserContext_ = nullptr;  // the parser's own view of the stream
  AVCodecContext* decoder_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  std::vector<uint8_t> padded_;  // the bytes being parsed, with the library's padding
};

}  // namespace qovaudio
