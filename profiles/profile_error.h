// The QovProfileManager's one error report.
#pragma once

#include "qovcom/hresult.h"

namespace qovwmv {

inline constexpr HRESULT kProfileManagerUnknownError = MakeHResult(0x80040028);

// Publishes the record "Unknown Error" (interface identifier GUID_NULL, source the class's
// registered programmatic identifier) and returns kProfileManagerUnknownError.
HRESULT ReportUnknownError();

}  // namespace qovwmv
