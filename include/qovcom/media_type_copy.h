// MediaTypeCopy: an owned copy of a media type as media-type interfaces hand it out, one block
// holding the structure and, behind it, its format block (pbFormat points into the copy). For
// any media-type structure with `cbFormat` and `pbFormat` members.
#pragma once

#include <cstddef>
#include <cstdint>

#include "heap_block.h"

namespace qovcom {

template <class MediaType>
class MediaTypeCopy {
 public:
  MediaTypeCopy() = default;
  MediaTypeCopy(MediaTypeCopy&&) noexcept = default;
  MediaTypeCopy& operator=(MediaTypeCopy&&) noexcept = default;

  // A zero-filled block of `bytes` bytes to be filled by the media type's owner; false (the copy
  // left empty) when `bytes` cannot hold the structure or memory runs out.
  bool Allocate(size_t bytes) {
    block_.Reset();
    if (bytes < sizeof(MediaType)) return false;
    // Whole 8-byte units keep the structure aligned.
    block_ = HeapBlock<uint64_t>::Allocate((bytes + 7) / 8, true);
    bytes_ = block_ ? bytes : 0;
    return static_cast<bool>(block_);
  }

  MediaType* Get() const { return reinterpret_cast<MediaType*>(block_.data()); }
  MediaType* operator->() const { return Get(); }
  explicit operator bool() const { return static_cast<bool>(block_); }
  // Bytes of the copy, the structure included.
  size_t size() const { return bytes_; }

  // The format block when it lies inside the copy and holds at least `size` bytes, else null.
  uint8_t* FormatBlock(size_t size) const {
    const MediaType* type = Get();
    if (!type || !type->pbFormat || type->cbFormat < size) return nullptr;
    const auto* begin = reinterpret_cast<const uint8_t*>(type);
    const auto* format = reinterpret_cast<const uint8_t*>(type->pbFormat);
    if (format < begin + sizeof(MediaType) || format > begin + bytes_ || type->cbFormat > begin + bytes_ - format)
      return nullptr;
    return type->pbFormat;
  }

  void Reset() {
    block_.Reset();
    bytes_ = 0;
  }

 private:
  HeapBlock<uint64_t> block_;
  size_t bytes_ = 0;
};

}  // namespace qovcom
