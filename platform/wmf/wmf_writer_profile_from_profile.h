// The writer's profile (wmf_writer_profile.h) read from any IWMProfile through its interfaces:
// each stream's configuration, media type, language, video settings and encoder properties.
#pragma once

#include "wmf_profile.h"
#include "wmf_writer_profile.h"

namespace wmf {

// Fills `out` from `profile`. Optional parts a profile's objects do not offer (names, buffer
// window, language, video settings, the property vault; missing interfaces or E_NOTIMPL) are
// left at their defaults. E_POINTER for a null profile, E_INVALIDARG for no streams or more than
// 127, NS_E_INVALID_OUTPUT_FORMAT for a stream whose media type cannot be read or is not of the
// stream's type; any other failure of the profile's objects is passed on. `out` is only
// written on success.
HRESULT WriterProfileFromProfile(IWMProfile* profile, WriterProfile& out);

}  // namespace wmf
