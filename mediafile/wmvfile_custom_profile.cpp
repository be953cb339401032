// BuildCustomProfile: the custom profile becomes the object's profile to hand to the writer,
// described by the table's custom row.
#include "custom_profile.h"
#include "wmvfile.h"

namespace qovwmv {

ErrorCode CWMVFile::BuildCustomProfile() {
  CustomProfile built;
  const ErrorCode code = BuildCustomProfileFrom(encoding, *codecCatalog, &built);
  wmProfile = std::move(built.profile);
  if (code != ErrorCode::kNone) return code;
  profileTable.custom = std::move(built.row);
  // Only the custom profile can be chosen again until a profile list is loaded.
  profileTable.rows.clear();
  return ErrorCode::kNone;
}

}  // namespace qovwmv
