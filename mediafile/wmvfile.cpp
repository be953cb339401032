// CWMVFile's identity, creation phases, lock, per-file reset, IDispatch, ISupportErrorInfo and
// connection point container.
#include "wmvfile.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#include "connection_enumerators.h"
#include "qovcom/combase.h"

namespace qovwmv {

namespace {

// A new BSTR of text; std::bad_alloc when it cannot be made, so that creation fails cleanly.
BSTR NewString(const OLECHAR* text) {
  BSTR copy = SysAllocString(text);
  if (!copy) throw std::bad_alloc();
  return copy;
}

}  // namespace

CWMVFile::CWMVFile() : events_(static_cast<IConnectionPointContainer*>(this), DIID__IWMVFileEvents) {}

CWMVFile::~CWMVFile() {
  for (WriteQueueEntry& entry : writeQueue) HeapFree(GetProcessHeap(), 0, entry.buffer);
  writeQueue.clear();
  ClearDecodedFrames();
  SysFreeString(profileName);
  profileName = nullptr;
  for (BSTR& text : profileTable.profileText) {
    SysFreeString(text);
    text = nullptr;
  }
}

void* CWMVFile::InterfaceFor(REFIID iid) {
  if (void* dual = DualInterfaceFor(iid)) return dual;
  if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  return nullptr;
}

HRESULT CWMVFile::FinalConstruct() {
  try {
    // Nothing is held yet; a failure below leaves FinalRelease only what was made.
    arrayUnits = false;
    mutex = nullptr;
    mpeg2Decoder = nullptr;
    audioConverter = nullptr;
    audioReader = nullptr;
    videoReader = nullptr;
    profileManager = nullptr;
    wmProfile = nullptr;
    writer = nullptr;
    frameConverter.reset();
    codecCatalog.reset();
    videoCodecName = nullptr;
    audioCodecName = nullptr;
    audioMediaType = nullptr;
    videoMediaType = nullptr;
    lastFrame = decodedFrame = repeatCache = nullptr;
    audioLeftover = AudioLeftover{};
    state = kFileClosed;

    mutex = CreateMutex(nullptr, FALSE, nullptr);

    lastResult = CoCreateInstance(CLSID_AudioConverter, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioConverter,
                                  reinterpret_cast<void**>(audioConverter.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(lastResult)) lastResult = WMCreateSyncReader(nullptr, 0, audioReader.ReleaseAndGetAddressOf());
    if (SUCCEEDED(lastResult)) lastResult = WMCreateSyncReader(nullptr, 0, videoReader.ReleaseAndGetAddressOf());
    if (SUCCEEDED(lastResult)) lastResult = WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf());
    if (SUCCEEDED(lastResult)) lastResult = WMCreateProfileManager(profileManager.ReleaseAndGetAddressOf());
    if (FAILED(lastResult)) return ReportError(40);

    codecCatalog = std::make_unique<CodecCatalog>();
    frameConverter = std::make_unique<CFrameConverter>();
    frameConverter->autoStrides = false;

    videoCodecName = NewString(u"Windows Media Video 9");
    audioCodecName = NewString(u"Windows Media Audio 9");

    extraParams.colorSpace = static_cast<int32_t>(0x80000040);
    extraParams.arrayColorSpace = static_cast<int32_t>(0x80000040);
    arrayWidth = 320;
    arrayHeight = 240;
    arrayFrameRate = 30.0;
    interleavingRate = 0;
    resizingMode = 0;
    extraParams.deinterlaceEnabled = VARIANT_FALSE;
    extraParams.deinterlaceMethod = 0;
    extraParams.aspectRatioExist = VARIANT_FALSE;
    extraParams.aspectRatioX = 0;
    extraParams.aspectRatioY = 1;
    extraParams.arrayAspectRatioX = 0;
    extraParams.arrayAspectRatioY = 1;
    extraParams.borderGrayScale = 0;
    extraParams.cropScale = 0;

    ResetFileState();

    SetEncodingDefaults();
    return S_OK;
  } catch (...) {
    return ReportError(40);
  }
}

void CWMVFile::SetEncodingDefaults() {
  const ExtraParameters defaults;
  ExtraParameters& keys = extraParams;
  keys.currentVideoCodec = defaults.currentVideoCodec;
  keys.currentAudioCodec = defaults.currentAudioCodec;
  keys.currentAudioFormat = defaults.currentAudioFormat;
  keys.hasVideo = defaults.hasVideo;
  keys.hasAudio = defaults.hasAudio;
  keys.videoHasSMPTE = defaults.videoHasSMPTE;
  keys.audioHasSMPTE = defaults.audioHasSMPTE;
  keys.videoBufferWindow = defaults.videoBufferWindow;
  keys.audioBufferWindow = defaults.audioBufferWindow;
  keys.videoFormat = defaults.videoFormat;
  keys.videoBitrate = defaults.videoBitrate;
  keys.videoQuality = defaults.videoQuality;
  keys.videoIsVBR = defaults.videoIsVBR;
  keys.videoModeIndex = defaults.videoModeIndex;
  keys.videoVBRQuality = defaults.videoVBRQuality;
  keys.videoMaxBitrate = defaults.videoMaxBitrate;
  keys.videoMaxBuffer = defaults.videoMaxBuffer;
  keys.videoWidth = defaults.videoWidth;
  keys.videoHeight = defaults.videoHeight;
  keys.videoFrameRate = defaults.videoFrameRate;
  keys.videoKeyInterval = defaults.videoKeyInterval;
  keys.videoLanguage = defaults.videoLanguage;
  keys.audioLanguage = defaults.audioLanguage;
}

void CWMVFile::FinalRelease() {
  try {
    ClearDecodedFrames();
    mpeg2Decoder.Reset();
    audioConverter.Reset();
    frameConverter.reset();
    codecCatalog.reset();
    SysFreeString(videoCodecName);
    videoCodecName = nullptr;
    SysFreeString(audioCodecName);
    audioCodecName = nullptr;
    FreeMediaType(videoMediaType);
    FreeMediaType(audioMediaType);
    DestroyFrameArrays();
    FreeAudioLeftover();
    videoReader.Reset();
    audioReader.Reset();
    profileManager.Reset();
    wmProfile.Reset();
    writer.Reset();
    if (mutex) {
      CloseHandle(mutex);
      mutex = nullptr;
    }
  } catch (...) {
    // Final release reports nothing.
  }
}

CWMVFile::ObjectLock::ObjectLock(HANDLE mutex) : mutex_(mutex) {
  if (mutex_) WaitForSingleObject(mutex_, INFINITE);
}

CWMVFile::ObjectLock::~ObjectLock() {
  if (mutex_) ReleaseMutex(mutex_);
}

void CWMVFile::ResetFileState() {
  ObjectLock lock(mutex);
  sourceVideoHeader = BITMAPINFOHEADER{};
  std::fill(std::begin(mpeg2FormatHeader), std::end(mpeg2FormatHeader), uint8_t{0});
  sourceWaveFormat = WAVEFORMATEX{};
  audioBitrate = 0;
  videoBitrate = 0;
  state = kFileClosed;
  sourceFrameRate = 0.0;
  audioDurationMs = 0;
  videoDurationMs = 0;
  fileHasAudio = VARIANT_FALSE;
  fileHasVideo = VARIANT_FALSE;
  fileSeekable = VARIANT_FALSE;
  audioSampleCount = 0;
  videoFrameCount = 0;
  audioTimeMs = 0;
  videoTimeMs = 0;
  audioSamplePos = 0;
  sourceFrameIndex = 0;
  profileNumber = 1;
  isMpeg2Video = false;
  isMpeg1Audio = false;
  sequenceHeaderSeen = false;
  audioAfterSeek = true;
}

SAFEARRAY* CWMVFile::CreateVectorArray(ULONG length, VARTYPE vt) { return SafeArrayCreateVector(vt, 0, length); }

HRESULT CWMVFile::ReplaceReader(ComPtr<IWMSyncReader>& reader) {
  reader.Reset();
  lastResult = WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf());
  if (FAILED(lastResult)) reader.Reset();
  return lastResult;
}

