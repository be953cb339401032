// The result codes of the Windows Media reader beyond the standard COM ones, with their
// published values.
#pragma once

#include "qovcom/hresult.h"

// A buffer given for a name, a value or a media type is smaller than what is to be copied.
constexpr HRESULT ASF_E_BUFFERTOOSMALL = MakeHResult(0xC00D07D1);
// The path names no file.
constexpr HRESULT NS_E_FILE_NOT_FOUND = MakeHResult(0xC00D001A);
// The file could not be read.
constexpr HRESULT NS_E_FILE_READ = MakeHResult(0xC00D0019);
// The request is not valid in the reader's current state (no file open, stream not selected,
// a seek in a file that cannot seek).
constexpr HRESULT NS_E_INVALID_REQUEST = MakeHResult(0xC00D002B);
// The file is not a Windows Media file, or its header is damaged.
constexpr HRESULT NS_E_INVALID_DATA = MakeHResult(0xC00D002F);
// The output cannot deliver the format asked for.
constexpr HRESULT NS_E_INVALID_OUTPUT_FORMAT = MakeHResult(0xC00D0BBB);
// The property or setting is not supported.
constexpr HRESULT NS_E_UNSUPPORTED_PROPERTY = MakeHResult(0xC00D0BCD);
// Every sample of the stream (or of the range set) has been delivered.
constexpr HRESULT NS_E_NO_MORE_SAMPLES = MakeHResult(0xC00D0BCF);
// The input or stream format is one the runtime cannot encode (a codec or format it lacks).
constexpr HRESULT NS_E_INVALID_INPUT_FORMAT = MakeHResult(0xC00D0BB8);
