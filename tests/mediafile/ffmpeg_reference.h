// What ffmpeg itself decodes from a file, for the reading tests to compare with.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ffmpeg_fixtures.h"

namespace wmvfile_test {

// ffmpeg's decode of the first stream of a kind to raw bytes (every picture once).
inline std::string FfmpegDecode(const std::string& path, const std::string& kind, const std::vector<std::string>& how) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i", path,
                                   "-map", "0:" + kind + ":0"};
  argv.insert(argv.end(), how.begin(), how.end());
  argv.push_back("pipe:1");
  std::string out;
  return ffmpeg_fixtures::Run(argv, &out) == 0 ? out : std::string();
}

// ffmpeg's decode of a file's audio to interleaved 16-bit PCM, optionally resampled.
inline std::vector<int16_t> FfmpegPcm(const std::string& path, const std::vector<std::string>& conversion = {}) {
  std::vector<std::string> how = conversion;
  how.insert(how.end(), {"-f", "s16le"});
  const std::string bytes = FfmpegDecode(path, "a", how);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The start (ms) of the first audio frame ffmpeg decodes: the audio reader's first sample.
inline long long FirstAudioFrameMs(const std::string& path) {
  for (const auto& r : ffmpeg_fixtures::Probe(path, {"-select_streams", "a", "-show_frames"}))
    if (r.section == "frame") return r.Int("pts");
  return -1;
}

// The zero samples in front of the first block after opening: the gap from 0 to the first
// sample in bytes of the array format, rounded down to whole frames of the 16-bit file and of
// the array.
inline size_t LeadingSilence(long long gapMs, int fileChannels, int channels, int rate) {
  long long bytes = gapMs * channels * rate * 2 / 1000;
  bytes = bytes / (2 * fileChannels) * (2 * fileChannels);
  bytes = bytes / (2 * channels) * (2 * channels);
  return static_cast<size_t>(bytes / 2);
}

}  // namespace wmvfile_test
