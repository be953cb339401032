// CWMVFile's identity, creation phases, lock, per-file reset, IDispatch, ISupportErrorInfo and
// connection point container.
#include "wmvfile.h"

#include <new>

#include "connection_enumerators.h"
#include "qovcom/combase.h"
#include "qovcom/out_pointer.h"

namespace qovwmv {

namespace {

// A new BSTR of text; std::bad_alloc when it cannot be made, so that creation fails cleanly.
qovcom::BstrOwner NewString(const OLECHAR* text) {
  qovcom::BstrOwner copy = qovcom::BstrOwner::FromText(text);
  // The exception ends in FinalConstruct's catch block, so a failed copy surfaces there as
  // kUnexpected and never crosses the COM boundary.
  if (!copy) throw std::bad_alloc();
  return copy;
}

}  // namespace

CWMVFile::CWMVFile() : events_(static_cast<IConnectionPointContainer*>(this), DIID__IWMVFileEvents) {}

void* CWMVFile::InterfaceFor(REFIID iid) {
  if (void* dual = DualInterfaceFor(iid)) return dual;
  // The casts matter because the result is a void pointer: each base has its own vtable at its own
  // offset, and a bare this would hand the client the wrong one.
  if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  return nullptr;
}

HRESULT CWMVFile::FinalConstruct() {
  try {
    // Every method holds the lock: without it the object is not made.
    mutex = CreateMutex(nullptr, FALSE, nullptr);
    if (!mutex) return ReportError(ErrorCode::kUnexpected);

    lastResult = CoCreateInstance(CLSID_AudioConverter, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioConverter,
                                  reinterpret_cast<void**>(audioConverter.ReleaseAndGetAddressOf()));
    // Each step runs only if the one before succeeded, so lastResult keeps the first failure while
    // the caller sees just kUnexpected.
    if (SUCCEEDED(lastResult)) lastResult = WMCreateSyncReader(nullptr, 0, audioReader.ReleaseAndGetAddressOf());
    if (SUCCEEDED(lastResult)) lastResult = WMCreateSyncReader(nullptr, 0, videoReader.ReleaseAndGetAddressOf());
    if (SUCCEEDED(lastResult)) lastResult = WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf());
    if (SUCCEEDED(lastResult)) lastResult = WMCreateProfileManager(profileManager.ReleaseAndGetAddressOf());
    if (FAILED(lastResult)) return ReportError(ErrorCode::kUnexpected);

    codecCatalog = std::make_unique<CodecCatalog>();
    frameConverter = std::make_unique<frameconv::CFrameConverter>();
    // Strides are therefore set by hand: SetVideoArrayFormat calls SetDefaultStrides after each
    // change of size and before ApllySettings.
    frameConverter->autoStrides = false;

    videoCodecName = NewString(u"Windows Media Video 9");
    audioCodecName = NewString(u"Windows Media Audio 9");
    // The array format, the read settings and the extra parameters hold their defaults from
    // construction on.
    ResetFileState();
    return S_OK;
  } catch (...) {
    return ReportError(ErrorCode::kUnexpected);
  }
}

void CWMVFile::FinalRelease() {
  try {
    decodedQueue.clear();
    mpeg2Decoder.Reset();
    audioConverter.Reset();
    frameConverter.reset();
    codecCatalog.reset();
    videoCodecName.Reset();
    audioCodecName.Reset();
    file = FileDescription{};
    videoRead.Reset();
    audioRead.DropLeftover();
    videoReader.Reset();
    audioReader.Reset();
    profileManager.Reset();
    wmProfile.Reset();
    writer.Reset();
    // The mutex is null when FinalConstruct failed at its first step. It goes last, after
    // everything it guarded.
    if (mutex) {
      CloseHandle(mutex);
      mutex = nullptr;
    }
  } catch (...) {
    // Final release reports nothing.
  }
}

// A Win32 mutex counts repeated waits by its owning thread. SkipAudio calling ReadAudio through
// Self() raises the count to 2, and other threads get in only after both locks are destroyed.
CWMVFile::ObjectLock::ObjectLock(HANDLE mutex) : mutex_(mutex) { WaitForSingleObject(mutex_, INFINITE); }

// Ownership belongs to the thread, so a lock must be destroyed on the thread that made it.
CWMVFile::ObjectLock::~ObjectLock() { ReleaseMutex(mutex_); }

// Locks, so the mutex must already exist. The client's array format, the settings and the profile
// table are left alone.
void CWMVFile::ResetFileState() {
  ObjectLock lock(mutex);
  file = FileDescription{};
  state = kFileClosed;
  videoRead.ResetPosition();
  audioRead.ResetPosition();
  profileNumber = 1;
}

SAFEARRAY* CWMVFile::CreateVectorArray(ULONG length, VARTYPE vt) { return SafeArrayCreateVector(vt, 0, length); }

// Overwrites *out without freeing an earlier array; ReadAudio nulls it first.
HRESULT CWMVFile::DeliverNothing(VARTYPE vt, SAFEARRAY** out) {
  *out = CreateVectorArray(0, vt);
  return *out ? S_OK : ReportError(ErrorCode::kMemory);
}

HRESULT CWMVFile::ReplaceReader(ComPtr<IWMSyncReader>& reader) {
  // The old reader goes before the new one is requested, so a failure leaves null, which
  // ReadersPresent detects. Nothing is reported here; the caller picks the error code.
  reader.Reset();
  lastResult = WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf());
  if (FAILED(lastResult)) reader.Reset();
  return lastResult;
}

HRESULT CWMVFile::InterfaceSupportsErrorInfo(REFIID riid) {
  // S_FALSE is also a success code, so callers must compare with S_OK instead of using SUCCEEDED.
  return riid == IID_IWMVFile ? S_OK : S_FALSE;
}

HRESULT CWMVFile::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  if (const HRESULT hr = qovcom::ClearOut(ppEnum); FAILED(hr)) return hr;
  try {
    return CreateConnectionPointEnumerator({&events_}, ppEnum);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CWMVFile::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (const HRESULT hr = qovcom::ClearOut(ppCP); FAILED(hr)) return hr;
  if (riid != DIID__IWMVFileEvents) return CONNECT_E_NOCONNECTION;
  // The caller receives this reference and must release it. The point itself is a member, not a
  // separate allocation.
  events_.AddRef();
  *ppCP = &events_;
  return S_OK;
}

}  // namespace qovwmv
