// Mpeg2Read: the pictures of an MPEG-2 video stream, which the video reader hands over
// compressed and the Mpeg2VideoDecoder turns into top-down I420 pictures in display order.
//
// Files store the samples in decoding order, with decoding times; with B-frames the display
// order differs. A picture's number in display order is read from the stream: the group of
// pictures starts at the picture number of its first sample's time (decoding and display keep
// the same count), and each picture header gives its place in the group (its temporal
// reference). Each decoded picture gets the lowest number among the samples fed and not yet
// matched to a picture, since the decoder gives pictures in display order. Each read delivers
// the next picture once; after a seek the pictures before the target are dropped as they come. The queue of decoded pictures holds only
// what one decoder call gave beyond the picture delivered, and never more than kMaxQueued.
#pragma once

#include <cstdint>
#include <deque>
#include <set>

#include "frameconv/frame_converter.h"
#include "qovcom/com_ptr.h"
#include "qovcom/safe_array_owner.h"
#include "qovwmv/mpeg2_decoder.h"
#include "wmf_sync_reader.h"
#include "wmvfile_state.h"

namespace qovwmv {

class Mpeg2Read {
 public:
  static constexpr size_t kMaxQueued = 8;

  // `file`, `lastResult` and `queue` are the object's, and outlive the read.
  Mpeg2Read(const FileDescription& file, HRESULT& lastResult, std::deque<DecodedPicture>& queue)
      : file_(file), lastResult_(lastResult), queue_(queue) {}

  // After the decoder was reset and the reader placed at a start that begins at `startTime`:
  // nothing queued or pending, and the pictures numbered before `targetFrame` are dropped.
  // Pictures shown before the start picture (the leading B-frames of an open group of
  // pictures, which refer to a picture before it) are not decoded: they cannot be, and a
  // decoder that drops them would leave their numbers to the pictures after them.
  void Restart(int32_t targetFrame);
  // Feeds `length` bytes of a sample that starts at `time` (100-ns units) to the decoder and
  // queues the picture it gives, if any; false when the decoder input cannot be made. After a
  // restart, a picture shown before the start picture is passed over (true, nothing fed).
  bool Decode(IMpeg2VideoDecoder& decoder, const uint8_t* bytes, size_t length, uint64_t time);
  // The next picture of the stream, at or after the target of the last restart, converted into
  // `clientArray`; false when the stream has no more.
  bool ReadPicture(IWMSyncReader& reader, IMpeg2VideoDecoder& decoder, frameconv::CFrameConverter& converter,
                   SAFEARRAY* clientArray);

  // The next sample of the video stream into *sample with its start time; false when none.
  bool NextSample(IWMSyncReader& reader, ComPtr<INSSBuffer>* sample, uint64_t* time) const;

 private:
  // Queues a decoder output that holds a picture, with the earliest pending time; drops it
  // when it is numbered before the target.
  void Queue(qovcom::SafeArrayOwner picture);
  // The picture number of a sample time, to the nearest picture.
  int64_t PictureNumber(uint64_t time) const;
  // The display number of the picture in a sample's bytes (a group-of-pictures header sets
  // the group's first number from the sample's time).
  int64_t DisplayNumber(const uint8_t* bytes, size_t length, uint64_t time);

  const FileDescription& file_;
  HRESULT& lastResult_;
  std::deque<DecodedPicture>& queue_;
  std::multiset<int64_t> pendingNumbers_;  // of samples fed, not yet matched to a picture
  int32_t targetFrame_ = 0;
  int64_t groupStart_ = 0;        // display number of the current group's first picture
  int64_t startNumber_ = -1;      // of the first picture after a restart; -1 until it is fed
  int64_t lastNumber_ = -1;       // of the last picture fed or given
  bool streamEnded_ = false;  // the reader has no more samples: the decoder is being emptied
};

// True for a decoder output that holds a picture: not null, and its last dimension has an element.
bool HoldsPicture(SAFEARRAY* output);

}  // namespace qovwmv
