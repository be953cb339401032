// Holding a helper's codec information for the length of one call: the given object with a
// reference of the helper's own, or a temporary one from a new profile manager.
#pragma once

#include "qovcom/com_ptr.h"
#include "wmf_codec_info.h"

namespace qovwmv {

HRESULT HoldCodecInfo(IWMCodecInfo3* given, ComPtr<IWMCodecInfo3>& held);

}  // namespace qovwmv
