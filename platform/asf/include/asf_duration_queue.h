// Holds completed media objects in file order until each one's duration is known: at once for
// a stream with a fixed frame duration or when the object carried its own, otherwise when the
// next object of the same stream arrives (the difference of their times). The queue is bounded:
// past its object or byte limit the oldest object leaves with its duration unknown (0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "asf_media_object.h"

namespace asf {

class DurationQueue {
 public:
  DurationQueue(size_t maxObjects, size_t maxBytes) : maxObjects_(maxObjects), maxBytes_(maxBytes) {}

  // The fixed duration (100-ns units) of every object of a stream; 0 clears it.
  void SetFixedDuration(uint8_t streamNumber, int64_t duration) { fixed_[streamNumber & 0x7F] = duration; }
  // Adds an object at the back; settles the duration of the stream's previous unsettled object.
  void Push(MediaObject&& object);
  // Takes the front object when its duration is settled or a limit is passed; false otherwise.
  bool PopReady(MediaObject& out);
  // Takes the front object whatever its state (end of data); false when empty.
  bool PopAny(MediaObject& out);
  void Clear();
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    MediaObject object;
    bool settled = false;
  };
  void PopFront(MediaObject& out);

  std::deque<Entry> entries_;
  std::array<int64_t, 128> fixed_{};
  size_t maxObjects_;
  size_t maxBytes_;
  size_t bytes_ = 0;
};

}  // namespace asf
