// Error records and the per-thread slot that holds the calling thread's current record.
#include <atomic>
#include <mutex>
#include <new>
#include <utility>

#include "qovcom/errorinfo.h"

namespace {

// One record: built through ICreateErrorInfo, read through IErrorInfo. Reference counting is
// atomic because a record may be handed from one thread to another.
class ErrorRecord final : public IErrorInfo, public ICreateErrorInfo {
 public:
  ErrorRecord() = default;
  ErrorRecord(const ErrorRecord&) = delete;
  ErrorRecord& operator=(const ErrorRecord&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IErrorInfo) {
      *ppv = static_cast<IErrorInfo*>(this);
    } else if (riid == IID_ICreateErrorInfo) {
      *ppv = static_cast<ICreateErrorInfo*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return refs_.fetch_add(1) + 1; }
  ULONG Release() override {
    const ULONG left = refs_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetGUID(GUID* pGUID) override {
    if (!pGUID) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    *pGUID = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* out) override { return CopyOut(source_, out); }
  HRESULT GetDescription(BSTR* out) override { return CopyOut(description_, out); }
  HRESULT GetHelpFile(BSTR* out) override { return CopyOut(helpFile_, out); }
  HRESULT GetHelpContext(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    *out = helpContext_;
    return S_OK;
  }

  HRESULT SetGUID(REFGUID rguid) override {
    std::lock_guard lock(mutex_);
    guid_ = rguid;
    return S_OK;
  }
  HRESULT SetSource(LPOLESTR text) override { return Store(source_, text); }
  HRESULT SetDescription(LPOLESTR text) override { return Store(description_, text); }
  HRESULT SetHelpFile(LPOLESTR text) override { return Store(helpFile_, text); }
  HRESULT SetHelpContext(DWORD context) override {
    std::lock_guard lock(mutex_);
    helpContext_ = context;
    return S_OK;
  }

 private:
  ~ErrorRecord() {
    SysFreeString(source_);
    SysFreeString(description_);
    SysFreeString(helpFile_);
  }

  HRESULT CopyOut(BSTR field, BSTR* out) {
    if (!out) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    *out = nullptr;
    if (!field) return S_OK;
    *out = SysAllocStringLen(field, SysStringLen(field));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Store(BSTR& field, LPOLESTR text) {
    BSTR copy = nullptr;
    if (text && !(copy = SysAllocString(text))) return E_OUTOFMEMORY;
    std::lock_guard lock(mutex_);
    SysFreeString(std::exchange(field, copy));
    return S_OK;
  }

  std::atomic<ULONG> refs_{1};
  std::mutex mutex_;
  GUID guid_ = GUID_NULL;
  BSTR source_ = nullptr;
  BSTR description_ = nullptr;
  BSTR helpFile_ = nullptr;
  DWORD helpContext_ = 0;
};

// The calling thread's record; whatever is left in it is released when the thread ends.
struct ThreadErrorSlot {
  IErrorInfo* record = nullptr;
  ~ThreadErrorSlot() {
    // Taken out first: a record's destructor may itself set a record.
    if (IErrorInfo* left = std::exchange(record, nullptr)) left->Release();
  }
};

thread_local ThreadErrorSlot threadSlot;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  auto* record = new (std::nothrow) ErrorRecord();
  *pperrinfo = record;
  return record ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) {
  if (dwReserved != 0) return E_INVALIDARG;
  if (perrinfo) perrinfo->AddRef();
  if (IErrorInfo* old = std::exchange(threadSlot.record, perrinfo)) old->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  *pperrinfo = nullptr;
  if (dwReserved != 0) return E_INVALIDARG;
  *pperrinfo = std::exchange(threadSlot.record, nullptr);
  return *pperrinfo ? S_OK : S_FALSE;
}
