// VideoRead: the pictures of an opened file at the client's array frame rate. It keeps the
// video positions, the held picture of the sample-and-hold fetch and the three frame arrays;
// the reader and the converter are the object's, handed in with each read.
//
// The client asks for pictures at the array frame rate; the file has its own. With
// sourceFrameIndex pictures taken and arrayFrameIndex array pictures delivered, a read compares
// the end times of the two: a higher array rate repeats a cached picture until the next source
// picture is due, a lower one reads on and drops pictures. Samples are taken on millisecond
// timestamps: a sample that begins after the current time is converted ahead and held while
// the previous picture stands in for it.
#pragma once

#include <cstdint>

#include "frameconv/frame_converter.h"
#include "mpeg2_read.h"
#include "qovcom/com_ptr.h"
#include "qovcom/safe_array_owner.h"
#include "wmf_sync_reader.h"
#include "wmvfile_state.h"

namespace qovwmv {

// Where the video read stands.
struct VideoPosition {
  int32_t videoTimeMs = 0;
  int32_t sourceFrameIndex = 0;  // pictures taken from the file
  int32_t arrayFrameIndex = 0;   // array pictures delivered
};

// The sample behind the held picture, in the runtime's 100-ns units.
struct HeldSample {
  int64_t time = 0;
  int64_t duration = 0;
};

// The state of the sample-and-hold fetch.
struct HeldPicture {
  HeldSample heldSample;
  int32_t heldEndMs = 0;         // until when the held picture stands
  bool repeatDelivered = false;  // the held picture went out during this read
  bool fetchNeeded = true;       // false while decodedFrame holds a picture converted ahead
};

// The pictures of the video read.
struct FrameArrays {
  qovcom::SafeArrayOwner lastFrame;     // the picture that stands
  qovcom::SafeArrayOwner decodedFrame;  // a picture converted ahead of its time
  qovcom::SafeArrayOwner repeatCache;   // what a higher array rate repeats
  // While set, lastFrame is not written yet and stands for this sample's picture: a picture due
  // now is converted straight into the client's array, and lastFrame is converted from its
  // sample only when it must be delivered again (or the converter is about to change).
  ComPtr<INSSBuffer> lastFrameSample;
};

// The MPEG-2 pictures of a read: the read and the object's decoder.
struct Mpeg2Source {
  Mpeg2Read& read;
  IMpeg2VideoDecoder& decoder;
};

class VideoRead {
 public:
  // `file` and `lastResult` are the object's, and outlive the read.
  VideoRead(const FileDescription& file, HRESULT& lastResult) : file_(file), lastResult_(lastResult) {}

  VideoPosition& position() { return position_; }
  const VideoPosition& position() const { return position_; }
  HeldPicture& held() { return held_; }
  FrameArrays& frames() { return frames_; }

  // Back to no file: positions, held picture and frame arrays.
  void Reset() {
    position_ = VideoPosition{};
    held_ = HeldPicture{};
    frames_ = FrameArrays{};
    seekFrame_ = -1;
  }
  // Back to the positions after closing, the rest left as it is.
  void ResetPosition() {
    position_.videoTimeMs = 0;
    position_.sourceFrameIndex = 0;
  }

  // After the reader was moved for a seek to file picture `sourceFrame` at `timeMs`: the new
  // positions, nothing held (the held picture stands until `heldEndMs`), and the next read
  // delivers the target picture itself, taken by its frame number rather than by millisecond
  // end times (which whole-millisecond sample times put off by one), never a picture cached
  // from before the seek.
  void Reposition(const VideoPosition& position, int32_t heldEndMs) {
    position_ = position;
    held_ = HeldPicture{};
    held_.heldEndMs = heldEndMs;
    seekFrame_ = position.sourceFrameIndex;
  }

  // Writes lastFrame from the sample it stands for, if it is not written yet. Called before any
  // of the converter's settings change, so that the held picture keeps the bytes it was
  // delivered with.
  void KeepHeldPicture(frameconv::CFrameConverter& converter);

  // The three frame arrays anew, the size of the converter's target; false (none left) when
  // one cannot be made.
  bool CreateFrameArrays(const frameconv::CFrameConverter& converter);

  // One array picture into `clientArray` (checked by the caller to hold one), adapting the
  // file's rate to `arrayFrameRate`; true when a picture stands in it. MPEG-2 pictures come
  // from `mpeg2` (none without it).
  bool ReadPicture(IWMSyncReader& reader, frameconv::CFrameConverter& converter, SAFEARRAY* clientArray, double arrayFrameRate,
                   const Mpeg2Source* mpeg2 = nullptr);

 private:
  // Takes the next due picture into the client's array with sample-and-hold: true when a
  // picture stands in it or the held picture was already delivered in this read, false when no
  // sample could be had.
  bool ReadNextFrame(IWMSyncReader& reader, frameconv::CFrameConverter& converter, SAFEARRAY* clientArray);
  // The MPEG-2 form of ReadNextFrame: the next picture of the stream, each once.
  bool ReadNextMpeg2Frame(IWMSyncReader& reader, frameconv::CFrameConverter& converter, SAFEARRAY* clientArray,
                          const Mpeg2Source* mpeg2);
  // The next sample of the video stream that has not ended by the current time; null when
  // none can be had.
  ComPtr<INSSBuffer> NextDueSample(IWMSyncReader& reader, HeldSample* sample);
  // Counts one source picture taken and moves the video time to its end.
  void CountSourcePicture();

  // True for a sample starting before the picture the last seek went to.
  bool BeforeSeekTarget(uint64_t sampleTime) const;

  const FileDescription& file_;
  HRESULT& lastResult_;
  int32_t seekFrame_ = -1;  // the file picture a seek went to, until it is delivered
  VideoPosition position_;
  HeldPicture held_;
  FrameArrays frames_;
};

}  // namespace qovwmv
