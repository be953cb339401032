// The module's registration scripts, embedded from the .rgs files beside this header when the
// module is built. Each is NUL-terminated registrar text using %MODULE% for the module path.
#pragma once

namespace qovwmv {

// The application entries (AppID).
extern const char kApplicationScript[];
// The entries of the WMVFile class.
extern const char kWMVFileScript[];
// The entries of the QovProfileManager class.
extern const char kQovProfileManagerScript[];

}  // namespace qovwmv
