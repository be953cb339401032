// What the form-against-reference tests of the row operations share: rows allocated to their
// exact length, random content, the widths and unaligned starts every family is run at, and
// whether this processor runs a form.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "cpu_features.h"
#include "guarded_buffer.h"
#include "row_flags.h"
#include "test_seed.h"

namespace rowops_test {

constexpr int kWidestRow = 67;  // every width 1..67: each vector width and its remainders
constexpr int kMisalignments[] = {0, 1, 3};

// A row (or a whole rectangle) of exactly `size` bytes from `data()` on. The sanitizer build
// takes it from the heap, so a read or write on either side is reported; the other builds
// end it at an inaccessible page, so one past the end crashes. `misalignment` bytes in front
// move the start off any alignment.
class TestRow {
 public:
  TestRow(size_t size, int misalignment = 0) : size_(size) {
#if defined(__SANITIZE_ADDRESS__)
    heap_ = std::make_unique<uint8_t[]>(size + misalignment);
    data_ = heap_.get() + misalignment;
#else
    guarded_ = std::make_unique<GuardedBuffer>(size + misalignment);
    data_ = guarded_->data() + misalignment;
#endif
  }
  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  uint8_t& operator[](size_t index) { return data_[index]; }
  uint8_t operator[](size_t index) const { return data_[index]; }
  void Fill(uint8_t value) { std::memset(data_, value, size_); }
  void FillRandom(std::mt19937& rng) {
    for (size_t i = 0; i < size_; ++i) data_[i] = static_cast<uint8_t>(rng());
  }
  void CopyFrom(const TestRow& other) { std::memcpy(data_, other.data_, size_); }
  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(data_, data_ + size_); }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> heap_;
  std::unique_ptr<GuardedBuffer> guarded_;
  uint8_t* data_ = nullptr;
};

// True when this processor runs a form that needs `features` (CPU feature bits; the
// floating-point stretch's selection bit needs nothing).
inline bool ProcessorRuns(int32_t features) {
  if ((features & CpuFlag::MMX) && !__builtin_cpu_supports("mmx")) return false;
  if ((features & CpuFlag::MMXEXT) && !__builtin_cpu_supports("sse")) return false;
  if ((features & CpuFlag::SSE2) && !__builtin_cpu_supports("sse2")) return false;
  return true;
}

inline std::mt19937& Random() {
  static std::mt19937 rng(TestSeed());
  return rng;
}

// Sets the three process switches for one scope and clears them after.
class SwitchesSet {
 public:
  SwitchesSet(uint8_t mmx, uint8_t mmxExt, uint8_t fpuBlend) {
    rowops::useMmx = mmx;
    rowops::useMmxExt = mmxExt;
    rowops::useFpuBlend = fpuBlend;
  }
  ~SwitchesSet() { rowops::useMmx = rowops::useMmxExt = rowops::useFpuBlend = 0; }
  SwitchesSet(const SwitchesSet&) = delete;
  SwitchesSet& operator=(const SwitchesSet&) = delete;
};

}  // namespace rowops_test
