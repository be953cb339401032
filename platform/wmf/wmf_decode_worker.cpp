#include "wmf_decode_worker.h"

#include <new>
#include <system_error>
#include <utility>

namespace wmf {

std::unique_ptr<DecodeWorker> DecodeWorker::Start(AVCodecContext* context, Converter convert) {
  std::unique_ptr<DecodeWorker> worker(new (std::nothrow) DecodeWorker(context, std::move(convert)));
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
  changed_.wait(lock, [&] { return !waiting_ && !busy_; });
}

std::deque<DecodeWorker::Output> DecodeWorker::TakeOutputs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(outputs_, {});
}

std::deque<DecodeWorker::Output> DecodeWorker::DecodeOne(AVPacket* packet) {
  std::deque<Output> produced;
  Output sent;
  sent.sendResult = avcodec_send_packet(context_, packet);
  const bool outOfMemory = sent.sendResult == AVERROR(ENOMEM);
  produced.push_back(std::move(sent));
  if (outOfMemory) return produced;
  if (!frame_) frame_.reset(av_frame_alloc());
  auto failed = [&] {
    Output failure;
    failure.kind = Output::Kind::kOutOfMemory;
    produced.push_back(std::move(failure));
    return produced;
  };
  if (!frame_) return failed();
  for (;;) {
    const int received = avcodec_receive_frame(context_, frame_.get());
    if (received == AVERROR(ENOMEM)) return failed();
    if (received < 0) return produced;  // wants input, or a damaged picture (lost; decoding goes on)
    Output picture;
    picture.kind = Output::Kind::kPicture;
    picture.time = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
    picture.keyFrame = frame_->key_frame != 0;
    const bool converted = convert_(*frame_, picture.bytes);
    av_frame_unref(frame_.get());
    if (!converted) return failed();
    produced.push_back(std::move(picture));
  }
}

void DecodeWorker::Run() {
  for (;;) {
    PacketPtr packet;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || waiting_; });
      if (!waiting_) return;
      packet = std::move(waiting_);
      busy_ = true;
    }
    changed_.notify_all();
    std::deque<Output> produced = DecodeOne(packet.get());
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (Output& output : produced) outputs_.push_back(std::move(output));
      busy_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace wmf
