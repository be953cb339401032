// CQovProfileManager's identity, creation phases, IDispatch and ISupportErrorInfo.
#include "qov_profile_manager.h"

#include "installed_codecs.h"
#include "profile_error.h"

namespace qovwmv {

CQovProfileManager::CQovProfileManager() = default;

CQovProfileManager::~CQovProfileManager() = default;

void* CQovProfileManager::InterfaceFor(REFIID iid) {
  if (void* dual = DualInterfaceFor(iid)) return dual;
  if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  return nullptr;
}

// Without the runtime's codec counts there is no object; the names are then looked up, and a
// name that cannot be read only leaves the codecs behind it unfound.
HRESULT CQovProfileManager::FinalConstruct() {
  if (FAILED(CountInstalledCodecs(&codecs_))) return ReportUnknownError();
  LookUpInstalledCodecs(&codecs_);
  return S_OK;
}

void CQovProfileManager::FinalRelease() {}

HRESULT CQovProfileManager::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IID_IQovProfileManager ? S_OK : S_FALSE;
}

}  // namespace qovwmv
