/*
 * Runs decoding and conversion on two threads joined by queues: a one-packet slot, the staged
 * answers, then the outputs. One mutex guards the slot, queues and flags, while decoding and
 * converting run outside it. One condition variable serves waits with different conditions, so
 * changes are announced with notify_all. With one thread per step and first-in, first-out queues,
 * outputs keep the decoder's order.
 */
#include "wmf_decode_worker.h"

#include <sched.h>

#include <new>
#include <system_error>
#include <utility>

namespace wmf {

namespace {

// True when this process may run on more than one CPU: on one, threads would only take turns.
bool SecondCpuAllowed() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // The affinity call can fail, for instance when the system's CPU mask is larger than cpu_set_t;
  // the fallback may report 0 for unknown, which counts as one CPU.
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::thread::hardware_concurrency() > 1;
  return CPU_COUNT(&allowed) > 1;
}

}  // namespace

std::unique_ptr<DecodeWorker> DecodeWorker::Start(AVCodecContext* context, Converter convert) {
  if (!SecondCpuAllowed()) return nullptr;
  std::unique_ptr<DecodeWorker> worker(new (std::nothrow) DecodeWorker(context, std::move(convert)));
  if (!worker) return nullptr;
  try {
    worker->decodeThread_ = std::thread([raw = worker.get()] { raw->RunDecoding(); });
    worker->convertThread_ = std::thread([raw = worker.get()] { raw->RunConversion(); });
  } catch (const std::system_error&) {
    return nullptr;  // the destructor stops the thread that did start
  }
  return worker;
}

DecodeWorker::~DecodeWorker() {
  {
    // Setting the flag under the mutex keeps a thread from missing it between testing its
    // condition and going to sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (decodeThread_.joinable()) decodeThread_.join();
  if (convertThread_.joinable()) convertThread_.join();
}

void DecodeWorker::Submit(PacketPtr packet) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits for the slot only, not for decoding. The packet must not be null: a null one looks like
  // an empty slot and is never taken up.
  changed_.wait(lock, [&] { return !waiting_; });
  waiting_ = std::move(packet);
  lock.unlock();
  changed_.notify_all();
}

void DecodeWorker::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Each thread raises its flag under the same lock in which it empties its source, so a packet or
  // answer in transit cannot look like idleness.
  changed_.wait(lock, [&] { return !waiting_ && !decoding_ && staged_.empty() && !converting_; });
}

std::deque<DecodeWorker::Output> DecodeWorker::TakeOutputs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(outputs_, {});
}

bool DecodeWorker::Stage(Staged&& staged) {
  const bool picture = staged.output.kind == Output::Kind::kPicture;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Only pictures count against the limit; send results and failures pass at once. With two
    // pictures staged, a third waits here until the conversion takes one or the worker stops.
    if (picture) changed_.wait(lock, [&] { return stop_ || stagedPictures_ < kMaxStagedPictures; });
    if (stop_) return false;
    if (picture) ++stagedPictures_;
    staged_.push_back(std::move(staged));
  }
  changed_.notify_all();
  return true;
}

void DecodeWorker::DecodeOne(AVPacket* packet) {
  Staged sent;
  sent.output.sendResult = avcodec_send_packet(context_, packet);
  const bool outOfMemory = sent.output.sendResult == AVERROR(ENOMEM);
  // The send result goes ahead of the packet's pictures, so a reader of the outputs can tell which
  // packet they followed.
  if (!Stage(std::move(sent)) || outOfMemory) return;
  for (;;) {
    Staged picture;
    picture.picture.reset(av_frame_alloc());
    const int received = picture.picture ? avcodec_receive_frame(context_, picture.picture.get()) : AVERROR(ENOMEM);
    if (received == AVERROR(ENOMEM)) {
      Staged failure;
      failure.output.kind = Output::Kind::kOutOfMemory;
      Stage(std::move(failure));
      return;
    }
    if (received < 0) return;  // wants input, or a damaged picture (lost; decoding goes on)
    picture.output.kind = Output::Kind::kPicture;
    if (!Stage(std::move(picture))) return;
  }
}

void DecodeWorker::RunDecoding() {
  for (;;) {
    PacketPtr packet;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || waiting_; });
      if (stop_) return;
      packet = std::move(waiting_);
      decoding_ = true;
    }
    changed_.notify_all();
    DecodeOne(packet.get());
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Cleared only after the packet's answers are staged, so WaitIdle goes on to wait for their
      // conversion.
      decoding_ = false;
    }
    changed_.notify_all();
  }
}

void DecodeWorker::RunConversion() {
  for (;;) {
    Staged staged;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !staged_.empty(); });
      if (stop_) return;
      staged = std::move(staged_.front());
      staged_.pop_front();
      if (staged.output.kind == Output::Kind::kPicture) --stagedPictures_;
      converting_ = true;
    }
    changed_.notify_all();  // room for the next decoded picture
    Output output = std::move(staged.output);
    if (output.kind == Output::Kind::kPicture) {
      AVFrame& frame = *staged.picture;
      // The time may still be AV_NOPTS_VALUE when the frame has neither stamp.
      output.time = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
      output.keyFrame = frame.key_frame != 0;
      // A failed conversion changes the kind in place, so the failure keeps the picture's position
      // in the order.
      if (!convert_(frame, output.bytes)) output.kind = Output::Kind::kOutOfMemory;
      staged.picture.reset();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Adding the output and clearing the flag under one lock means that TakeOutputs after
      // WaitIdle misses nothing.
      outputs_.push_back(std::move(output));
      converting_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace wmf
