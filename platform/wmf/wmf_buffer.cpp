/*
 * Keeps freed sample memory for reuse and wraps blocks of it as COM buffers. A buffer's last
 * release gives its block back to the pool, and the mutex allows that from several threads at
 * once. Each buffer shares ownership of its pool, so the pool lives as long as a buffer that must
 * return to it.
 */
#include "wmf_buffer.h"

#include <algorithm>
#include <utility>

#include "wmf_object_counts.h"

namespace wmf {

qovcom::ModuleCounts& ObjectCounts() {
  static qovcom::ModuleCounts counts;
  return counts;
}

std::vector<uint8_t> BufferPool::Take(size_t size) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < free_.size(); ++i) {
      // The first block with enough capacity is taken, so the resize never reallocates. A reused
      // block keeps old bytes, while a new one is zeroed; callers must not count on zeros.
      if (free_[i].capacity() < size) continue;
      std::vector<uint8_t> block = std::move(free_[i]);
      free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
      block.resize(size);
      return block;
    }
  }
  return std::vector<uint8_t>(size);
}

void BufferPool::Give(std::vector<uint8_t>&& block) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (free_.size() < kMaxKept) {
    free_.push_back(std::move(block));
    return;
  }
  // Full: the block takes the place of the smallest kept one, so that blocks of a new, larger
  // picture size are kept rather than made afresh for every picture.
  auto smallest = std::min_element(free_.begin(), free_.end(),
                                   [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
  // A block no larger than the smallest kept one is not taken over and stays with the caller.
  if (smallest->capacity() < block.capacity()) *smallest = std::move(block);
}

void BufferPool::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  free_.clear();
}

namespace {

class SampleBuffer : public INSSBuffer {
 public:
  SampleBuffer(std::vector<uint8_t>&& bytes, std::shared_ptr<BufferPool> pool)
      : bytes_(std::move(bytes)), pool_(std::move(pool)) {}

  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_INSSBuffer) return static_cast<INSSBuffer*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  // The memory may be handed out again from here on, so pointers got from GetBuffer end with the
  // last reference. Without a pool the bytes are freed with the object.
  void FinalRelease() {
    if (pool_) pool_->Give(std::move(bytes_));
  }

  HRESULT GetLength(DWORD* length) override {
    if (!length) return E_INVALIDARG;
    *length = static_cast<DWORD>(bytes_.size());
    return S_OK;
  }
  // The pointer still belongs to this object, and an empty block gives null.
  HRESULT GetBuffer(BYTE** buffer) override {
    if (!buffer) return E_INVALIDARG;
    *buffer = bytes_.empty() ? nullptr : bytes_.data();
    return S_OK;
  }
  HRESULT GetBufferAndLength(BYTE** buffer, DWORD* length) override {
    if (!buffer || !length) return E_INVALIDARG;
    *buffer = bytes_.empty() ? nullptr : bytes_.data();
    *length = static_cast<DWORD>(bytes_.size());
    return S_OK;
  }

 private:
  std::vector<uint8_t> bytes_;
  std::shared_ptr<BufferPool> pool_;
};

}  // namespace

HRESULT CreateSampleBuffer(std::vector<uint8_t>&& bytes, std::shared_ptr<BufferPool> pool, INSSBuffer** out) {
  return qovcom::CreateComInstance<SampleBuffer>(ObjectCounts(), nullptr, IID_INSSBuffer, reinterpret_cast<void**>(out),
                                                 std::move(bytes), std::move(pool));
}

}  // namespace wmf
