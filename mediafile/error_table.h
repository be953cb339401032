// The error codes of IWMVFile: small integers that map to a result code and an English
// message, published in the calling thread's error record.
#pragma once

#include <cstdint>

#include "qovcom/hresult.h"
#include "qovcom/wintypes.h"

namespace qovwmv {

// One row of the table.
struct ErrorRow {
  uint32_t code;
  HRESULT result;
  const OLECHAR* message;  // null for code 0
};

// The row of code: codes 0 to 24 their own rows, every other value (negative codes taken as
// unsigned included) the default row 0x80040300 "Unexpected error.".
const ErrorRow& LookUpErrorRow(uint32_t code);

// Returns the result of code's row and, for every code but 0, publishes an error record with
// the row's message, the identifier of IWMVFile and, when the WMVFile class is registered,
// its programmatic identifier as source. Code 0 leaves the thread's record untouched. Never
// fails: without a record (or without a source) the result is still returned.
HRESULT ReportError(uint32_t code);

}  // namespace qovwmv
