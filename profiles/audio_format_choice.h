// The audio format of a built profile: the format of the chosen audio codec that comes closest
// to the pending sample rate, channel count and bitrate, each format's numbers read back from a
// one-stream probe profile that the runtime writes out.
#pragma once

#include <cstdint>
#include <functional>

#include "codec_choice.h"
#include "profile_values.h"

namespace qovwmv {

// The numbers of format formatIndex; false when its probe cannot be made or read.
using AudioFormatProbe = std::function<bool(uint32_t formatIndex, ProbedAudioFormat* format)>;

// Scores formats 0 to formatCount - 1 by AudioFormatScore, rounding the pending bitrate toward
// zero to whole kilobits as each one is scored. When every probe succeeds, *formatIndex :=
// the closest (the lowest index among equal scores); at the first failing probe the choice ends
// with *formatIndex as it was.
void ChooseAudioFormat(uint32_t formatCount, const AudioFormatProbe& probe, PendingProfile* pending,
                       int32_t* formatIndex);

// What SelectAudioFormat reports.
enum class AudioFormatChoice {
  kChosen,             // the formats were looked at (a failing probe included)
  kNoFormats,          // the codec's formats cannot be enumerated, or it has none
  kManagerUnreachable, // no profile manager or codec information for the probes
};

// ChooseAudioFormat over the constant-bitrate formats of audio codec codecs->audioCodecIndex,
// probed through a profile manager of its own; writes codecs->audioFormatIndex.
AudioFormatChoice SelectAudioFormat(CodecChoice* codecs, PendingProfile* pending);

}  // namespace qovwmv
