// CQovProfileManager's identity, creation phases, IDispatch and ISupportErrorInfo.
#include "qov_profile_manager.h"


namespace qovwmv {

CQovProfileManager::CQovProfileManager() = default;

CQovProfileManager::~CQovProfileManager() = default;

void* CQovProfileManager::InterfaceFor(REFIID iid) {
  if (void* dual = DualInterfaceFor(iid)) return dual;
  if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  return nullptr;
}

HRESULT CQovProfileManager::FinalConstruct() { return S_OK; }

void CQovProfileManager::FinalRelease() {}

HRESULT CQovProfileManager::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IID_IQovProfileManager ? S_OK : S_FALSE;
}

}  // namespace qovwmv
