// The uncompressed video path: media objects of a Windows Media Video (or MS-MPEG4) stream are
// decoded with libavcodec, and each picture is turned by a PictureScaler into 24-bit BGR,
// stored bottom-up with rows padded to 4 bytes, at the stream's declared picture size. Decoded
// on the caller's thread, a picture goes out unconverted and is converted when its sample is
// read (by bands, or whole); decoded ahead, the worker's second thread converts it whole.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "asf_media_object.h"
#include "wmf_buffer.h"
#include "wmf_decode_worker.h"
#include "wmf_decoded_sample.h"
#include "wmf_picture_scaler.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace wmf {

// What the stream's header says about its pictures.
struct VideoSourceFormat {
  uint32_t fourcc = 0;
  int32_t width = 0;   // of the pictures delivered (the header's width)
  int32_t height = 0;  // of the pictures delivered (the header's height, without its sign)
  uint16_t bitCount = 0;
  std::vector<uint8_t> extradata;  // the header's bytes after its 40 fixed bytes
};

// Picture sizes the reader decodes: up to 4096 on a side.
bool IsDecodablePictureSize(int64_t width, int64_t height);

class VideoDecodePath {
 public:
  // A decoder for `codec`; null when libavcodec has none, it cannot be opened, or the picture
  // size is not decodable. Pictures are allocated from `pool`.
  static std::unique_ptr<VideoDecodePath> Open(AVCodecID codec, const VideoSourceFormat& format,
                                               std::shared_ptr<BufferPool> pool);
  ~VideoDecodePath();
  VideoDecodePath(const VideoDecodePath&) = delete;
  VideoDecodePath& operator=(const VideoDecodePath&) = delete;

  // Decodes one media object and appends the pictures that come out of the decoder (none while
  // it is filling its delay, possibly pictures of earlier objects). Each picture carries the time
  // and duration of the object it was coded in, and that object's key-frame flag. A damaged
  // object is skipped. False only when memory ran out.
  bool Decode(const asf::MediaObject& object, std::vector<DecodedSample>& out);
  // At the end of the stream: appends the pictures still held in the decoder's delay.
  bool Drain(std::vector<DecodedSample>& out);
  // Forgets every object and picture in flight (after a seek).
  void Reset();
  // On: objects are decoded and converted on worker threads of the path's own, one object ahead
  // of the caller, who then receives each picture during the call that hands over the next
  // object (or at Drain); pictures, their order and times are those of the single-thread path.
  // Off (at first): decoding on the caller's thread; what the worker still held comes with the
  // next call.
  void SetDecodeAhead(bool on);

 private:
  struct SentObject {
    int64_t time;
    int64_t duration;
    bool keyFrame;
  };
  VideoDecodePath(AVCodecContext* context, const VideoSourceFormat& format, std::shared_ptr<BufferPool> pool);
  bool ReceivePictures(std::vector<DecodedSample>& out);
  // Appends a decoded picture, not converted yet, as a sample.
  bool DeliverPicture(FramePtr picture, std::vector<DecodedSample>& out);
  // Appends a sample for the picture of decoder time `pts`, with the time, duration and
  // key-frame flag of the object it was coded in; its bytes or picture are the caller's to set.
  DecodedSample& AppendSample(int64_t pts, bool keyFrame, std::vector<DecodedSample>& out);
  // Hands an object to the worker and takes what it has decoded so far.
  bool DecodeAhead(const asf::MediaObject& object, std::vector<DecodedSample>& out);
  // Takes what the worker has answered, as the single-thread path would have received it.
  bool CollectFromWorker(std::vector<DecodedSample>& out);

  AVCodecContext* context_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::shared_ptr<PictureScaler> scaler_;
  std::deque<SentObject> inFlight_;  // objects sent whose pictures have not come out yet
  std::deque<SentObject> submitted_;  // objects handed to the worker whose send result is not in yet
  bool decodeAhead_ = false;
  std::unique_ptr<DecodeWorker> worker_;  // started on the first object decoded ahead
  int64_t lastDuration_ = 0;
};

}  // namespace wmf
