// The state of a QovProfileManager as value types: the stored profiles (a table of up to
// kMaxStoredProfiles rows), the pending values of the next profile to be built, and what the
// codec choice works with; and the rules by which the property puts store their values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "qovcom/oleauto.h"

namespace qovwmv {

inline constexpr int32_t kMaxStoredProfiles = 1000;

// One stored profile: its profile document and the numbers read out of it.
struct ProfileEntry {
  // The runtime's profile document; absent until a load, an add or an update writes the slot.
  std::optional<std::u16string> profileText;
  int32_t hasAudio = 0;  // 0 or 1
  int32_t hasVideo = 0;  // 0 or 1
  double videoFrameRate = 0.0;  // frames per second
  int32_t videoWidth = 0;       // pixels
  int32_t videoHeight = 0;      // pixels
  int32_t videoBitrate = 0;     // bits per second
  int32_t videoSecPerKey = 0;   // seconds between key frames
  int32_t audioFrequency = 0;   // samples per second
  int32_t audioChannels = 0;
  int32_t audioBitrate = 0;     // bits per second
};

// The stored list: slots 0 to count - 1 are the profiles; slots behind them keep whatever they
// last held and are never read as part of the list.
struct ProfileList {
  std::array<ProfileEntry, kMaxStoredProfiles> slots{};
  int32_t count = 0;
};

// The values of the next profile to be built, as the puts leave them.
struct PendingProfile {
  std::optional<std::u16string> profileName;  // absent until a put with a non-null value
  int32_t hasAudio = 1;
  int32_t hasVideo = 1;
  double videoFrameRate = 25.0;
  int32_t videoWidth = 320;
  int32_t videoHeight = 240;
  int32_t videoBitrate = 300000;
  int32_t audioFrequency = 44100;
  int32_t audioChannels = 2;
  int32_t audioBitrate = 64040;
  int32_t videoSecPerKey = 6;
  int32_t profileVersion = 2;  // 0: version 7 profile, 1: version 8, 2: version 9
};

// The installed codecs as counted at creation, and the choice made for the profile being built.
struct CodecChoice {
  int32_t videoCodecIndex = 0;
  uint32_t videoCodecCount = 0;
  int32_t audioCodecIndex = 0;
  int32_t audioFormatIndex = 0;
  uint32_t audioCodecCount = 0;
  // Runtime indexes of the version 7, 8 and 9 codecs (position = profile version); -1: none.
  std::array<int32_t, 3> wmaCodecIndex{-1, -1, -1};
  std::array<int32_t, 3> wmvCodecIndex{-1, -1, -1};
};

// A frame size put: rounded toward zero to a multiple of 16 (330 -> 320, -17 -> -16).
constexpr LONG FrameSizeFromPut(LONG value) { return value - value % 16; }

// A channel count put: 1 or 2 are kept, anything else becomes 1.
constexpr LONG ChannelsFromPut(LONG value) { return value < 1 || value > 2 ? 1 : value; }

// A flag put: any nonzero value is 1.
constexpr int32_t FlagFromPut(VARIANT_BOOL value) { return value != 0 ? 1 : 0; }

// A stored flag as a get reports it.
constexpr VARIANT_BOOL BoolFromFlag(int32_t flag) { return flag != 0 ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace qovwmv
