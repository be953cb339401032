#include "mpeg2_picture_decoder.h"

#include <climits>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace qovmpeg2 {

namespace {

HRESULT FromAvError(int error) { return error == AVERROR(ENOMEM) ? E_OUTOFMEMORY : E_FAIL; }

}  // namespace

Mpeg2PictureDecoder::~Mpeg2PictureDecoder() { Close(); }

HRESULT Mpeg2PictureDecoder::Open() {
  if (context_) return S_OK;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
  if (!codec) return E_FAIL;
  context_ = avcodec_alloc_context3(codec);
  packet_ = av_packet_alloc();
  decoded_ = av_frame_alloc();
  if (!context_ || !packet_ || !decoded_) {
    Close();
    return E_OUTOFMEMORY;
  }
  context_->thread_count = 1;
  // Damaged input is expected and handled; the library's complaints about it stay out of the
  // host's standard error (their level is raised past debug for this context only).
  context_->log_level_offset = AV_LOG_DEBUG;
  // Every picture as soon as it is decoded; display order is restored in Order.
  context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
  const int result = avcodec_open2(context_, codec, nullptr);
  if (result < 0) {
    Close();
    return FromAvError(result);
  }
  return S_OK;
}

void Mpeg2PictureDecoder::DropPictures() {
  for (AVFrame* picture : queue_) av_frame_free(&picture);
  queue_.clear();
  av_frame_free(&held_);
  heldGivenOut_ = false;
}

void Mpeg2PictureDecoder::Close() {
  DropPictures();
  avcodec_free_context(&context_);
  av_packet_free(&packet_);
  av_frame_free(&decoded_);
}

void Mpeg2PictureDecoder::Flush() {
  DropPictures();
  if (context_) avcodec_flush_buffers(context_);
}

void Mpeg2PictureDecoder::ReleaseHeld() {
  if (!held_) return;
  queue_.push_back(held_);
  held_ = nullptr;
  heldGivenOut_ = false;
}

void Mpeg2PictureDecoder::Order(AVFrame* picture) {
  const bool lowDelay = sequence_.extension && sequence_.lowDelay;
  if (lowDelay || picture->pict_type == AV_PICTURE_TYPE_B) {
    queue_.push_back(picture);
    return;
  }
  // A reference picture: the one held before it is now due, and this one waits for the
  // pictures that display before it.
  ReleaseHeld();
  held_ = picture;
}

HRESULT Mpeg2PictureDecoder::DecodePiece(const uint8_t* bytes, size_t size) {
  if (size > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) return E_OUTOFMEMORY;
  // The library reads a little past the end of a packet; a copy gives it the padding.
  int result = av_new_packet(packet_, static_cast<int>(size));
  if (result < 0) return FromAvError(result);
  std::memcpy(packet_->data, bytes, size);
  result = avcodec_send_packet(context_, packet_);
  av_packet_unref(packet_);
  if (result == AVERROR(ENOMEM)) return E_OUTOFMEMORY;
  // Any other refusal is damaged data: the picture is lost, the stream goes on.
  while (true) {
    result = avcodec_receive_frame(context_, decoded_);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return S_OK;
    if (result < 0) return result == AVERROR(ENOMEM) ? E_OUTOFMEMORY : S_OK;
    AVFrame* picture = av_frame_clone(decoded_);
    av_frame_unref(decoded_);
    if (!picture) return E_OUTOFMEMORY;
    try {
      Order(picture);
    } catch (const std::bad_alloc&) {
      av_frame_free(&picture);
      return E_OUTOFMEMORY;
    }
  }
}

HRESULT Mpeg2PictureDecoder::Decode(const uint8_t* bytes, size_t size) {
  if (!context_) return E_UNEXPECTED;
  // After new input a null input may hand out a copy of the held picture again.
  heldGivenOut_ = false;
  try {
    for (const BytePiece& piece : SplitIntoPictures(bytes, size)) {
      const uint8_t* start = bytes + piece.offset;
      ReadSequenceHeaders(start, piece.size, &sequence_);
      const HRESULT hr = DecodePiece(start, piece.size);
      if (FAILED(hr)) return hr;
      if (HasSequenceEnd(start, piece.size)) ReleaseHeld();
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

AVFrame* Mpeg2PictureDecoder::TakePicture(bool includeHeld) {
  if (!queue_.empty()) {
    AVFrame* picture = queue_.front();
    queue_.pop_front();
    return picture;
  }
  if (!includeHeld || !held_ || heldGivenOut_) return nullptr;
  AVFrame* copy = av_frame_clone(held_);
  if (copy) heldGivenOut_ = true;
  return copy;
}

}  // namespace qovmpeg2
