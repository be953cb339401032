/*
 * Pulls media objects from the file and hands them out as samples, either as stored or decoded.
 * ReadObject filters the objects and numbers the accepted ones; Process turns an object into
 * entries of its lane's ready queue, Keep parks it in the waiting queue when another stream was
 * asked for, and Deliver gives out the front of a ready queue. Next repeats these steps until a
 * sample is ready. Once the file ends, each selected lane is drained one time before the end
 * result is returned. There is no locking here, so callers must not overlap their calls.
 */
#include "wmf_sample_scheduler.h"

#include <algorithm>
#include <new>

#include "diagnostic_log.h"
#include "wmf_results.h"

namespace wmf {
namespace {

HRESULT EndResultOf(asf::Status status) {
  switch (status) {
    case asf::Status::kReadError: return NS_E_FILE_READ;
    case asf::Status::kOutOfMemory: return E_OUTOFMEMORY;
    // The end of the data, and a file cut short or damaged beyond repair: the samples read
    // before are all there is.
    default: return NS_E_NO_MORE_SAMPLES;
  }
}

}  // namespace

// Each lane keeps a pointer into `streams`, so that vector must not reallocate while the scheduler
// lives.
SampleScheduler::SampleScheduler(asf::File& file, const std::vector<StreamDescription>& streams,
                                 std::shared_ptr<BufferPool> pool, std::string fileName)
    : file_(file), pool_(std::move(pool)), fileName_(std::move(fileName)), lanes_(streams.size()) {
  // -1 marks stream numbers without a description; ReadObject skips their objects.
  laneOfStream_.fill(-1);
  for (size_t i = 0; i < streams.size(); ++i) {
    lanes_[i].description = &streams[i];
    // ASF stream numbers have 7 bits, so the mask keeps the index within the 128 entries.
    laneOfStream_[streams[i].number & 0x7F] = static_cast<int16_t>(i);
  }
}

SampleScheduler::~SampleScheduler() = default;

void SampleScheduler::LogDamage(asf::Status status) const {
  if (!diagnostics::LogEnabled()) return;
  const std::string& detail = file_.errorDetail();
  diagnostics::Log("reader", fileName_ + ": " + (detail.empty() ? std::string(asf::StatusText(status)) : detail));
}

// Empties the queues and resets the decoders but keeps them open for reuse. Clearing `drained`
// lets the lane be drained again at the next end of file.
void SampleScheduler::ClearLane(Lane& lane) {
  lane.waiting.clear();
  lane.waitingBytes = 0;
  lane.ready.clear();
  if (lane.video) lane.video->Reset();
  if (lane.audio) lane.audio->Reset();
  lane.drained = false;
}

void SampleScheduler::Select(size_t stream, WMT_STREAM_SELECTION selection) {
  Lane& lane = lanes_[stream];
  // Only a change to off clears the lane; switching between all samples and clean points keeps
  // what is already queued.
  if (selection == WMT_OFF && lane.selection != WMT_OFF) ClearLane(lane);
  lane.selection = selection;
  // A stream switched off is passed over in the packets, before its objects are assembled.
  file_.SetStreamRead(lane.description->number, selection != WMT_OFF);
  UpdateDecodeAhead();
}

// Must run after each change of selection or form and after a decoder is opened, since the result
// depends on all three. Audio lanes count as selected too, so video with sound is not decoded
// ahead.
void SampleScheduler::UpdateDecodeAhead() {
  const size_t selected = static_cast<size_t>(
      std::count_if(lanes_.begin(), lanes_.end(), [](const Lane& lane) { return lane.selection != WMT_OFF; }));
  for (Lane& lane : lanes_)
    if (lane.video) lane.video->SetDecodeAhead(selected == 1 && lane.selection != WMT_OFF && !lane.compressed);
}

void SampleScheduler::SetCompressed(size_t stream, bool compressed) {
  Lane& lane = lanes_[stream];
  if (lane.compressed == compressed) return;
  lane.compressed = compressed;
  // Waiting objects stay; samples already made in the other form go.
  lane.ready.clear();
  if (lane.video) lane.video->Reset();
  if (lane.audio) lane.audio->Reset();
  // Otherwise a switch made after the end of the file would skip draining the decoder that now
  // handles the waiting objects.
  lane.drained = false;
  UpdateDecodeAhead();
}

// Decoders and the object numbering carry on across a restart; queues, range and end state start
// afresh.
asf::Status SampleScheduler::Restart(size_t seekStream, int64_t start, int64_t end) {
  for (Lane& lane : lanes_) {
    ClearLane(lane);
    lane.pastEnd = false;
    lane.discontinuity = true;
  }
  rangeEnd_ = end;
  // INT64_MIN switches off the audio skipping in ReadObject. With a start of 10,000,000, a block
  // at 9,500,000 lasting 400,000 ends too early and is skipped, while one at 9,800,000 lasts
  // beyond the start and is kept.
  seekStart_ = start > 0 ? start : INT64_MIN;
  seekLane_ = seekStream;
  fileEnded_ = false;
  endResult_ = S_OK;
  if (start <= 0) return file_.SeekToStart();
  return file_.SeekToKeyFrame(lanes_[seekStream].description->number, start);
}

// After the end has been met, further calls return false without touching the file, until Restart
// clears fileEnded_.
bool SampleScheduler::ReadObject(Waiting& out, size_t& laneIndex) {
  while (!fileEnded_) {
    asf::Status status = file_.ReadNext(out.object);
    // These two failures cost only some data, so reading goes on; every lane is flagged, whichever
    // stream the loss belongs to.
    if (status == asf::Status::kBadPacket || status == asf::Status::kObjectTooLarge) {
      LogDamage(status);
      for (Lane& lane : lanes_) lane.dataLoss = true;
      continue;
    }
    if (status != asf::Status::kOk) {
      if (asf::IsFailure(status)) LogDamage(status);
      fileEnded_ = true;
      endResult_ = EndResultOf(status);
      return false;
    }
    const int16_t index = laneOfStream_[out.object.streamNumber & 0x7F];
    if (index < 0) continue;
    Lane& lane = lanes_[static_cast<size_t>(index)];
    if (lane.selection == WMT_OFF || lane.pastEnd) continue;
    // The first object at or past the end closes its lane, and later objects of that stream are
    // skipped. The file is still read for lanes that have not got there.
    if (out.object.presentationTime >= rangeEnd_) {
      lane.pastEnd = true;
      // Once every selected stream has passed the end of the range, the rest of the file is
      // not read.
      bool all = true;
      for (const Lane& l : lanes_) all = all && (l.selection == WMT_OFF || l.pastEnd);
      if (all) {
        fileEnded_ = true;
        endResult_ = NS_E_NO_MORE_SAMPLES;
      }
      continue;
    }
    // Audio-like streams pass whole, even when only clean points are wanted.
    if (lane.selection == WMT_CLEANPOINT_ONLY && !out.object.keyFrame && !lane.description->audioLike()) continue;
    // The last object of a stream has no successor to tell its duration: it takes the one before.
    if (out.object.duration > 0)
      lane.lastDuration = out.object.duration;
    else
      out.object.duration = lane.description->frameDuration > 0 ? lane.description->frameDuration : lane.lastDuration;
    // Runs once the duration has been filled in; the range check above has used the time as it
    // came from the file.
    if (lane.description->kind == StreamKind::kVideo) lane.description->grid.Refine(out.object);
    // After a seek on another stream, audio starts with the block that holds the start.
    if (static_cast<size_t>(index) != seekLane_ && lane.description->audioLike() &&
        out.object.presentationTime + out.object.duration <= seekStart_)
      continue;
    // Only objects that pass all the filters get a number. The numbers rise in file order, and
    // Next compares them to choose between lanes.
    out.order = nextOrder_++;
    laneIndex = static_cast<size_t>(index);
    return true;
  }
  return false;
}

// Opens the decoder when the first uncompressed object needs it. A failure is remembered, so later
// objects do not try again and Deliverable turns false for the uncompressed form.
bool SampleScheduler::EnsureDecoder(Lane& lane) {
  if (lane.video || lane.audio || lane.rawVideo) return true;
  if (lane.decoderFailed) return false;
  const StreamDescription& d = *lane.description;
  if (d.rawVideo) lane.rawVideo = RawVideoDecodePath::Open(*d.rawVideo, d.video.width, d.video.height, pool_);
  else if (d.kind == StreamKind::kVideo) lane.video = VideoDecodePath::Open(d.decoder, d.video, pool_);
  if (d.kind == StreamKind::kAudio) lane.audio = AudioDecodePath::Open(d.decoder, d.audio);
  lane.decoderFailed = !lane.video && !lane.audio && !lane.rawVideo;
  // A video decoder opened just now has not yet been told whether it may decode ahead.
  UpdateDecodeAhead();
  return !lane.decoderFailed;
}

// May add no sample, one or several, since a decoder can hold pictures back; callers therefore
// look at the ready queue again instead of expecting a result.
HRESULT SampleScheduler::Process(size_t laneIndex, Waiting&& waiting) {
  Lane& lane = lanes_[laneIndex];
  if (lane.compressed) {
    Ready ready;
    ready.order = waiting.order;
    ready.sample.time = waiting.object.presentationTime;
    ready.sample.duration = waiting.object.duration;
    ready.sample.cleanPoint = waiting.object.keyFrame || lane.description->audioLike();
    ready.sample.bytes = std::move(waiting.object.data);
    lane.ready.push_back(std::move(ready));
    return S_OK;
  }
  // The object is dropped with S_OK. When one stream was asked for, the Deliverable test in Next
  // then reports the missing decoder.
  if (!lane.description->decoded() || !EnsureDecoder(lane)) return S_OK;  // nothing to deliver
  std::vector<DecodedSample> samples;
  const bool ok = lane.rawVideo ? lane.rawVideo->Decode(waiting.object, samples)
                  : lane.video  ? lane.video->Decode(waiting.object, samples)
                                : lane.audio->Decode(waiting.object, samples);
  // Samples made before a failure are still queued. The range is tested again because a decoded
  // sample carries its own time, which can differ from that of the object just passed in.
  for (DecodedSample& sample : samples)
    if (sample.time < rangeEnd_) lane.ready.push_back(Ready{std::move(sample), waiting.order});
  return ok ? S_OK : E_OUTOFMEMORY;
}

HRESULT SampleScheduler::Drain(size_t laneIndex) {
  Lane& lane = lanes_[laneIndex];
  // Set before the attempt, so a drain that fails is not repeated by the next call.
  lane.drained = true;
  // Compressed lanes and raw pictures have no delayed samples to fetch.
  if (lane.compressed || (!lane.video && !lane.audio)) return S_OK;
  std::vector<DecodedSample> samples;
  const bool ok = lane.video ? lane.video->Drain(samples) : lane.audio->Drain(samples);
  // Fresh numbers place these samples behind every object read so far.
  for (DecodedSample& sample : samples)
    if (sample.time < rangeEnd_) lane.ready.push_back(Ready{std::move(sample), nextOrder_++});
  return ok ? S_OK : E_OUTOFMEMORY;
}

void SampleScheduler::Keep(size_t laneIndex, Waiting&& waiting) {
  Lane& lane = lanes_[laneIndex];
  lane.waitingBytes += waiting.object.data.size();
  lane.waiting.push_back(std::move(waiting));
  // Drops from the front until both limits hold. A single object above the byte limit is dropped
  // as well, which leaves an empty queue and a count of 0.
  while (lane.waiting.size() > kMaxWaitingObjects || lane.waitingBytes > kMaxWaitingBytes) {
    lane.waitingBytes -= lane.waiting.front().object.data.size();
    lane.waiting.pop_front();
    lane.dataLoss = true;
  }
}

// The ready queue must not be empty. A peek changes nothing in the lane, so the consuming call
// that follows reports the same flags; only that call clears them.
void SampleScheduler::Deliver(size_t laneIndex, bool consume, DeliveredSample& out) {
  Lane& lane = lanes_[laneIndex];
  Ready& ready = lane.ready.front();
  out.time = std::max<int64_t>(ready.sample.time, 0);
  out.duration = std::max<int64_t>(ready.sample.duration, 0);
  out.flags = (ready.sample.cleanPoint ? WM_SF_CLEANPOINT : 0) | (lane.discontinuity ? WM_SF_DISCONTINUITY : 0) |
              (lane.dataLoss ? WM_SF_DATALOSS : 0);
  out.streamIndex = laneIndex;
  if (!consume) return;
  out.bytes = std::move(ready.sample.bytes);
  out.picture = std::move(ready.sample.picture);
  lane.ready.pop_front();
  lane.discontinuity = false;
  lane.dataLoss = false;
}

HRESULT SampleScheduler::Next(std::optional<size_t> stream, bool consume, DeliveredSample& out) {
  try {
    if (stream) {
      Lane& lane = lanes_[*stream];
      for (;;) {
        // Tested on each pass, because Process can find out during the loop that the decoder does
        // not open.
        if (!lane.Deliverable()) return NS_E_INVALID_OUTPUT_FORMAT;
        // Ready samples go before waiting objects, and those before new reads, which keeps the
        // stream in its own file order.
        if (!lane.ready.empty()) {
          Deliver(*stream, consume, out);
          return S_OK;
        }
        if (!lane.waiting.empty()) {
          Waiting waiting = std::move(lane.waiting.front());
          lane.waiting.pop_front();
          lane.waitingBytes -= waiting.object.data.size();
          if (HRESULT hr = Process(*stream, std::move(waiting)); FAILED(hr)) return hr;
          continue;
        }
        Waiting waiting;
        size_t index = 0;
        if (ReadObject(waiting, index)) {
          // Objects of other streams are kept undecoded, so asking for one stream costs no
          // decoding for the rest; those that could not be delivered are discarded.
          if (index == *stream) {
            if (HRESULT hr = Process(index, std::move(waiting)); FAILED(hr)) return hr;
          } else if (lanes_[index].Deliverable()) {
            Keep(index, std::move(waiting));
          }
          continue;
        }
        // The file has ended: the decoder gives up what it still holds, then the loop looks at the
        // ready queue once more.
        if (!lane.drained) {
          if (HRESULT hr = Drain(*stream); FAILED(hr)) return hr;
          continue;
        }
        return FAILED(endResult_) ? endResult_ : NS_E_NO_MORE_SAMPLES;
      }
    }

    for (;;) {
      // The earliest of what the streams hold, by the file order of the objects behind it.
      size_t best = lanes_.size();
      bool bestIsReady = false;
      uint64_t bestOrder = UINT64_MAX;
      for (size_t i = 0; i < lanes_.size(); ++i) {
        const Lane& lane = lanes_[i];
        if (lane.selection == WMT_OFF) continue;
        // If lane 0 has a ready sample numbered 7 and lane 1 a waiting object numbered 5, the
        // object is processed first and its sample goes out before number 7. Should the decoder
        // hold it back, the next pass picks number 7.
        if (!lane.ready.empty() && lane.ready.front().order < bestOrder) {
          best = i;
          bestIsReady = true;
          bestOrder = lane.ready.front().order;
        }
        if (!lane.waiting.empty() && lane.waiting.front().order < bestOrder) {
          best = i;
          bestIsReady = false;
          bestOrder = lane.waiting.front().order;
        }
      }
      if (best < lanes_.size() && bestIsReady) {
        Deliver(best, consume, out);
        return S_OK;
      }
      if (best < lanes_.size()) {
        Lane& lane = lanes_[best];
        Waiting waiting = std::move(lane.waiting.front());
        lane.waiting.pop_front();
        lane.waitingBytes -= waiting.object.data.size();
        if (HRESULT hr = Process(best, std::move(waiting)); FAILED(hr)) return hr;
        continue;
      }
      Waiting waiting;
      size_t index = 0;
      // Reached only when no selected lane holds a sample or an object, so the file has to supply
      // more.
      if (ReadObject(waiting, index)) {
        if (lanes_[index].Deliverable())
          if (HRESULT hr = Process(index, std::move(waiting)); FAILED(hr)) return hr;
        continue;
      }
      bool drainedAny = false;
      // All lanes are drained before the next choice. They are numbered lane by lane, so the
      // remaining samples of a lower lane come out before those of a higher one.
      for (size_t i = 0; i < lanes_.size(); ++i) {
        if (lanes_[i].selection == WMT_OFF || lanes_[i].drained) continue;
        if (HRESULT hr = Drain(i); FAILED(hr)) return hr;
        drainedAny = true;
      }
      // With nothing left to drain and all queues empty, the reason noted by ReadObject becomes
      // the result.
      if (!drainedAny) return FAILED(endResult_) ? endResult_ : NS_E_NO_MORE_SAMPLES;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace wmf
