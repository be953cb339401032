// What ffmpeg itself decodes from a file, for the reading tests to compare with.
#pragma once

#include <cmath>
#include <cstdint>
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

// ffmpeg's pictures, top-down rows of width × bytesPerPixel bytes, in the given pixel format,
// optionally scaled with the given swscale flags.
inline std::vector<std::string> FfmpegPictures(const std::string& path, const std::string& pixelFormat, int width,
                                        int height, int bytesPerPixel, const std::string& scale = "") {
  std::vector<std::string> how = {"-fps_mode", "passthrough"};
  if (!scale.empty()) how.insert(how.end(), {"-vf", scale});
  how.insert(how.end(), {"-f", "rawvideo", "-pix_fmt", pixelFormat});
  const std::string all = FfmpegDecode(path, "v", how);
  const size_t size = static_cast<size_t>(width) * height * bytesPerPixel;
  std::vector<std::string> pictures;
  for (size_t at = 0; size && at + size <= all.size(); at += size) pictures.push_back(all.substr(at, size));
  return pictures;
}

// A delivered bottom-up picture (tight rows) as top-down rows of colour bytes only: the fourth
// byte of BGRA pixels (0 in ours, 255 in ffmpeg's) is left out.
inline std::string TopDownColour(const uint8_t* picture, int width, int height, int bytesPerPixel) {
  std::string out;
  out.reserve(static_cast<size_t>(width) * height * 3);
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* row = picture + static_cast<size_t>(y) * width * bytesPerPixel;
    for (int x = 0; x < width; ++x)
      out.append(reinterpret_cast<const char*>(row + x * bytesPerPixel), 3);
  }
  return out;
}

// The colour bytes of one of ffmpeg's top-down pictures.
inline std::string Colour(const std::string& picture, int bytesPerPixel) {
  if (bytesPerPixel == 3) return picture;
  std::string out;
  for (size_t i = 0; i + 4 <= picture.size(); i += 4) out.append(picture, i, 3);
  return out;
}

// Peak signal-to-noise ratio of two byte strings of one size, dB; 99 when equal, 0 for sizes that differ.
inline double Psnr(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    sum += d * d;
  }
  const double mse = sum / static_cast<double>(a.size());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// How many rows at the top (first) and at the bottom (last) of a picture of 3-byte pixels,
// `width` × `height`, hold nothing but the byte `gray`.
struct GrayEdges {
  int first = 0;
  int last = 0;
};

inline GrayEdges GrayRowsOf(const std::string& picture, int width, int height, uint8_t gray) {
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  auto rowGray = [&](int y) {
    for (size_t i = 0; i < rowBytes; ++i)
      if (static_cast<uint8_t>(picture[static_cast<size_t>(y) * rowBytes + i]) != gray) return false;
    return true;
  };
  GrayEdges edges;
  if (picture.size() < rowBytes * static_cast<size_t>(height)) return edges;
  while (edges.first < height && rowGray(edges.first)) ++edges.first;
  while (edges.last < height && rowGray(height - 1 - edges.last)) ++edges.last;
  return edges;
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
