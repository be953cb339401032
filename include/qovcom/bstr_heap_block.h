// BstrHeapBlock: a process-heap block of BSTR slots that owns the strings put in it as well as
// the block. Detach hands both to a client, who frees each string and then the block.
#pragma once

#include <cstddef>
#include <utility>

#include "bstr_owner.h"
#include "heap_block.h"

namespace qovcom {

class BstrHeapBlock {
 public:
  BstrHeapBlock() = default;
  BstrHeapBlock(BstrHeapBlock&&) noexcept = default;
  BstrHeapBlock& operator=(BstrHeapBlock&& other) noexcept {
    if (this != &other) {
      Reset();
      slots_ = std::move(other.slots_);
    }
    return *this;
  }
  ~BstrHeapBlock() { Reset(); }

  // A block of `count` null slots; empty when memory runs out.
  static BstrHeapBlock Allocate(size_t count) {
    BstrHeapBlock block;
    block.slots_ = HeapBlock<BSTR>::Allocate(count, true);
    return block;
  }

  size_t size() const { return slots_.size(); }
  explicit operator bool() const { return static_cast<bool>(slots_); }
  BSTR operator[](size_t index) const { return slots_[index]; }

  // The string `text` goes into slot `index`; the one there before is freed.
  void Put(size_t index, BstrOwner text) { BstrOwner replaced(std::exchange(slots_[index], text.Detach())); }

  // Gives the block and its strings to the caller; the owner is left empty.
  BSTR* Detach() { return slots_.Detach(); }

  // Frees every string and the block.
  void Reset() {
    for (size_t index = 0; index < slots_.size(); ++index) SysFreeString(std::exchange(slots_[index], nullptr));
    slots_.Reset();
  }

 private:
  HeapBlock<BSTR> slots_;
};

}  // namespace qovcom
