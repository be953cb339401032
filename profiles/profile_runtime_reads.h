// What the property gets learn of a stored profile through the Windows Media runtime: its
// profile version and its name, each read from a profile object that a profile manager of the
// call's own makes from the stored text.
#pragma once

#include "profile_values.h"

namespace qovwmv {

// *version := 0, 1 or 2 for a version 7 (or any other), 8 or 9 profile. S_FALSE with *version
// untouched when the manager cannot be made, the text is absent or does not load, or the
// version cannot be read.
HRESULT ReadStoredProfileVersion(const ProfileEntry& slot, LONG* version);

// *name := a new BSTR of the profile's name. S_FALSE when the manager cannot be made; the
// error report (kProfileManagerUnknownError) when the text is absent or does not load or the
// name cannot be read; *name untouched on every failure.
HRESULT ReadStoredProfileName(const ProfileEntry& slot, BSTR* name);

}  // namespace qovwmv
