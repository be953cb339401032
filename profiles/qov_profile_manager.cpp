// CQovProfileManager's identity, creation phases, IDispatch and ISupportErrorInfo.
#include "qov_profile_manager.h"

#include "dispatch_support.h"

namespace qovwmv {

CQovProfileManager::CQovProfileManager() = default;

CQovProfileManager::~CQovProfileManager() = default;

void* CQovProfileManager::InterfaceFor(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IQovProfileManager)
    return static_cast<IQovProfileManager*>(this);
  if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  return nullptr;
}

HRESULT CQovProfileManager::FinalConstruct() { return S_OK; }

void CQovProfileManager::FinalRelease() {}

HRESULT CQovProfileManager::GetTypeInfoCount(UINT* pctinfo) { return DualGetTypeInfoCount(pctinfo); }

HRESULT CQovProfileManager::GetTypeInfo(UINT iTInfo, LCID /*lcid*/, ITypeInfo** ppTInfo) {
  return DualGetTypeInfo(IID_IQovProfileManager, iTInfo, ppTInfo);
}

HRESULT CQovProfileManager::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                          LCID /*lcid*/, DISPID* rgDispId) {
  return DualGetIDsOfNames(IID_IQovProfileManager, riid, rgszNames, cNames, rgDispId);
}

HRESULT CQovProfileManager::Invoke(DISPID dispIdMember, REFIID riid, LCID /*lcid*/, WORD wFlags,
                                   DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                   EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  return DualInvoke(IID_IQovProfileManager, static_cast<IQovProfileManager*>(this), dispIdMember,
                    riid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

HRESULT CQovProfileManager::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IID_IQovProfileManager ? S_OK : S_FALSE;
}

}  // namespace qovwmv
