// Building a Windows Media profile from the pending values: its version, the codecs of that
// version (with their fallbacks), the closest audio format, its audio and video streams, its
// name and description; the result stored in one slot.
#pragma once

#include "profile_values.h"
#include "qovcom/hresult.h"

namespace qovwmv {

// Builds the profile and stores it in *slot: first the pending values (as the codec choice
// leaves them: the pending bitrate rounded to whole kilobits), then the profile's document.
// The codec choice stays in *codecs for the next build.
//
// S_OK when built. kProfileManagerUnknownError, with nothing changed, when no profile manager
// or codec information can be obtained. S_FALSE when a step of the build fails: the slot is
// then untouched, except when only the document could not be written (the slot then holds the
// new values and its former document). A missing codec of either kind, or an audio codec
// whose formats cannot be listed, publishes the error record and the build goes on with the
// indexes as they stand.
HRESULT BuildProfile(PendingProfile* pending, CodecChoice* codecs, ProfileEntry* slot);

}  // namespace qovwmv
