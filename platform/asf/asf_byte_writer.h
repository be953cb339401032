// A little-endian appender that builds ASF objects in memory, and the patching of a size field
// once an object's contents are known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "asf_guid.h"

namespace asf {

class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) { PutLe(v, 2); }
  void U32(uint32_t v) { PutLe(v, 4); }
  void U64(uint64_t v) { PutLe(v, 8); }
  void PutGuid(const Guid& g) { Bytes(g.bytes); }
  void Bytes(std::span<const uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  // UTF-16LE code units, no terminator.
  void Utf16(std::u16string_view text) {
    for (char16_t c : text) U16(static_cast<uint16_t>(c));
  }

  // Starts an object: its GUID and a size field patched by EndObject; returns the mark to pass.
  size_t BeginObject(const Guid& id) {
    const size_t mark = bytes_.size();
    PutGuid(id);
    U64(0);
    return mark;
  }
  void EndObject(size_t mark) { PatchLe(mark + 16, bytes_.size() - mark, 8); }
  void PatchLe(size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  void PutLe(uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace asf
