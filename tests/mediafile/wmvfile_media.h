// The media files of the WMVFile tests, made by ffmpeg on first use in a temporary directory
// that lives as long as the test process, and what ffprobe says about them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ffmpeg_fixtures.h"

namespace wmvfile_test {

struct MediaSpec {
  std::string name;  // file name in the directory
  std::vector<std::string> args;
  bool throughPipe = false;  // written by ffmpeg to a pipe: the file cannot seek
};

inline const std::vector<MediaSpec>& MediaSpecs() {
  static const std::vector<MediaSpec> specs = {
      {"wmv2_wma_25.wmv",
       {"-f", "lavfi", "-i", "testsrc=size=174x142:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
        "-t", "2", "-ac", "2", "-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"}},
      {"wmv2_wma_2997.wmv",
       {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30000/1001", "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=22050", "-t", "2", "-ac", "1", "-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"}},
      {"video_only.wmv",
       {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-t", "1", "-an", "-c:v", "wmv2", "-f", "asf"}},
      {"audio_only.wma",
       {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "1", "-ac", "2", "-c:a", "wmav2", "-f",
        "asf"}},
      {"piped.wmv",
       {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
        "-t", "1", "-ac", "2", "-c:v", "wmv2", "-c:a", "wmav2"},
       true},
      {"mpeg2.wmv",
       {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-t", "1", "-c:v", "mpeg2video", "-f", "asf"}},
      {"not_asf.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000", "-t", "0.5", "-f", "wav"}},
  };
  return specs;
}

// The path of a media file by name; empty when ffmpeg could not make it.
inline std::string Media(const std::string& name) {
  static ffmpeg_fixtures::TempDir dir;
  static std::map<std::string, std::string> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  std::string path;
  for (const MediaSpec& spec : MediaSpecs()) {
    if (spec.name != name || dir.path().empty()) continue;
    const std::string out = dir.File(name);
    const bool ok = spec.throughPipe ? ffmpeg_fixtures::MakeMediaThroughPipe(spec.args, "asf", out)
                                     : ffmpeg_fixtures::MakeMedia(spec.args, out);
    if (ok) path = out;
  }
  made[name] = path;
  return path;
}

// A file of the directory with the given bytes (not made by ffmpeg).
inline std::string BytesFile(const std::string& name, const std::string& bytes) {
  static ffmpeg_fixtures::TempDir dir;
  const std::string path = dir.File(name);
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}

// What ffprobe says about a file's streams and container.
struct ProbedFile {
  ffmpeg_fixtures::ProbeRecord video;   // section empty when there is none
  ffmpeg_fixtures::ProbeRecord audio;
  long long durationMs = 0;             // the longest stream's duration, ms
};

inline ProbedFile ProbeFile(const std::string& path) {
  ProbedFile probed;
  for (const ffmpeg_fixtures::ProbeRecord& r : ffmpeg_fixtures::ProbeStreams(path)) {
    if (r.Get("codec_type") == "video") probed.video = r;
    if (r.Get("codec_type") == "audio") probed.audio = r;
    probed.durationMs = std::max(probed.durationMs, r.Int("duration_ts", 0));
  }
  return probed;
}

// A rate given by ffprobe as "num/den".
inline double Rate(const std::string& fraction) {
  const size_t slash = fraction.find('/');
  if (slash == std::string::npos) return std::strtod(fraction.c_str(), nullptr);
  const double den = std::strtod(fraction.c_str() + slash + 1, nullptr);
  return den == 0 ? 0 : std::strtod(fraction.substr(0, slash).c_str(), nullptr) / den;
}

}  // namespace wmvfile_test
