// The error codes of IWMVFile: small integers that map to a result code and an English
// message, published in the calling thread's error record. The results are published for
// clients in qovwmv/qovwmvfile.h (WMVFileResult).
#pragma once

#include <cstdint>

#include "qovcom/hresult.h"
#include "qovcom/wintypes.h"

namespace qovwmv {

// The codes of the table; every value without a row of its own (kUnexpected among them)
// reports "Unexpected error.".
enum class ErrorCode : uint32_t {
  kNone = 0,
  kBusy = 1,
  kMemory = 2,
  kFileAccess = 3,
  kFileFormat = 4,
  kVideoUnsupported = 5,
  kAudioUnsupported = 6,
  kInvalidOperation = 7,
  kInvalidArgument = 8,
  kNotInstalled = 9,
  kIndexOutOfRange = 10,
  kQuickTimeContainer = 11,
  kQuickTimeVideoDescription = 12,
  kQuickTimeAudioDescription = 13,
  kQuickTimeAudioCodec = 14,
  kQuickTimeVideoCodec = 15,
  kAviContainer = 16,
  kAcmAudioCodec = 17,
  kAcmVideoCodec = 18,
  kDvdProtected = 19,
  kOutputDriver = 20,
  kInputDriver = 21,
  kMixerDriver = 22,
  kAspiDriver = 23,
  kStreamUnavailable = 24,
  kUnexpected = 40,
};

// One row of the table.
struct ErrorRow {
  ErrorCode code;
  HRESULT result;
  const OLECHAR* message;  // null for kNone
};

// The row of code: codes 0 to 24 their own rows, every other value (negative codes taken as
// unsigned included) the default row 0x80040300 "Unexpected error.".
const ErrorRow& LookUpErrorRow(ErrorCode code);

// Returns the result of code's row and, for every code but kNone, publishes an error record
// with the row's message, the identifier of IWMVFile and, when the WMVFile class is
// registered, its programmatic identifier as source. kNone leaves the thread's record
// untouched. Never fails: without a record (or without a source) the result is still returned.
HRESULT ReportError(ErrorCode code);

}  // namespace qovwmv
