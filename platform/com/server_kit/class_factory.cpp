#include "class_factory.h"

namespace qovcom {

ClassFactory::ClassFactory(ModuleCounts& counts, CreateInstanceFunction create)
    : counts_(counts), create_(create) {}

HRESULT ClassFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef() {
  const ULONG now = refs_.fetch_add(1, std::memory_order_relaxed) + 1;
  // The first reference beyond the module's own is a client's.
  if (now == 2) counts_.Lock();
  return now;
}

ULONG ClassFactory::Release() {
  const ULONG now = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (now == 1) counts_.Unlock();
  if (now == 0) delete this;
  return now;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  return create_(outer, iid, out);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  if (lock)
    counts_.Lock();
  else
    counts_.Unlock();
  return S_OK;
}

}  // namespace qovcom
