// A heap buffer whose last byte sits right before an inaccessible page, so that a kernel
// that reads or writes one byte past its picture crashes the test at once.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>

class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t size) : size_(size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t dataPages = (size + page - 1) / page;
    mappedSize_ = (dataPages + 1) * page;
    void* base = mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
    mapped_ = static_cast<uint8_t*>(base);
    mprotect(mapped_ + dataPages * page, page, PROT_NONE);
    data_ = mapped_ + dataPages * page - size;
  }
  ~GuardedBuffer() { munmap(mapped_, mappedSize_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  uint8_t& operator[](size_t i) { return data_[i]; }

  void Fill(uint8_t value) { std::memset(data_, value, size_); }
  void FillRandom(std::mt19937& rng) {
    for (size_t i = 0; i < size_; ++i) data_[i] = static_cast<uint8_t>(rng());
  }
  bool Equals(const GuardedBuffer& other) const {
    return size_ == other.size_ && std::memcmp(data_, other.data_, size_) == 0;
  }

 private:
  size_t size_;
  size_t mappedSize_ = 0;
  uint8_t* mapped_ = nullptr;
  uint8_t* data_ = nullptr;
};
