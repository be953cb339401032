// The properties of one writer input: its media type, read and replaced by the client, then
// handed back to the writer with SetInputProps.
#pragma once

#include "wmf_media_type_block.h"
#include "wmf_writer.h"

namespace wmf {

// A new input properties object holding a copy of `type`, with one reference.
HRESULT CreateInputMediaProps(const MediaTypeBlock& type, IWMInputMediaProps** out);
// The media type held by input properties made here; E_INVALIDARG for null or foreign ones.
HRESULT InputPropsType(IWMInputMediaProps* props, MediaTypeBlock& type);

}  // namespace wmf
