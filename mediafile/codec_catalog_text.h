// What the catalogue's two halves share: its strings (std::bad_alloc when memory runs out),
// the two-call text reads of the runtime, and a stream configuration's media type block.
#pragma once

#include <algorithm>
#include <new>
#include <vector>

#include "codec_catalog.h"
#include "wmf_media_props.h"

namespace qovwmv {

qovcom::BstrOwner CatalogString(const char16_t* text);

// The media type block of a stream configuration; empty on any failure.
std::vector<uint8_t> ReadMediaType(IWMStreamConfig* config);

template <class Read>
qovcom::BstrOwner ReadCodecText(Read read) {
  DWORD length = 0;
  if (FAILED(read(nullptr, &length))) return {};
  std::vector<WCHAR> buffer(size_t{length} + 1, u'\0');
  if (FAILED(read(buffer.data(), &length))) return {};
  buffer[std::min<size_t>(length, buffer.size() - 1)] = u'\0';
  return CatalogString(buffer.data());
}

}  // namespace qovwmv
