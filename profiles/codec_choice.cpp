// Codec lookup by name, codec choice by profile version and audio format scores.
#include "codec_choice.h"

#include <cstdlib>
#include <limits>

namespace qovwmv {

namespace {

// False when a name could not be read: the lookup stops there.
bool MatchCodecs(const CodecNameReader& nameOf, bool isVideo, uint32_t count,
                 const std::array<const char16_t*, 3>& names, std::array<int32_t, 3>* indexes) {
  // Records the index of each listed codec whose name matches exactly. Positions without a match
  // keep their earlier value, so the caller must preset them to a negative number for ChooseCodec
  // to see them as absent. If two codecs share a name, the later index wins.
  for (uint32_t index = 0; index < count; ++index) {
    std::u16string name;
    if (FAILED(nameOf(isVideo, index, &name))) return false;
    for (std::size_t position = 0; position < names.size(); ++position) {
      if (name == names[position]) {
        (*indexes)[position] = static_cast<int32_t>(index);
        break;
      }
    }
  }
  return true;
}

}  // namespace

void FindCodecIndexes(const CodecNameReader& nameOf, CodecChoice* codecs) {
  // A video name that cannot be read also cancels the audio lookup, leaving the audio indexes as
  // they were.
  if (!MatchCodecs(nameOf, true, codecs->videoCodecCount, kVideoCodecNames, &codecs->wmvCodecIndex)) return;
  MatchCodecs(nameOf, false, codecs->audioCodecCount, kAudioCodecNames, &codecs->wmaCodecIndex);
}

int CodecTablePosition(int32_t profileVersion) {
  // Every value other than 0 and 1, negative ones included, shares position 2, so the result is
  // always a valid index into the three-element tables.
  return profileVersion == 0 || profileVersion == 1 ? profileVersion : 2;
}

WMT_VERSION ProfileVersionFor(int32_t profileVersion) {
  switch (CodecTablePosition(profileVersion)) {
    case 0: return WMT_VER_7_0;
    case 1: return WMT_VER_8_0;
    default: return WMT_VER_9_0;
  }
}

// Prefers the codec for the requested version and otherwise takes the first installed one in table
// order. With {3, -1, 5} and version 1, position 1 is empty and the answer is 3; -1 means none is
// installed.
int32_t ChooseCodec(const std::array<int32_t, 3>& installed, int32_t profileVersion) {
  const int32_t wanted = installed[static_cast<std::size_t>(CodecTablePosition(profileVersion))];
  if (wanted >= 0) return wanted;
  for (int32_t index : installed)
    if (index >= 0) return index;
  return -1;
}

// Lower is better. One channel of difference weighs as much as 1000 kilobits or 1000 Hz. Against a
// pending 48000 Hz, stereo, 128000, a mono format at 48000 Hz and 64000 scores 1000 + 64 = 1064
// and beats a stereo one at 44100 Hz and 128000, which scores 3900.
int32_t AudioFormatScore(const ProbedAudioFormat& format, int32_t pendingFrequency, int32_t pendingChannels,
                         int32_t pendingBitrate) {
  // The gaps are taken in 64 bits, so that extreme values cannot overflow the subtraction or the
  // sum; only the final score is cut to 32 bits.
  const int64_t channelGap = std::llabs(int64_t{format.channels} - pendingChannels);
  const int64_t kilobitGap = std::llabs(int64_t{format.bitrate / 1000} - pendingBitrate / 1000);
  const int64_t rateGap = std::llabs(int64_t{format.sampleRate} - pendingFrequency);
  const int64_t score = 1000 * channelGap + kilobitGap + rateGap;
  return score > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(score);
}

int32_t ClosestFormat(const std::vector<int32_t>& scores) {
  int32_t best = -1;
  for (std::size_t index = 0; index < scores.size(); ++index)
    if (best < 0 || scores[index] < scores[static_cast<std::size_t>(best)]) best = static_cast<int32_t>(index);
  return best;
}

}  // namespace qovwmv
