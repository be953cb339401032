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
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::thread::hardware_concurrency() > 1;
  return CPU_COUNT(&allowed) > 1;
}

}  // namespace

std::unique_ptr<DecodeWorker> DecodeWorker::Start(AVCodecContext* context) {
  if (!SecondCpuAllowed()) return nullptr;
  std::unique_ptr<DecodeWorker> worker(new (std::nothrow) DecodeWorker(context));
  if (!worker) return nullptr;
  try {
    worker->thread_ = std::thread([raw = worker.get()] { raw->Run(); });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return worker;
}

DecodeWorker::~DecodeWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DecodeWorker::Submit(PacketPtr packet) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !waiting_; });
  waiting_ = std::move(packet);
  lock.unlock();
  changed_.notify_all();
}

void DecodeWorker::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !waiting_ && !decoding_; });
}

std::deque<DecodeWorker::Output> DecodeWorker::TakeOutputs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(outputs_, {});
}

void DecodeWorker::Give(Output&& output) {
  std::lock_guard<std::mutex> lock(mutex_);
  outputs_.push_back(std::move(output));
}

void DecodeWorker::DecodeOne(AVPacket* packet) {
  Output sent;
  sent.sendResult = avcodec_send_packet(context_, packet);
  const bool outOfMemory = sent.sendResult == AVERROR(ENOMEM);
  Give(std::move(sent));
  if (outOfMemory) return;
  for (;;) {
    Output picture;
    picture.picture.reset(av_frame_alloc());
    const int received = picture.picture ? avcodec_receive_frame(context_, picture.picture.get()) : AVERROR(ENOMEM);
    if (received == AVERROR(ENOMEM)) {
      Output failure;
      failure.kind = Output::Kind::kOutOfMemory;
      Give(std::move(failure));
      return;
    }
    if (received < 0) return;  // wants input, or a damaged picture (lost; decoding goes on)
    picture.kind = Output::Kind::kPicture;
    Give(std::move(picture));
  }
}

void DecodeWorker::Run() {
  for (;;) {
    PacketPtr packet;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || waiting_; });
      if (stop_) return;
      packet = std::move(waiting_);
      decoding_ = true;
    }
    changed_.notify_all();  // room for the next packet
    DecodeOne(packet.get());
    {
      std::lock_guard<std::mutex> lock(mutex_);
      decoding_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace wmf
