// TaskMemoryOwner: a block from CoTaskMemAlloc (a programmatic identifier an interface hands
// out, a media type block, say), freed with CoTaskMemFree when the owner goes out of scope or is
// reset; Detach hands it to an out-parameter.
#pragma once

#include <utility>

#include "task_memory.h"
#include "wintypes.h"

namespace qovcom {

template <class T>
class TaskMemoryOwner {
 public:
  TaskMemoryOwner() = default;
  // Adopts a block the caller owns (null allowed).
  explicit TaskMemoryOwner(T* block) : block_(block) {}
  TaskMemoryOwner(const TaskMemoryOwner&) = delete;
  TaskMemoryOwner& operator=(const TaskMemoryOwner&) = delete;
  TaskMemoryOwner(TaskMemoryOwner&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  TaskMemoryOwner& operator=(TaskMemoryOwner&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.block_, nullptr));
    return *this;
  }
  ~TaskMemoryOwner() { Reset(); }

  T* Get() const { return block_; }
  T* operator->() const { return block_; }
  explicit operator bool() const { return block_ != nullptr; }

  // Frees the held block and adopts `block` (null allowed).
  void Reset(T* block = nullptr) { CoTaskMemFree(std::exchange(block_, block)); }
  // Gives the block to the caller, who then frees it.
  T* Detach() { return std::exchange(block_, nullptr); }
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
