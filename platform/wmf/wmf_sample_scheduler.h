// The order in which the reader hands out samples. Media objects are read from the file once, in
// file order; each selected stream keeps the objects read for it but not yet asked for, and the
// samples made from them but not yet delivered. A request for one stream reads on until that
// stream has a sample (keeping the others' objects); a request for any stream delivers the
// sample whose media object came first in the file.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "asf_file.h"
#include "wmf_audio_decoder.h"
#include "wmf_buffer.h"
#include "wmf_media_types.h"
#include "wmf_raw_video_decoder.h"
#include "wmf_stream_formats.h"
#include "wmf_video_decoder.h"

namespace wmf {

struct DeliveredSample {
  std::vector<uint8_t> bytes;
  std::shared_ptr<DecodedPicture> picture;  // a picture to convert, in place of bytes
  int64_t time = 0;      // 100-ns units, preroll removed, never negative
  int64_t duration = 0;  // 100-ns units
  DWORD flags = 0;       // WM_SF_ values
  size_t streamIndex = 0;  // index of the stream in header order, which is its output number
};

class SampleScheduler {
 public:
  // Reads `file`, whose streams `streams` describes in header order; both outlive the scheduler.
  // Every stream starts selected and uncompressed. `fileName` names the file in the log's lines
  // about the damage found while reading.
  SampleScheduler(asf::File& file, const std::vector<StreamDescription>& streams, std::shared_ptr<BufferPool> pool,
                  std::string fileName = {});
  ~SampleScheduler();

  void Select(size_t stream, WMT_STREAM_SELECTION selection);
  bool IsSelected(size_t stream) const { return lanes_[stream].selection != WMT_OFF; }
  // Compressed: media objects as stored. Uncompressed: the decode path's samples. A change drops
  // the samples of the other kind that were waiting.
  void SetCompressed(size_t stream, bool compressed);
  bool IsCompressed(size_t stream) const { return lanes_[stream].compressed; }

  // The next sample of `stream`, or of any selected stream when nullopt; with `consume` false the
  // sample stays next (its bytes are then not filled). NS_E_NO_MORE_SAMPLES after the last;
  // NS_E_INVALID_OUTPUT_FORMAT when an uncompressed sample is asked of a stream without a
  // decoder (such streams are passed over when any stream is asked); NS_E_FILE_READ when the
  // file could not be read on (after the samples before the failure); E_OUTOFMEMORY.
  HRESULT Next(std::optional<size_t> stream, bool consume, DeliveredSample& out);

  // Starts over: from the first packet when `start` is 0, else from the key frame at or before
  // `start` of `seekStream`; the audio streams other than `seekStream` then start with their
  // block that holds `start`. Samples at or after `end` are not delivered. Every stream's next
  // sample carries WM_SF_DISCONTINUITY. Returns the parser's failure when the seek could not
  // read (reading then starts at the first packet).
  asf::Status Restart(size_t seekStream, int64_t start, int64_t end);

  // Objects kept for a stream that is not being asked for are limited; past the limit the oldest
  // are dropped and the stream's next sample carries WM_SF_DATALOSS.
  static constexpr size_t kMaxWaitingBytes = 32u << 20;
  static constexpr size_t kMaxWaitingObjects = 8192;

 private:
  struct Waiting {
    asf::MediaObject object;
    uint64_t order = 0;
  };
  struct Ready {
    DecodedSample sample;
    uint64_t order = 0;
  };
  struct Lane {
    const StreamDescription* description = nullptr;
    WMT_STREAM_SELECTION selection = WMT_ON;
    bool compressed = false;
    std::deque<Waiting> waiting;
    size_t waitingBytes = 0;
    std::deque<Ready> ready;
    std::unique_ptr<VideoDecodePath> video;
    std::unique_ptr<AudioDecodePath> audio;
    std::unique_ptr<RawVideoDecodePath> rawVideo;  // uncompressed pictures: no delay, no reset
    bool decoderFailed = false;
    bool drained = false;
    bool pastEnd = false;
    bool discontinuity = false;
    bool dataLoss = false;
    int64_t lastDuration = 0;

    bool Deliverable() const { return compressed || (description->decoded() && !decoderFailed); }
  };

  // Reads the next object of a selected stream; false at the end (endResult_ then says why).
  bool ReadObject(Waiting& out, size_t& lane);
  HRESULT Process(size_t lane, Waiting&& waiting);
  HRESULT Drain(size_t lane);
  void Keep(size_t lane, Waiting&& waiting);
  void Deliver(size_t lane, bool consume, DeliveredSample& out);
  bool EnsureDecoder(Lane& lane);
  void ClearLane(Lane& lane);
  // A video stream read alone is decoded one object ahead on a worker thread; with other
  // streams selected it is decoded on the caller's thread, so that the streams' samples keep
  // their file order exactly.
  void UpdateDecodeAhead();
  // Tells the log what the parser found wrong, with where.
  void LogDamage(asf::Status status) const;

  asf::File& file_;
  std::shared_ptr<BufferPool> pool_;
  std::string fileName_;
  std::vector<Lane> lanes_;
  std::array<int16_t, 128> laneOfStream_;
  uint64_t nextOrder_ = 0;
  int64_t rangeEnd_ = INT64_MAX;
  int64_t seekStart_ = INT64_MIN;  // the start of the last seek (INT64_MIN: from the first packet)
  size_t seekLane_ = 0;
  bool fileEnded_ = false;
  HRESULT endResult_ = S_OK;
};

}  // namespace wmf
