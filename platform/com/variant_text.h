// Number text of VariantChangeType: parsing BSTRs into numbers and formatting numbers as text,
// always in the invariant form ('.' decimal point, no grouping), whatever the C locale.
#pragma once

#include <string>

#include "qovcom/oleauto.h"

namespace qovcom_detail {

// A parsed or source value before it is narrowed to the target type.
struct Scalar {
  enum class Kind { Signed, Unsigned, Real, Bool };
  Kind kind = Kind::Signed;
  int64_t i = 0;   // Signed, and Bool (-1 or 0)
  uint64_t u = 0;  // Unsigned
  double d = 0;    // Real
};

// Parses decimal text: optional surrounding spaces or tabs, optional sign, digits with an
// optional '.' fraction and an optional exponent. Integer forms that fit 64 bits stay exact.
// DISP_E_TYPEMISMATCH for anything else, DISP_E_OVERFLOW beyond the double range (values below
// it become 0).
HRESULT ParseNumber(BSTR text, Scalar* out);
// Recognises "True"/"False" and "#TRUE#"/"#FALSE#" in any case (surrounding spaces allowed).
bool ParseBoolWord(BSTR text, bool* value);

// Decimal text of an integer.
std::string FormatSigned(int64_t value);
std::string FormatUnsigned(uint64_t value);
// The shortest of fixed or exponent form with the given significant digits, as "%G" writes
// it: 1.5, 1E+20, 1E-05; negative zero is written as 0.
std::string FormatReal(double value, int significantDigits);

}  // namespace qovcom_detail
