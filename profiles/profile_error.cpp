/*
 * Publishes one fixed error record and returns its code, so callers can report and fail in a
 * single statement.
 */
#include "profile_error.h"

#include "qovcom/errorinfo.h"
#include "qovcom/guid.h"
#include "qovwmv/qovwmvfile.h"

namespace qovwmv {

HRESULT ReportUnknownError() {
  PublishErrorRecord(GUID_NULL, CLSID_QovProfileManager, u"Unknown Error");
  return kProfileManagerUnknownError;
}

}  // namespace qovwmv
