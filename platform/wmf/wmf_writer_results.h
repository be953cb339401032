// The result codes of the Windows Media writer beyond the reader's, with their published values.
#pragma once

#include "qovcom/hresult.h"
#include "wmf_results.h"

// The file could not be written.
constexpr HRESULT NS_E_FILE_WRITE = MakeHResult(0xC00D0018);
// The file could not be created or opened.
constexpr HRESULT NS_E_FILE_OPEN_FAILED = MakeHResult(0xC00D001D);
