// The properties of one reader output: its media type, read and replaced by the client, then
// handed back to the reader with SetOutputProps.
#pragma once

#include "qovcom/unknown.h"
#include "wmf_media_type_block.h"
#include "wmf_media_types.h"

// {0AA4BE61-8BCF-4BF8-BB55-9895E192DE4D}
inline constexpr IID IID_IWMOutputMediaProps = {0x0AA4BE61, 0x8BCF, 0x4BF8, {0xBB, 0x55, 0x98, 0x95, 0xE1, 0x92, 0xDE, 0x4D}};

struct IWMOutputMediaProps : IUnknown {
  // The major type of the output; E_INVALIDARG for a null pointer.
  virtual HRESULT GetType(GUID* type) = 0;
  // The media type as one block (header, then format): with `type` null, *size receives the
  // block's size; a *size too small gives ASF_E_BUFFERTOOSMALL; E_INVALIDARG for a null size.
  virtual HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) = 0;
  // Replaces the media type with a copy of `type` and its format; the reader checks it only at
  // SetOutputProps. E_POINTER for null, E_INVALIDARG for an unusable format pointer or size.
  virtual HRESULT SetMediaType(WM_MEDIA_TYPE* type) = 0;
};

namespace wmf {

// A new output properties object holding a copy of `type`, with one reference.
HRESULT CreateOutputMediaProps(const MediaTypeBlock& type, IWMOutputMediaProps** out);

}  // namespace wmf
