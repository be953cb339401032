// Codec information, enumeration settings and codec formats for the stream-configuration
// helpers.
#include "qovcom/com_ptr.h"
#include "qovcom/task_memory.h"
#include "stream_codec_info_hold.h"
#include "stream_config_helpers.h"
#include "stream_numbers.h"
#include "wmf_profile_manager.h"
#include "wmf_results.h"

namespace qovwmv {

// The pointer is read as well as written, so the caller must initialise it, to null or to a live
// object. On success the caller owes exactly one Release in both cases: for the reference added to
// its own object, or for the one on a new object.
HRESULT AcquireCodecInfo(IWMCodecInfo3** codecInfo) {
  if (!codecInfo) return E_POINTER;
  if (*codecInfo) {
    (*codecInfo)->AddRef();
    return S_OK;
  }
  ComPtr<IWMProfileManager> manager;
  if (const HRESULT hr = WMCreateProfileManager(manager.ReleaseAndGetAddressOf()); FAILED(hr)) return hr;
  // Codec information is another interface of the profile manager. The reference taken here keeps
  // that object alive when `manager` is released at the end of the function.
  return manager->QueryInterface(IID_IWMCodecInfo3, reinterpret_cast<void**>(codecInfo));
}

HRESULT HoldCodecInfo(IWMCodecInfo3* given, ComPtr<IWMCodecInfo3>& held) {
  // Works on a copy of the pointer, since AcquireCodecInfo writes through its argument when it
  // starts from null.
  IWMCodecInfo3* acquired = given;
  const HRESULT hr = AcquireCodecInfo(&acquired);
  if (FAILED(hr)) return hr;
  held.Attach(acquired);  // takes over the reference AcquireCodecInfo added
  return S_OK;
}

// Must run before formats are counted or fetched, because the settings decide which formats the
// codec enumerates. passes is used only when vbr is set.
HRESULT ConfigureCodecEnumeration(IWMCodecInfo3* codecInfo, REFGUID majorType, DWORD codecIndex, BOOL vbr, DWORD passes) {
  if (!codecInfo) return E_INVALIDARG;
  const HRESULT hr = codecInfo->SetCodecEnumerationSetting(majorType, codecIndex, u"_VBRENABLED", WMT_TYPE_BOOL,
                                                           reinterpret_cast<const BYTE*>(&vbr), sizeof vbr);
  // A codec that does not know _VBRENABLED already satisfies a request for constant bitrate, so
  // that one refusal counts as success. With vbr set, the same result is returned as an error.
  if (FAILED(hr)) return !vbr && hr == NS_E_UNSUPPORTED_PROPERTY ? S_OK : hr;
  if (!vbr) return hr;
  return codecInfo->SetCodecEnumerationSetting(majorType, codecIndex, u"_PASSESUSED", WMT_TYPE_DWORD,
                                               reinterpret_cast<const BYTE*>(&passes), sizeof passes);
}

// *out is null after any failure past the first check. formatConfig may be null when the caller
// does not want the stream configuration, and it is written only on success.
HRESULT FetchCodecFormatType(WM_MEDIA_TYPE** out, IWMCodecInfo3* codecInfo, IWMStreamConfig** formatConfig,
                             REFGUID majorType, DWORD codecIndex, DWORD formatIndex) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<IWMCodecInfo3> info;
  if (const HRESULT hr = HoldCodecInfo(codecInfo, info); FAILED(hr)) return hr;
  ComPtr<IWMStreamConfig> config;
  HRESULT hr = info->GetCodecFormat(majorType, codecIndex, formatIndex, config.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  ComPtr<IWMMediaProps> props;
  if (FAILED(hr = config.As(IID_IWMMediaProps, &props))) return hr;
  DWORD size = 0;
  // The first call, without a buffer, only asks for the size. That size covers the structure
  // together with the format bytes behind it, so one allocation holds both.
  if (FAILED(hr = props->GetMediaType(nullptr, &size))) return hr;
  if (size < sizeof(WM_MEDIA_TYPE)) return E_UNEXPECTED;
  MediaTypeBlockPtr block(static_cast<WM_MEDIA_TYPE*>(CoTaskMemAlloc(size)));
  if (!block) return E_OUTOFMEMORY;
  if (FAILED(hr = props->GetMediaType(block.Get(), &size))) return hr;
  // Both results are handed over after the last step that can fail, so a caller never gets a
  // configuration without its media type.
  if (formatConfig) *formatConfig = config.Detach();
  *out = block.Detach();
  return S_OK;
}

HRESULT FetchCodecFormat(WM_MEDIA_TYPE** out, IWMCodecInfo3* codecInfo, IWMStreamConfig** formatConfig,
                         REFGUID majorType, DWORD codecIndex, DWORD formatIndex, BOOL vbr, DWORD passes) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<IWMCodecInfo3> info;
  if (const HRESULT hr = HoldCodecInfo(codecInfo, info); FAILED(hr)) return hr;
  if (const HRESULT hr = ConfigureCodecEnumeration(info.Get(), majorType, codecIndex, vbr, passes); FAILED(hr))
    return hr;
  // Passing the held object is essential: a null here would make FetchCodecFormatType create a new
  // one that lacks the settings just made.
  return FetchCodecFormatType(out, info.Get(), formatConfig, majorType, codecIndex, formatIndex);
}

// Takes the codec's format 0 as a template and overwrites its bitrate, picture size and frame time
// with the caller's values. The result is a copy in a block of its own, and the template is freed
// on return.
HRESULT FetchVideoCodecFormat(WM_MEDIA_TYPE** out, IWMCodecInfo3* codecInfo, DWORD codecIndex, double frameRate,
                              LONG width, LONG height, DWORD bitrate, BOOL vbr, DWORD passes) {
  if (!out) return E_POINTER;
  MediaTypeBlockPtr block;
  const HRESULT hr = FetchCodecFormat(block.Out(), codecInfo, nullptr, WMMEDIATYPE_Video, codecIndex, 0, vbr, passes);
  if (FAILED(hr)) return hr;
  // Both checks guard the cast below: the format bytes must be declared as a VIDEOINFOHEADER and
  // be long enough to hold one.
  if (block->formattype != WMFORMAT_VideoInfo || block->cbFormat < sizeof(VIDEOINFOHEADER)) return E_UNEXPECTED;
  auto* video = reinterpret_cast<VIDEOINFOHEADER*>(block->pbFormat);
  video->dwBitRate = bitrate;
  video->rcSource.right = video->rcTarget.right = width;
  video->rcSource.bottom = video->rcTarget.bottom = height;
  video->bmiHeader.biWidth = width;
  video->bmiHeader.biHeight = height;
  // Frame time in units of 100 nanoseconds: 25 frames a second gives 400000.
  video->AvgTimePerFrame = TruncateToInt64(10000000.0 / frameRate);
  return DuplicateMediaType(out, block.Get());
}

}  // namespace qovwmv
