/*
 * Keeps a media type as a header plus its own copy of the format bytes, and converts to and from
 * the client's WM_MEDIA_TYPE. The stored header holds no pointers; one to the format is made
 * afresh each time a header is handed out, aimed at the block's own bytes or at the client's copy.
 */
#include "wmf_media_type_block.h"

#include <cstring>
#include <new>

#include "wmf_results.h"

namespace wmf {

MediaTypeBlock::MediaTypeBlock(const WM_MEDIA_TYPE& header, const void* format, size_t formatSize)
    : header_(header), empty_(false) {
  // Both pointers belong to the caller's memory, which may be gone when the block is used later.
  header_.pUnk = nullptr;
  header_.pbFormat = nullptr;
  if (formatSize > 0) {
    const auto* bytes = static_cast<const uint8_t*>(format);
    format_.assign(bytes, bytes + formatSize);
  }
  header_.cbFormat = static_cast<ULONG>(format_.size());
}

WM_MEDIA_TYPE MediaTypeBlock::Header() const {
  WM_MEDIA_TYPE header = header_;
  header.cbFormat = static_cast<ULONG>(format_.size());
  // The pointer is only read through by clients of Header(); the block itself is not changed.
  header.pbFormat = format_.empty() ? nullptr : const_cast<BYTE*>(format_.data());
  return header;
}

HRESULT MediaTypeBlock::CopyTo(WM_MEDIA_TYPE* out, DWORD* size) const {
  if (!size) return E_INVALIDARG;
  if (empty_) return E_UNEXPECTED;
  const DWORD needed = BlockSize();
  if (!out) {
    *size = needed;
    return S_OK;
  }
  if (*size < needed) {
    *size = needed;
    return ASF_E_BUFFERTOOSMALL;
  }
  // The client gets one contiguous block, the structure and then the format, with pbFormat
  // pointing into that same block. It therefore stays usable after this object is changed or
  // released.
  WM_MEDIA_TYPE header = header_;
  header.cbFormat = static_cast<ULONG>(format_.size());
  auto* formatInClient = reinterpret_cast<BYTE*>(out) + sizeof(WM_MEDIA_TYPE);
  header.pbFormat = format_.empty() ? nullptr : formatInClient;
  std::memcpy(out, &header, sizeof header);
  if (!format_.empty()) std::memcpy(formatInClient, format_.data(), format_.size());
  *size = needed;
  return S_OK;
}

HRESULT MediaTypeBlock::FromClient(const WM_MEDIA_TYPE* type, MediaTypeBlock& out) {
  if (!type) return E_POINTER;
  // Checked before anything is read through pbFormat: a length without a pointer is refused, while
  // a length of 0 is accepted with or without one.
  if (type->cbFormat > kMaxClientFormat || (type->cbFormat > 0 && !type->pbFormat)) return E_INVALIDARG;
  // MediaPropsObject::SetMediaType passes this result straight to a COM client, which expects an
  // HRESULT and not an exception.
  try {
    out = MediaTypeBlock(*type, type->pbFormat, type->cbFormat);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace wmf
