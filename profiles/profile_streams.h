// The streams of a built profile, made by the stream-configuration helpers and then named,
// numbered and added here, and a profile's document as the runtime writes it.
#pragma once

#include <string>

#include "profile_values.h"
#include "wmf_profile_manager.h"

namespace qovwmv {

// Audio stream 1 "Audio Stream", connection "Audio": format formatIndex of audio codec
// codecIndex, its bitrate, buffer window 3000 ms, constant bitrate, language 1033.
HRESULT AddAudioStream(IWMCodecInfo3* codecInfo, IWMProfile* profile, DWORD codecIndex, DWORD formatIndex);

// Video stream streamNumber "Video Stream", connection "Video": video codec codecIndex fitted
// to the pending picture, rate, bitrate and key-frame spacing; buffer window 3000 ms, quality
// 100, constant bitrate, language 1033.
HRESULT AddVideoStream(IWMCodecInfo3* codecInfo, IWMProfile* profile, DWORD codecIndex, const PendingProfile& pending,
                       WORD streamNumber);

// The profile document the runtime writes for profile, without its terminating NUL.
HRESULT SavedProfileText(IWMProfileManager* manager, IWMProfile* profile, std::u16string* text);

}  // namespace qovwmv
