// MPEG-2 video decoded with libavcodec, one picture per packet, with pictures put in display
// order here rather than in the library: the library hands out every picture as soon as it is
// decoded, and the reference picture that display order holds back stays reachable, so that a
// client can be given a copy of it without the decoder losing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "mpeg2_stream_headers.h"
#include "qovcom/hresult.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace qovmpeg2 {

class Mpeg2PictureDecoder {
 public:
  Mpeg2PictureDecoder() = default;
  Mpeg2PictureDecoder(const Mpeg2PictureDecoder&) = delete;
  Mpeg2PictureDecoder& operator=(const Mpeg2PictureDecoder&) = delete;
  ~Mpeg2PictureDecoder();

  // Sets up the decoder (single-threaded); S_OK when it already is. E_OUTOFMEMORY, or E_FAIL
  // when the library has no MPEG-2 decoder or refuses to open it.
  HRESULT Open();
  // Drops the decoder and every picture in flight. The sequence values stay.
  void Close();
  bool isOpen() const { return context_ != nullptr; }

  // Decodes the pictures in size bytes (whole pictures and the headers before them), reading
  // the sequence headers on the way. The pictures join the display-order queue; a reference
  // picture is held back until the next one comes (or the sequence ends), unless the stream is
  // low-delay. Damaged pictures are decoded as well as the library can. E_UNEXPECTED when not
  // open, E_OUTOFMEMORY.
  HRESULT Decode(const uint8_t* bytes, size_t size);

  // The next picture in display order, owned by the caller (av_frame_free), or null when none
  // is queued. With includeHeld and an empty queue, a copy of the held-back reference picture
  // instead, once until the next Decode.
  AVFrame* TakePicture(bool includeHeld);

  // Forgets all input and every picture in flight; the decoder stays open.
  void Flush();

  // The values of the last sequence header.
  const SequenceInfo& sequence() const { return sequence_; }

 private:
  // Decodes one piece of at most one picture and orders what comes out.
  HRESULT DecodePiece(const uint8_t* bytes, size_t size);
  // Puts one decoded picture (owned) in display order.
  void Order(AVFrame* picture);
  // Queues the held-back picture: nothing will come before it any more.
  void ReleaseHeld();
  void DropPictures();

  AVCodecContext* context_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* decoded_ = nullptr;
  std::deque<AVFrame*> queue_;  // owned, in display order
  AVFrame* held_ = nullptr;     // owned: the reference picture display order holds back
  bool heldGivenOut_ = false;   // a copy of held_ went to the client since the last Decode
  SequenceInfo sequence_;
};

}  // namespace qovmpeg2
