/*
 * Converts between locale identifiers and hyphenated names by way of ICU locale strings held in
 * fixed, zero-filled buffers. Both directions keep no state and report failure as an empty
 * optional.
 */
#include "language_names.h"

#include <unicode/uloc.h>

#include <cctype>

namespace mlang {

std::optional<std::u16string> Rfc1766FromLcid(LCID lcid) {
  char locale[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = uloc_getLocaleForLCID(lcid, locale, sizeof locale, &status);
  // The unterminated case is only a warning, which U_FAILURE lets through, yet the calls below
  // read the buffer as a C string.
  if (U_FAILURE(status) || length <= 0 || status == U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;

  char language[ULOC_LANG_CAPACITY] = {};
  char country[ULOC_COUNTRY_CAPACITY] = {};
  status = U_ZERO_ERROR;
  // Both calls share one status: ICU functions do nothing once it holds a failure, so a single
  // check afterwards covers the pair.
  uloc_getLanguage(locale, language, sizeof language, &status);
  uloc_getCountry(locale, country, sizeof country, &status);
  if (U_FAILURE(status) || !*language) return std::nullopt;

  std::u16string name;
  for (const char* c = language; *c; ++c) name.push_back(static_cast<char16_t>(std::tolower(static_cast<unsigned char>(*c))));
  if (*country) {
    name.push_back(u'-');
    for (const char* c = country; *c; ++c) name.push_back(static_cast<char16_t>(std::tolower(static_cast<unsigned char>(*c))));
  }
  return name;
}

std::optional<LCID> LcidFromRfc1766(std::u16string_view name) {
  // The strict limit leaves at least one zero byte at the end as the terminator.
  if (name.empty() || name.size() >= ULOC_FULLNAME_CAPACITY) return std::nullopt;
  // ICU's form: language in lower case, the parts after it in upper case, joined by '_'.
  char locale[ULOC_FULLNAME_CAPACITY] = {};
  bool pastLanguage = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c > 0x7F || !(std::isalnum(static_cast<int>(c)) || c == u'-' || c == u'_')) return std::nullopt;
    if (c == u'-' || c == u'_') {
      pastLanguage = true;
      locale[i] = '_';
      continue;
    }
    const auto letter = static_cast<unsigned char>(c);
    // For example, "EN-us" becomes "en_US".
    locale[i] = static_cast<char>(pastLanguage ? std::toupper(letter) : std::tolower(letter));
  }
  const uint32_t lcid = uloc_getLCID(locale);
  if (lcid == 0) return std::nullopt;
  return lcid;
}

}  // namespace mlang
