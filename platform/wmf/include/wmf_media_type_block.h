// One media type held by the reader: the WM_MEDIA_TYPE header and its format bytes, handed to
// clients as one block (header, then format, with pbFormat pointing at the format).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wmf_media_types.h"

namespace wmf {

class MediaTypeBlock {
 public:
  MediaTypeBlock() = default;
  // A type with the fields of `header` (its pUnk, cbFormat and pbFormat are ignored) and a copy
  // of `formatSize` bytes at `format` (null only with size 0).
  MediaTypeBlock(const WM_MEDIA_TYPE& header, const void* format, size_t formatSize);

  // True for a default-constructed block, which describes nothing.
  bool empty() const { return empty_; }
  // The header, with cbFormat set and pbFormat pointing at this block's format (null when the
  // format is empty); valid while the block lives unchanged.
  WM_MEDIA_TYPE Header() const;
  const GUID& majortype() const { return header_.majortype; }
  const GUID& subtype() const { return header_.subtype; }
  const GUID& formattype() const { return header_.formattype; }
  const std::vector<uint8_t>& format() const { return format_; }
  std::vector<uint8_t>& format() { return format_; }
  // Bytes of the block a client receives: sizeof(WM_MEDIA_TYPE) plus the format.
  DWORD BlockSize() const { return static_cast<DWORD>(sizeof(WM_MEDIA_TYPE) + format_.size()); }

  // The client's side of the two-call protocol: with `out` null, *size := BlockSize() and S_OK;
  // with *size below BlockSize(), ASF_E_BUFFERTOOSMALL (*size := BlockSize()); otherwise the
  // block is copied to `out` with pbFormat pointing behind the header in the client's buffer.
  // E_INVALIDARG for a null size; E_UNEXPECTED for an empty block.
  HRESULT CopyTo(WM_MEDIA_TYPE* out, DWORD* size) const;

  // Copies a client's media type: E_POINTER for a null type, E_INVALIDARG for a format of more
  // than kMaxClientFormat bytes or a non-empty format with a null pbFormat.
  static HRESULT FromClient(const WM_MEDIA_TYPE* type, MediaTypeBlock& out);
  static constexpr ULONG kMaxClientFormat = 1u << 20;

 private:
  WM_MEDIA_TYPE header_{};
  std::vector<uint8_t> format_;
  bool empty_ = true;
};

// The format read as a T when it holds at least sizeof(T) bytes, else null.
template <class T>
const T* FormatAs(const MediaTypeBlock& block) {
  return block.format().size() >= sizeof(T) ? reinterpret_cast<const T*>(block.format().data()) : nullptr;
}
template <class T>
T* FormatAs(MediaTypeBlock& block) {
  return block.format().size() >= sizeof(T) ? reinterpret_cast<T*>(block.format().data()) : nullptr;
}

}  // namespace wmf
