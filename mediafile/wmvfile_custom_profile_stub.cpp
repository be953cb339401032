// BuildCustomProfile, not built yet: the profile made from the extra parameters. Until it is,
// selecting the custom profile (number 1001) fails with "Unexpected error." and changes
// nothing.
#include "wmvfile.h"

namespace qovwmv {

ErrorCode CWMVFile::BuildCustomProfile() { return ErrorCode::kUnexpected; }

}  // namespace qovwmv
