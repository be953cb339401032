/*
 * Copies a name to a client buffer under the size-then-fetch protocol, for WORD and DWORD lengths
 * that count the terminating NUL.
 */
#include <cstring>
#include <limits>

#include "wmf_profile_object.h"
#include "wmf_results.h"

namespace wmf {

template <class Length>
HRESULT CopyNameOut(std::u16string_view text, WCHAR* buffer, Length* length) {
  if (!length) return E_POINTER;
  // Refused before the cast below could truncate it: with a WORD length the longest text is 65,534
  // units.
  if (text.size() + 1 > std::numeric_limits<Length>::max()) return E_UNEXPECTED;
  const auto needed = static_cast<Length>(text.size() + 1);
  if (!buffer) {
    *length = needed;
    return S_OK;
  }
  if (*length < needed) {
    *length = needed;
    return ASF_E_BUFFERTOOSMALL;
  }
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = u'\0';
  *length = needed;
  return S_OK;
}

// The template's body is visible only in this source file, so each length type used elsewhere must
// be instantiated here.
template HRESULT CopyNameOut<WORD>(std::u16string_view, WCHAR*, WORD*);
template HRESULT CopyNameOut<DWORD>(std::u16string_view, WCHAR*, DWORD*);

}  // namespace wmf
