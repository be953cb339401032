// TaskMemoryOwner: a block handed out by an interface from CoTaskMemAlloc (a programmatic
// identifier, say), freed with CoTaskMemFree when the owner goes out of scope.
#pragma once

#include <utility>

#include "task_memory.h"
#include "wintypes.h"

namespace qovcom {

template <class T>
class TaskMemoryOwner {
 public:
  TaskMemoryOwner() = default;
  TaskMemoryOwner(const TaskMemoryOwner&) = delete;
  TaskMemoryOwner& operator=(const TaskMemoryOwner&) = delete;
  ~TaskMemoryOwner() { Reset(); }

  T* Get() const { return block_; }
  void Reset() { CoTaskMemFree(std::exchange(block_, nullptr)); }
  // Frees the held block and exposes the slot for an out-parameter.
  T** Out() {
    Reset();
    return &block_;
  }

 private:
  T* block_ = nullptr;
};

// The text form most interfaces hand out.
using TaskMemoryText = TaskMemoryOwner<OLECHAR>;

}  // namespace qovcom
