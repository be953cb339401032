/*
 * Instantiates the server's generic object creation for CQovProfileManager and passes its result
 * through unchanged.
 */
#include "profile_manager_factory.h"

#include "qov_profile_manager.h"
#include "qovcom_server/com_server.h"

namespace qovwmv {

HRESULT CreateQovProfileManagerObject(IUnknown* outer, REFIID iid, void** out) {
  return qovcom::CreateServerObject<CQovProfileManager>(outer, iid, out);
}

}  // namespace qovwmv
