// The properties of one writer input: its media type, read and replaced by the client, then
// handed back to the writer with SetInputProps.
#pragma once

#include "wmf_media_type_block.h"
#include "wmf_writer.h"

namespace wmf {

// A new input properties object holding a copy of `type`, with one reference.
HRESULT CreateInputMediaProps(const MediaTypeBlock& type, IWMInputMediaProps** out);
// A copy of the media type of any media properties (an input's, a profile stream's), read
// through the interface: size first, then the block. E_INVALIDARG for null properties, a type
// that cannot be read or one beyond MediaTypeBlock::kMaxClientFormat.
HRESULT MediaTypeOfProps(IWMMediaProps* props, MediaTypeBlock& type);

}  // namespace wmf
