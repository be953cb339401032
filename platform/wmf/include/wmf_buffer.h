// Sample buffers: INSSBuffer, the interface through which the reader hands out the bytes of one
// sample, and the buffers behind it, whose storage returns to a pool when the client releases
// them (decoded pictures are large; reusing their memory avoids fresh page faults per picture).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "qovcom/unknown.h"

// {02750348-47A5-4EC2-8EF0-CA87800F6F94}
inline constexpr IID IID_INSSBuffer = {0x02750348, 0x47A5, 0x4EC2, {0x8E, 0xF0, 0xCA, 0x87, 0x80, 0x0F, 0x6F, 0x94}};

struct INSSBuffer : IUnknown {
  // Bytes of the sample; E_INVALIDARG for a null pointer.
  virtual HRESULT GetLength(DWORD* length) = 0;
  // The sample's bytes, valid until the buffer is released (null for an empty sample);
  // E_INVALIDARG for a null pointer.
  virtual HRESULT GetBuffer(BYTE** buffer) = 0;
  // Both at once; E_INVALIDARG when either pointer is null.
  virtual HRESULT GetBufferAndLength(BYTE** buffer, DWORD* length) = 0;
};

namespace wmf {

// Storage blocks kept for reuse. Safe to use from any thread.
class BufferPool {
 public:
  // A block of exactly `size` bytes, reused when one of that capacity is free (contents
  // unspecified). Throws std::bad_alloc when memory runs out.
  std::vector<uint8_t> Take(size_t size);
  // Keeps a block for reuse; beyond kMaxKept blocks the smallest is freed.
  void Give(std::vector<uint8_t>&& block);
  // Frees the blocks kept (those handed out come back as usual).
  void Clear();
  static constexpr size_t kMaxKept = 8;

 private:
  std::mutex mutex_;
  std::vector<std::vector<uint8_t>> free_;
};

// Wraps `bytes` in a new INSSBuffer with one reference; `pool` (may be null) gets the storage
// back at the last release. E_OUTOFMEMORY when the object cannot be made.
HRESULT CreateSampleBuffer(std::vector<uint8_t>&& bytes, std::shared_ptr<BufferPool> pool, INSSBuffer** out);

}  // namespace wmf
