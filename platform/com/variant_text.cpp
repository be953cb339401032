/*
 * Turns BSTR text into a Scalar or a truth value, and numbers back into text. Both parsers start
 * from the same trimming step, which leaves plain ASCII in a std::string, so that later steps work
 * on single bytes. ParseNumber checks the grammar by hand, then keeps pure integers exact in 64
 * bits and hands the rest to from_chars as a double. The functions share no state and keep nothing
 * between calls.
 */
#include "variant_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace qovcom_detail {

namespace {

bool IsBlank(OLECHAR c) { return c == u' ' || c == u'\t'; }

// Trims the blanks around the string and copies it as ASCII; false when a character is not
// ASCII (which no accepted form contains).
bool TrimmedAscii(BSTR text, std::string* ascii) {
  UINT begin = 0;
  UINT end = SysStringLen(text);
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  ascii->clear();
  for (UINT i = begin; i < end; ++i) {
    // An embedded zero is refused too: the range comes from SysStringLen, so a zero does not end
    // the text early.
    if (text[i] == 0 || text[i] >= 0x80) return false;
    ascii->push_back(static_cast<char>(text[i]));
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

HRESULT ParseNumber(BSTR text, Scalar* out) {
  std::string s;
  if (!TrimmedAscii(text, &s) || s.empty()) return DISP_E_TYPEMISMATCH;

  size_t pos = 0;
  bool negative = false;
  // s is not empty here, so s[pos] exists. The sign is taken off by hand because from_chars
  // accepts no leading '+'; it is put back when the result is stored.
  if (s[pos] == '+' || s[pos] == '-') negative = s[pos++] == '-';
  const size_t intBegin = pos;
  while (pos < s.size() && IsDigit(s[pos])) ++pos;
  const size_t intEnd = pos;
  size_t fracBegin = pos, fracEnd = pos;
  bool hasPoint = false;
  if (pos < s.size() && s[pos] == '.') {
    hasPoint = true;
    fracBegin = ++pos;
    while (pos < s.size() && IsDigit(s[pos])) ++pos;
    fracEnd = pos;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
  if (intEnd == intBegin && fracEnd == fracBegin) return DISP_E_TYPEMISMATCH;
  bool hasExponent = false;
  long long exponent = 0;
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
    hasExponent = true;
    ++pos;
    bool negativeExponent = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negativeExponent = s[pos++] == '-';
    const size_t expBegin = pos;
    while (pos < s.size() && IsDigit(s[pos])) {
      // Growth stops at 100000 or more, so the value never passes 999999 and cannot overflow;
      // further digits are still consumed so that the end-of-text check works.
      if (exponent < 100000) exponent = exponent * 10 + (s[pos] - '0');
      ++pos;
    }
    if (pos == expBegin) return DISP_E_TYPEMISMATCH;
    if (negativeExponent) exponent = -exponent;
  }
  if (pos != s.size()) return DISP_E_TYPEMISMATCH;

  if (!hasPoint && !hasExponent) {
    // Exact integer path.
    uint64_t magnitude = 0;
    bool fits = true;
    for (size_t k = intBegin; k < intEnd && fits; ++k) {
      const unsigned digit = static_cast<unsigned>(s[k] - '0');
      fits = !__builtin_mul_overflow(magnitude, uint64_t{10}, &magnitude) &&
             !__builtin_add_overflow(magnitude, uint64_t{digit}, &magnitude);
    }
    // 9223372036854775807 is stored as Signed, 9223372036854775808 as Unsigned.
    if (fits && !negative) {
      if (magnitude <= uint64_t(std::numeric_limits<int64_t>::max())) {
        *out = {Scalar::Kind::Signed, static_cast<int64_t>(magnitude), 0, 0};
      } else {
        *out = {Scalar::Kind::Unsigned, 0, magnitude, 0};
      }
      return S_OK;
    }
    // Only negative numbers get here with fits set. A magnitude of 2^63 gives exactly the smallest
    // int64_t; anything larger goes on to the floating path.
    if (fits && magnitude <= uint64_t{1} << 63) {
      *out = {Scalar::Kind::Signed, static_cast<int64_t>(0 - magnitude), 0, 0};
      return S_OK;
    }
  }

  // Floating path: the grammar is already checked, so from_chars sees a plain number.
  const std::string_view body(s.data() + intBegin, s.size() - intBegin);
  double value = 0;
  const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
  // from_chars gives this one error for both too large and too small, so the two are told apart by
  // hand. "123e400" gives 400 + 3 - 1 = 402, an overflow; "0.001e-400" gives -400 - (2 + 1) = -403
  // and becomes 0.
  if (result.ec == std::errc::result_out_of_range) {
    // Decimal exponent of the leading significant digit decides overflow or underflow.
    long long leading = exponent;
    size_t k = intBegin;
    while (k < intEnd && s[k] == '0') ++k;
    if (k < intEnd) {
      leading += static_cast<long long>(intEnd - k) - 1;
    } else {
      size_t f = fracBegin;
      while (f < fracEnd && s[f] == '0') ++f;
      leading -= static_cast<long long>(f - fracBegin) + 1;
    }
    if (leading >= 0) return DISP_E_OVERFLOW;
    value = 0;
  } else if (result.ec != std::errc() || result.ptr != body.data() + body.size()) {
    return DISP_E_TYPEMISMATCH;
  }
  *out = {Scalar::Kind::Real, 0, 0, negative ? -value : value};
  return S_OK;
}

bool ParseBoolWord(BSTR text, bool* value) {
  std::string s;
  if (!TrimmedAscii(text, &s)) return false;
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (s == "true" || s == "#true#") {
    *value = true;
    return true;
  }
  if (s == "false" || s == "#false#") {
    *value = false;
    return true;
  }
  return false;
}

std::string FormatSigned(int64_t value) {
  char buffer[32];
  // 20 characters hold any 64-bit integer, so the buffer suffices. to_chars writes no terminator,
  // hence the end pointer in the return.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatUnsigned(uint64_t value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatReal(double value, int significantDigits) {
  if (value == 0) return "0";
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::general, significantDigits);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    // NAN and INF have already returned, so an 'e' can only be the exponent mark.
    if (c == 'e') c = 'E';
  }
  return text;
}

}  // namespace qovcom_detail
