// The ASF files the parser tests read: each is made by ffmpeg on first use, in a temporary
// directory that lives as long as the test binary.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ffmpeg_fixtures.h"

namespace asf_fixtures {

struct FixtureSpec {
  const char* name;
  std::vector<std::string> args;  // ffmpeg arguments before the output file
  bool throughPipe = false;       // written by ffmpeg to a pipe
};

inline const std::vector<std::string> kVideo25 = {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25"};
inline const std::vector<std::string> kSine44 = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"};

inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Every fixture, by name.
inline const std::vector<FixtureSpec>& Specs() {
  static const std::vector<FixtureSpec> specs = {
      {"wmv2_wmav2", Join({kVideo25, kSine44, {"-t", "2", "-c:v", "wmv2", "-c:a", "wmav2"}})},
      {"wmv1_wmav1", Join({kVideo25, kSine44, {"-t", "2", "-c:v", "wmv1", "-c:a", "wmav1"}})},
      {"video_only", Join({{"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25"}, {"-t", "2", "-c:v", "wmv2"}})},
      {"audio_only",
       Join({{"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=22050"}, {"-t", "2", "-ac", "2", "-c:a", "wmav2"}})},
      {"mpeg2_mp2", Join({kVideo25, kSine44, {"-t", "2", "-c:v", "mpeg2video", "-c:a", "mp2"}})},
      {"mpeg2_bframes", Join({kVideo25, {"-t", "2", "-c:v", "mpeg2video", "-bf", "2"}})},
      {"mp3", Join({kSine44, {"-t", "2", "-c:a", "libmp3lame"}})},
      {"pcm", Join({kSine44, {"-t", "2", "-c:a", "pcm_s16le"}})},
      {"odd_size", Join({{"-f", "lavfi", "-i", "testsrc=size=321x241:rate=25"}, {"-t", "1", "-c:v", "msmpeg4"}})},
      {"even_odd_size", Join({{"-f", "lavfi", "-i", "testsrc=size=322x242:rate=25"}, {"-t", "1", "-c:v", "wmv2"}})},
      {"ntsc", Join({{"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30000/1001"}, kSine44,
                     {"-t", "2", "-c:v", "wmv2", "-c:a", "wmav2"}})},
      {"pipe", Join({kVideo25, kSine44, {"-t", "2", "-c:v", "wmv2", "-c:a", "wmav2"}}), true},
      {"metadata", Join({{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25"}, kSine44,
                         {"-t", "1", "-c:v", "wmv2", "-c:a", "wmav2", "-metadata", "title=Test title \xC3\xBC",
                          "-metadata", "author=Some author", "-metadata", "copyright=(c) nobody", "-metadata",
                          "comment=A description", "-metadata", "rating=PG", "-metadata", "Custom=custom value",
                          "-metadata:s:a:0", "language=eng", "-metadata:s:v:0", "language=fre"}})},
      // Several key frames and index entries, for seeking.
      {"long_gop", Join({{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25"}, kSine44,
                         {"-t", "9", "-c:v", "wmv2", "-g", "30", "-c:a", "wmav2"}})},
      {"long_gop_pipe",
       Join({{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25"}, kSine44,
             {"-t", "9", "-c:v", "wmv2", "-g", "30", "-c:a", "wmav2"}}),
       true},
  };
  return specs;
}

// The path of the named fixture, made on first use; empty when ffmpeg failed or the name is
// unknown.
inline std::string Path(const std::string& name) {
  static ffmpeg_fixtures::TempDir dir;
  static std::map<std::string, std::string> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  std::string path;
  for (const FixtureSpec& spec : Specs()) {
    if (spec.name != name || dir.path().empty()) continue;
    std::string out = dir.File(name + std::string(".wmv"));
    bool ok = spec.throughPipe ? ffmpeg_fixtures::MakeMediaThroughPipe(spec.args, "asf", out)
                               : ffmpeg_fixtures::MakeMedia(spec.args, out);
    if (ok) path = out;
  }
  made[name] = path;
  return path;
}

// Names of every fixture.
inline std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const FixtureSpec& spec : Specs()) names.push_back(spec.name);
  return names;
}

}  // namespace asf_fixtures
