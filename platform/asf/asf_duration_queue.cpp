#include "asf_duration_queue.h"

#include <utility>

namespace asf {

void DurationQueue::Push(MediaObject&& object) {
  const int64_t fixed = fixed_[object.streamNumber & 0x7F];
  // The previous object of this stream, if it still waits, ends where this one begins; a time
  // that does not move forward says nothing about its duration.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->object.streamNumber != object.streamNumber) continue;
    if (!it->settled) {
      int64_t step = object.presentationTime - it->object.presentationTime;
      it->object.duration = step > 0 ? step : 0;
      it->settled = true;
    }
    break;
  }
  Entry entry;
  if (object.duration == 0 && fixed > 0) object.duration = fixed;
  entry.settled = object.duration > 0;
  bytes_ += object.data.size();
  entry.object = std::move(object);
  entries_.push_back(std::move(entry));
}

void DurationQueue::PopFront(MediaObject& out) {
  bytes_ -= entries_.front().object.data.size();
  out = std::move(entries_.front().object);
  entries_.pop_front();
}

bool DurationQueue::PopReady(MediaObject& out) {
  if (entries_.empty()) return false;
  if (!entries_.front().settled && entries_.size() <= maxObjects_ && bytes_ <= maxBytes_) return false;
  PopFront(out);
  return true;
}

bool DurationQueue::PopAny(MediaObject& out) {
  if (entries_.empty()) return false;
  PopFront(out);
  return true;
}

void DurationQueue::Clear() {
  entries_.clear();
  bytes_ = 0;
}

}  // namespace asf
