// The Windows Media codecs a new QovProfileManager sees: their counts, which creation needs,
// and the runtime indexes of the version 7, 8 and 9 codecs, found by their names.
#pragma once

#include "profile_values.h"
#include "qovcom/hresult.h"

namespace qovwmv {

// Counts the installed video and audio codecs into codecs. A failing result when the profile
// manager, its codec information or either count cannot be obtained.
HRESULT CountInstalledCodecs(CodecChoice* codecs);

// Looks the codecs up by name (FindCodecIndexes) through a profile manager of its own; when
// that manager or its codec information cannot be made, the tables stay as they are.
void LookUpInstalledCodecs(CodecChoice* codecs);

}  // namespace qovwmv
