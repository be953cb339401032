// Reading a text from the runtime by its two-call protocol: a first call without a buffer
// gives the length (counting the terminating NUL), a second fills a buffer of that length.
#pragma once

#include <string>

#include "qovcom/hresult.h"
#include "qovcom/oleauto.h"
#include "wmf_media_types.h"

namespace qovwmv {

// read(buffer, &length) is one call of the protocol. *text receives the characters before the
// first NUL; on failure it is left as it was and the failing result is returned.
template <class Read>
HRESULT ReadRuntimeText(Read read, std::u16string* text) {
  DWORD length = 0;
  HRESULT hr = read(static_cast<WCHAR*>(nullptr), &length);
  if (FAILED(hr)) return hr;
  // One character more than asked for, terminated, so a runtime that leaves out the NUL it
  // counted still gives a terminated text.
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  hr = read(buffer.data(), &length);
  if (FAILED(hr)) return hr;
  buffer.resize(buffer.find(u'\0'));
  *text = std::move(buffer);
  return S_OK;
}

}  // namespace qovwmv
