// CWMVFile's identity, creation phases, IDispatch, ISupportErrorInfo and connection point
// container.
#include "wmvfile.h"

#include <vector>

#include "connection_enumerators.h"
#include "dispatch_support.h"

namespace qovwmv {

CWMVFile::CWMVFile() : events_(static_cast<IConnectionPointContainer*>(this), DIID__IWMVFileEvents) {}

CWMVFile::~CWMVFile() = default;

void* CWMVFile::InterfaceFor(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWMVFile)
    return static_cast<IWMVFile*>(this);
  if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  return nullptr;
}

HRESULT CWMVFile::FinalConstruct() { return S_OK; }

void CWMVFile::FinalRelease() {}

HRESULT CWMVFile::GetTypeInfoCount(UINT* pctinfo) { return DualGetTypeInfoCount(pctinfo); }

HRESULT CWMVFile::GetTypeInfo(UINT iTInfo, LCID /*lcid*/, ITypeInfo** ppTInfo) {
  return DualGetTypeInfo(IID_IWMVFile, iTInfo, ppTInfo);
}

HRESULT CWMVFile::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID /*lcid*/,
                                DISPID* rgDispId) {
  return DualGetIDsOfNames(IID_IWMVFile, riid, rgszNames, cNames, rgDispId);
}

HRESULT CWMVFile::Invoke(DISPID dispIdMember, REFIID riid, LCID /*lcid*/, WORD wFlags,
                         DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                         UINT* puArgErr) {
  return DualInvoke(IID_IWMVFile, static_cast<IWMVFile*>(this), dispIdMember, riid, wFlags,
                    pDispParams, pVarResult, pExcepInfo, puArgErr);
}

HRESULT CWMVFile::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IID_IWMVFile ? S_OK : S_FALSE;
}

HRESULT CWMVFile::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  try {
    return CreateConnectionPointEnumerator({&events_}, ppEnum);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CWMVFile::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  if (riid != DIID__IWMVFileEvents) return CONNECT_E_NOCONNECTION;
  events_.AddRef();
  *ppCP = &events_;
  return S_OK;
}

}  // namespace qovwmv
