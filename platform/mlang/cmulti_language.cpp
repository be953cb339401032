/*
 * Wraps the two lookups of language_names.h in COM argument checks, turning an empty optional into
 * E_INVALIDARG.
 */
#include "cmulti_language.h"

#include "language_names.h"

namespace qovmlang {

HRESULT CMultiLanguage::GetRfc1766FromLcid(LCID locale, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  const std::optional<std::u16string> text = mlang::Rfc1766FromLcid(locale);
  if (!text) return E_INVALIDARG;
  *name = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMultiLanguage::GetLcidFromRfc1766(LCID* locale, BSTR name) {
  if (!locale) return E_POINTER;
  if (!name) return E_INVALIDARG;
  // The length comes from the BSTR itself, so a name with an embedded null reaches the lookup
  // whole and is refused there.
  const std::optional<LCID> found = mlang::LcidFromRfc1766(std::u16string_view(name, SysStringLen(name)));
  if (!found) return E_INVALIDARG;
  *locale = *found;
  return S_OK;
}

}  // namespace qovmlang
