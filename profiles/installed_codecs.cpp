// Counting and naming the runtime's codecs.
#include "installed_codecs.h"

#include "codec_choice.h"
#include "qovcom/com_ptr.h"
#include "runtime_text.h"
#include "wmf_profile_manager.h"

namespace qovwmv {

namespace {

// The codec information is another interface of a freshly made profile manager. The local manager
// reference is dropped on return, so the caller goes on with the interface alone.
HRESULT AcquireManagerCodecInfo(ComPtr<IWMCodecInfo3>* codecInfo) {
  ComPtr<IWMProfileManager> manager;
  HRESULT hr = WMCreateProfileManager(manager.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  return manager.As(IID_IWMCodecInfo3, codecInfo);
}

}  // namespace

HRESULT CountInstalledCodecs(CodecChoice* codecs) {
  ComPtr<IWMCodecInfo3> codecInfo;
  HRESULT hr = AcquireManagerCodecInfo(&codecInfo);
  if (FAILED(hr)) return hr;
  DWORD videoCount = 0;
  DWORD audioCount = 0;
  hr = codecInfo->GetCodecInfoCount(WMMEDIATYPE_Video, &videoCount);
  if (FAILED(hr)) return hr;
  hr = codecInfo->GetCodecInfoCount(WMMEDIATYPE_Audio, &audioCount);
  if (FAILED(hr)) return hr;
  // Stored only after both counts were read, so a failure at any step leaves both fields as they
  // were.
  codecs->videoCodecCount = videoCount;
  codecs->audioCodecCount = audioCount;
  return S_OK;
}

void LookUpInstalledCodecs(CodecChoice* codecs) {
  ComPtr<IWMCodecInfo3> codecInfo;
  // A failure here is not passed on: tables still at their initial -1 simply make ChooseCodec find
  // no codec.
  if (FAILED(AcquireManagerCodecInfo(&codecInfo))) return;
  FindCodecIndexes(
      [&codecInfo](bool isVideo, uint32_t index, std::u16string* name) {
        const GUID& type = isVideo ? WMMEDIATYPE_Video : WMMEDIATYPE_Audio;
        // A failing read ends the lookup, and as video names come first, one unreadable video name
        // leaves the audio table unfilled too.
        return ReadRuntimeText(
            [&](WCHAR* buffer, DWORD* length) { return codecInfo->GetCodecName(type, index, buffer, length); }, name);
      },
      codecs);
}

}  // namespace qovwmv
