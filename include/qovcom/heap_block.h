// HeapBlock: a process-heap block of `T` elements that knows how many it holds, freed when the
// owner goes out of scope or is reset. For trivially copyable element types only: the block is
// raw memory, zero-filled on request.
#pragma once

#include <cstddef>
#include <limits>
#include <type_traits>
#include <utility>

#include "win32.h"

namespace qovcom {

template <class T>
class HeapBlock {
  static_assert(std::is_trivially_copyable_v<T>, "a heap block holds plain values");

 public:
  HeapBlock() = default;
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  HeapBlock(HeapBlock&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  HeapBlock& operator=(HeapBlock&& other) noexcept {
    if (this != &other) {
      Reset();
      data_ = std::exchange(other.data_, nullptr);
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }
  ~HeapBlock() { Reset(); }

  // A block of `count` elements (zero-filled when `zeroed`); empty when memory runs out or the
  // byte size does not fit.
  static HeapBlock Allocate(size_t count, bool zeroed = false) {
    HeapBlock block;
    if (count > std::numeric_limits<SIZE_T>::max() / sizeof(T)) return block;
    void* memory = HeapAlloc(GetProcessHeap(), zeroed ? HEAP_ZERO_MEMORY : 0, count * sizeof(T));
    if (!memory) return block;
    block.data_ = static_cast<T*>(memory);
    block.count_ = count;
    return block;
  }

  T* data() const { return data_; }
  size_t size() const { return count_; }
  size_t bytes() const { return count_ * sizeof(T); }
  bool empty() const { return data_ == nullptr; }
  explicit operator bool() const { return data_ != nullptr; }
  T& operator[](size_t index) const { return data_[index]; }

  // Gives the block to the caller, who then frees it with HeapFree; the owner is left empty.
  T* Detach() {
    count_ = 0;
    return std::exchange(data_, nullptr);
  }

  // Frees the block, leaving the owner empty.
  void Reset() {
    if (T* old = std::exchange(data_, nullptr)) HeapFree(GetProcessHeap(), 0, old);
    count_ = 0;
  }

 private:
  T* data_ = nullptr;
  size_t count_ = 0;
};

}  // namespace qovcom
