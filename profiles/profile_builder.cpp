// The steps of building one profile.
#include "profile_builder.h"

#include <string>

#include "audio_format_choice.h"
#include "codec_choice.h"
#include "profile_error.h"
#include "profile_streams.h"
#include "qovcom/com_ptr.h"
#include "wmf_profile_manager.h"

namespace qovwmv {

namespace {

// The video codec of the pending version, or its fallback; false when none is installed
// (videoCodecIndex then stays as the last build left it).
bool SelectVideoCodec(const PendingProfile& pending, CodecChoice* codecs) {
  const int32_t chosen = ChooseCodec(codecs->wmvCodecIndex, pending.profileVersion);
  if (chosen < 0) return false;
  codecs->videoCodecIndex = chosen;
  return true;
}

// The audio codec likewise (0 when none is installed), then its closest format. False when
// no codec is installed or its formats cannot be listed; a profile manager that cannot be
// reached for the probes is reported here once and counts as a choice made.
bool SelectAudioCodec(PendingProfile* pending, CodecChoice* codecs) {
  codecs->audioCodecIndex = 0;
  const int32_t chosen = ChooseCodec(codecs->wmaCodecIndex, pending->profileVersion);
  if (chosen < 0) return false;
  codecs->audioCodecIndex = chosen;
  switch (SelectAudioFormat(codecs, pending)) {
    case AudioFormatChoice::kChosen: return true;
    case AudioFormatChoice::kNoFormats: return false;
    case AudioFormatChoice::kManagerUnreachable: ReportUnknownError(); return true;
  }
  return true;
}

void StorePendingValues(const PendingProfile& pending, ProfileEntry* slot) {
  slot->hasAudio = pending.hasAudio;
  slot->hasVideo = pending.hasVideo;
  slot->videoFrameRate = pending.videoFrameRate;
  slot->videoWidth = pending.videoWidth;
  slot->videoHeight = pending.videoHeight;
  slot->videoBitrate = pending.videoBitrate;
  slot->videoSecPerKey = pending.videoSecPerKey;
  slot->audioFrequency = pending.audioFrequency;
  slot->audioChannels = pending.audioChannels;
  slot->audioBitrate = pending.audioBitrate;
}

}  // namespace

HRESULT BuildProfile(PendingProfile* pending, CodecChoice* codecs, ProfileEntry* slot) {
  ComPtr<IWMProfileManager> manager;
  ComPtr<IWMCodecInfo3> codecInfo;
  if (FAILED(WMCreateProfileManager(manager.ReleaseAndGetAddressOf())) ||
      FAILED(manager.As(IID_IWMCodecInfo3, &codecInfo)))
    return ReportUnknownError();
  ComPtr<IWMProfile> profile;
  if (FAILED(manager->CreateEmptyProfile(ProfileVersionFor(pending->profileVersion), profile.ReleaseAndGetAddressOf())))
    return S_FALSE;

  // Both choices run whatever streams the profile gets, and a missing codec does not stop it.
  if (!SelectVideoCodec(*pending, codecs)) ReportUnknownError();
  if (!SelectAudioCodec(pending, codecs)) ReportUnknownError();

  if (pending->hasAudio &&
      FAILED(AddAudioStream(codecInfo.Get(), profile.Get(), static_cast<DWORD>(codecs->audioCodecIndex),
                            static_cast<DWORD>(codecs->audioFormatIndex))))
    return S_FALSE;
  const WORD videoNumber = pending->hasAudio ? 2 : 1;
  if (pending->hasVideo &&
      FAILED(AddVideoStream(codecInfo.Get(), profile.Get(), static_cast<DWORD>(codecs->videoCodecIndex), *pending,
                            videoNumber)))
    return S_FALSE;
  // A profile without a name is refused by the runtime, as a name it does not take is.
  if (FAILED(profile->SetName(pending->profileName ? pending->profileName->c_str() : nullptr))) return S_FALSE;
  if (FAILED(profile->SetDescription(u"Description name"))) return S_FALSE;

  StorePendingValues(*pending, slot);
  std::u16string text;
  if (FAILED(SavedProfileText(manager.Get(), profile.Get(), &text))) return S_FALSE;
  slot->profileText = std::move(text);
  return S_OK;
}

}  // namespace qovwmv
