// The decisions of building a profile that need no runtime object: which installed codecs are
// the version 7, 8 and 9 ones, which of them a profile version uses, and how close an audio
// format comes to the pending sample rate, channel count and bitrate.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "profile_values.h"
#include "qovcom/hresult.h"
#include "wmf_profile_manager.h"

namespace qovwmv {

// The codec names looked for, by profile version position (0: 7, 1: 8, 2: 9).
inline constexpr std::array<const char16_t*, 3> kVideoCodecNames = {
    u"Windows Media Video V7", u"Windows Media Video V8", u"Windows Media Video 9"};
inline constexpr std::array<const char16_t*, 3> kAudioCodecNames = {
    u"Windows Media Audio V7", u"Windows Media Audio V8", u"Windows Media Audio 9"};

// The name of codec index of one kind (video when isVideo); a failure ends the lookup.
using CodecNameReader = std::function<HRESULT(bool isVideo, uint32_t index, std::u16string* name)>;

// Fills codecs->wmvCodecIndex and wmaCodecIndex from the codecs' names: a whole, exact match
// stores the codec's index, a later codec of the same name replacing an earlier one. The video
// codecs are read first; the first failing read ends the whole lookup with what was stored.
void FindCodecIndexes(const CodecNameReader& nameOf, CodecChoice* codecs);

// The table position a pending profile version uses: 0 or 1 as given, 2 for any other value.
int CodecTablePosition(int32_t profileVersion);

// The runtime's profile version for a pending profile version.
WMT_VERSION ProfileVersionFor(int32_t profileVersion);

// The codec index for a pending profile version: the codec of its position when installed,
// else the first installed of positions 0, 1, 2 (so a missing version 9 codec falls back to
// version 7 before 8); -1 when none is.
int32_t ChooseCodec(const std::array<int32_t, 3>& installed, int32_t profileVersion);

// An audio format as its probe profile reads back.
struct ProbedAudioFormat {
  int32_t bitrate = 0;     // bits per second
  int32_t channels = 0;
  int32_t sampleRate = 0;  // samples per second
};

// How far the format lies from the pending values (0: exact): 1000 per channel of difference,
// plus the difference in whole kilobits (each bitrate divided by 1000, toward zero), plus the
// difference in samples per second. Worked out in 64 bits and capped at INT32_MAX, so that
// extreme values order sensibly instead of wrapping.
int32_t AudioFormatScore(const ProbedAudioFormat& format, int32_t pendingFrequency, int32_t pendingChannels,
                         int32_t pendingBitrate);

// The index of the smallest score, the lowest index among equal ones; -1 for none.
int32_t ClosestFormat(const std::vector<int32_t>& scores);

}  // namespace qovwmv
