// One-dimensional arrays of bytes as clients hand them over and get them back: a checked,
// read-only view of a client's array and a new array made from bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qovcom/oleauto.h"

namespace qovcom {

// The bytes of a client's one-dimensional array of 1-byte elements, accessed (locked) for the
// view's life. Open refuses anything else, so reads never leave the array's data.
class ByteVectorView {
 public:
  ByteVectorView() = default;
  ByteVectorView(const ByteVectorView&) = delete;
  ByteVectorView& operator=(const ByteVectorView&) = delete;
  ~ByteVectorView();

  // E_INVALIDARG for a null array, one with other than one dimension or with elements of
  // another size, or one whose data is missing; otherwise the array's own access result. An
  // empty array is accepted (size 0).
  HRESULT Open(SAFEARRAY* array);

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  SAFEARRAY* array_ = nullptr;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A new VT_UI1 vector (lower bound 0) holding a copy of size bytes at data (data may be null
// when size is 0). Null when it cannot be made (no memory, or more bytes than an array holds).
SAFEARRAY* NewByteVector(const uint8_t* data, size_t size);

}  // namespace qovcom
