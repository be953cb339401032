// Adding the audio and video streams of a built profile.
#include "profile_streams.h"

#include "qovcom/com_ptr.h"
#include "runtime_text.h"
#include "stream_config_helpers.h"

namespace qovwmv {

namespace {

constexpr DWORD kBufferWindowMilliseconds = 3000;
constexpr LCID kStreamLanguage = 1033;
constexpr DWORD kVideoQuality = 100;
// Constant bitrate, but with the one-pass VBR mode's settings written beside it.
constexpr DWORD kVideoVbrMode = 1;
constexpr DWORD kVideoVbrQuality = 0;
// Passed whatever bitrate is pending: a video of 300000 bits per second still goes with this
// maximum.
constexpr DWORD kVideoMaxBitrate = 1200000;
constexpr DWORD kVideoMaxBuffer = 0;

// Each step runs only if the one before succeeded, and the first failure is returned. Adding comes
// last, so a stream that could not be fully named and numbered is not added to the profile.
HRESULT NameNumberAndAdd(IWMProfile* profile, IWMStreamConfig* stream, const WCHAR* streamName,
                         const WCHAR* connectionName, WORD streamNumber) {
  HRESULT hr = stream->SetStreamName(streamName);
  if (SUCCEEDED(hr)) hr = stream->SetConnectionName(connectionName);
  if (SUCCEEDED(hr)) hr = stream->SetStreamNumber(streamNumber);
  if (SUCCEEDED(hr)) hr = profile->AddStream(stream);
  return hr;
}

}  // namespace

HRESULT AddAudioStream(IWMCodecInfo3* codecInfo, IWMProfile* profile, DWORD codecIndex, DWORD formatIndex) {
  ComPtr<IWMStreamConfig> stream;
  const HRESULT hr = NewCodecAudioStream(stream.ReleaseAndGetAddressOf(), codecInfo, profile, kBufferWindowMilliseconds,
                                         codecIndex, formatIndex, FALSE, 0, kStreamLanguage);
  if (FAILED(hr)) return hr;
  // The runtime writes the connection name as the stream's inputname attribute, and the list
  // reader recognises an audio stream by exactly "Audio". Another name here would make a saved
  // profile read back as having no audio. Number 1 is fixed, so BuildProfile gives the video 2
  // when there is audio.
  return NameNumberAndAdd(profile, stream.Get(), u"Audio Stream", u"Audio", 1);
}

HRESULT AddVideoStream(IWMCodecInfo3* codecInfo, IWMProfile* profile, DWORD codecIndex, const PendingProfile& pending,
                       WORD streamNumber) {
  ComPtr<IWMStreamConfig> stream;
  const HRESULT hr = NewCodecVideoStream(
      stream.ReleaseAndGetAddressOf(), codecInfo, profile, codecIndex, static_cast<DWORD>(pending.videoBitrate),
      kBufferWindowMilliseconds, pending.videoWidth, pending.videoHeight, pending.videoFrameRate, kVideoQuality,
      static_cast<DWORD>(pending.videoSecPerKey), FALSE, kVideoVbrMode, kVideoVbrQuality, kVideoMaxBitrate,
      kVideoMaxBuffer, kStreamLanguage);
  if (FAILED(hr)) return hr;
  // "Video" has to match the list reader's comparison in the same way, letter case included. The
  // number comes from the caller, since it depends on whether an audio stream was added.
  return NameNumberAndAdd(profile, stream.Get(), u"Video Stream", u"Video", streamNumber);
}

HRESULT SavedProfileText(IWMProfileManager* manager, IWMProfile* profile, std::u16string* text) {
  // The lambda fixes the manager and the profile, leaving just the buffer and its length for
  // ReadRuntimeText to supply, as with codec and profile names.
  return ReadRuntimeText([&](WCHAR* buffer, DWORD* length) { return manager->SaveProfile(profile, buffer, length); },
                         text);
}

}  // namespace qovwmv