bool CWMVFile::CreateFrameArrays() {
  DestroyFrameArrays();
  const FrameFormat& target = frameConverter->targetFormat;
  const int32_t bytesPerPixel = BytesPerPixel(target);
  // A negative size from the client cannot make an array; such sizes give empty pictures.
  const SAFEARRAYBOUND bounds[3] = {
      {static_cast<ULONG>(bytesPerPixel), 0},
      {static_cast<ULONG>(target.width > 0 ? target.width : 0), 0},
      {static_cast<ULONG>(target.height > 0 ? target.height : 0), 0},
  };
  lastFrame = SafeArrayCreate(VT_UI1, 3, bounds);
  decodedFrame = SafeArrayCreate(VT_UI1, 3, bounds);
  repeatCache = SafeArrayCreate(VT_UI1, 3, bounds);
  if (lastFrame && decodedFrame && repeatCache) return true;
  DestroyFrameArrays();
  return false;
}

void CWMVFile::DestroyFrameArrays() {
  for (SAFEARRAY** array : {&repeatCache, &lastFrame, &decodedFrame}) {
    if (*array) SafeArrayDestroy(*array);
    *array = nullptr;
  }
}

void CWMVFile::FreeAudioLeftover() {
  HeapFree(GetProcessHeap(), 0, audioLeftover.samples);
  audioLeftover = AudioLeftover{};
}

void CWMVFile::FreeMediaType(WM_MEDIA_TYPE*& mediaType) {
  HeapFree(GetProcessHeap(), 0, mediaType);
  mediaType = nullptr;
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
