// What the reader's tests share: the ffmpeg-made files (the parser's fixtures and a few more),
// opening a reader, selecting one stream, pulling every sample, and ffmpeg's own decodes of the
// same files to raw BGR pictures and 16-bit PCM.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "asf_fixtures.h"
#include "ffmpeg_fixtures.h"
#include "qovcom/com_ptr.h"
#include "wmf_object_counts.h"
#include "wmf_results.h"
#include "wmf_sync_reader.h"

namespace wmf_test {

// Files beyond the parser's fixtures, made on first use like them.
inline const std::vector<asf_fixtures::FixtureSpec>& ExtraSpecs() {
  using asf_fixtures::Join;
  static const std::vector<asf_fixtures::FixtureSpec> specs = {
      {"wmav2_stereo_48k",
       Join({{"-f", "lavfi", "-i", "sine=frequency=500:sample_rate=48000"}, {"-t", "2", "-ac", "2", "-c:a", "wmav2"}})},
      {"pcm_u8", Join({{"-f", "lavfi", "-i", "sine=frequency=700:sample_rate=11025"}, {"-t", "1", "-c:a", "pcm_u8"}})},
      {"mp3_stereo",
       Join({{"-f", "lavfi", "-i", "sine=frequency=500:sample_rate=48000"}, {"-t", "2", "-ac", "2", "-c:a", "libmp3lame"}})},
      {"msmpeg4v2", Join({{"-f", "lavfi", "-i", "testsrc=size=176x144:rate=15"}, {"-t", "1", "-c:v", "msmpeg4v2"}})},
      {"wmv1_1080p", Join({{"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25"}, {"-t", "0.2", "-c:v", "wmv1"}})},
  };
  return specs;
}

// The path of a fixture by name (the parser's or ours); empty when ffmpeg could not make it.
inline std::string Fixture(const std::string& name) {
  static ffmpeg_fixtures::TempDir dir;
  static std::map<std::string, std::string> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  std::string path;
  bool ours = false;
  for (const auto& spec : ExtraSpecs()) {
    if (spec.name != name) continue;
    ours = true;
    const std::string out = dir.File(name + ".wmv");
    if (!dir.path().empty() && ffmpeg_fixtures::MakeMedia(spec.args, out)) path = out;
  }
  if (!ours) path = asf_fixtures::Path(name);
  made[name] = path;
  return path;
}

inline std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A reader with `path` open; a test failure when it cannot be opened.
inline ComPtr<IWMSyncReader> OpenReader(const std::string& path) {
  ComPtr<IWMSyncReader> reader;
  EXPECT_EQ(WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf()), S_OK);
  if (!reader) return reader;
  const std::u16string url = Utf16(path);
  HRESULT hr = reader->Open(url.c_str());
  EXPECT_EQ(hr, S_OK) << path;
  if (FAILED(hr)) reader = nullptr;
  return reader;
}

inline WORD StreamCount(IWMSyncReader* reader) {
  DWORD count = 0;
  EXPECT_EQ(reader->GetOutputCount(&count), S_OK);
  return static_cast<WORD>(count);
}

// The media type of an output, through the two-call protocol; the block is 8-byte aligned.
struct MediaType {
  std::vector<uint64_t> storage;
  const WM_MEDIA_TYPE* operator->() const { return reinterpret_cast<const WM_MEDIA_TYPE*>(storage.data()); }
  template <class T>
  const T& Format() const {
    return *reinterpret_cast<const T*>((*this)->pbFormat);
  }
};

inline MediaType OutputType(IWMSyncReader* reader, DWORD output) {
  MediaType type;
  ComPtr<IWMOutputMediaProps> props;
  EXPECT_EQ(reader->GetOutputProps(output, props.ReleaseAndGetAddressOf()), S_OK);
  if (!props) return type;
  DWORD size = 0;
  EXPECT_EQ(props->GetMediaType(nullptr, &size), S_OK);
  type.storage.assign((size + 7) / 8, 0);
  EXPECT_EQ(props->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(type.storage.data()), &size), S_OK);
  return type;
}

// The first output whose major type is `major`; -1 when there is none.
inline int OutputOfType(IWMSyncReader* reader, const GUID& major) {
  for (DWORD i = 0; i < StreamCount(reader); ++i) {
    ComPtr<IWMOutputMediaProps> props;
    GUID type{};
    if (reader->GetOutputProps(i, props.ReleaseAndGetAddressOf()) == S_OK && props->GetType(&type) == S_OK &&
        type == major)
      return static_cast<int>(i);
  }
  return -1;
}

inline WORD StreamOfOutput(IWMSyncReader* reader, int output) {
  WORD stream = 0;
  EXPECT_EQ(reader->GetStreamNumberForOutput(static_cast<DWORD>(output), &stream), S_OK);
  return stream;
}

// Selects `stream` alone.
inline void SelectOnly(IWMSyncReader* reader, WORD stream) {
  std::vector<WORD> numbers;
  std::vector<WMT_STREAM_SELECTION> selections;
  for (DWORD i = 0; i < StreamCount(reader); ++i) {
    numbers.push_back(StreamOfOutput(reader, static_cast<int>(i)));
    selections.push_back(numbers.back() == stream ? WMT_ON : WMT_OFF);
  }
  ASSERT_EQ(reader->SetStreamsSelected(static_cast<WORD>(numbers.size()), numbers.data(), selections.data()), S_OK);
}

struct Sample {
  std::vector<uint8_t> bytes;
  QWORD time = 0;
  QWORD duration = 0;
  DWORD flags = 0;
  DWORD output = 0;
  WORD stream = 0;
};

// Takes the next sample of `stream` (0: any); the result of GetNextSample.
inline HRESULT NextSample(IWMSyncReader* reader, WORD stream, Sample& sample) {
  ComPtr<INSSBuffer> buffer;
  HRESULT hr = reader->GetNextSample(stream, buffer.ReleaseAndGetAddressOf(), &sample.time, &sample.duration,
                                     &sample.flags, &sample.output, &sample.stream);
  if (FAILED(hr)) return hr;
  BYTE* data = nullptr;
  DWORD length = 0;
  EXPECT_EQ(buffer->GetBufferAndLength(&data, &length), S_OK);
  sample.bytes.assign(data, data + length);
  return hr;
}

// Every sample of `stream` (0: any) until NS_E_NO_MORE_SAMPLES, which must end the reading.
inline std::vector<Sample> ReadAll(IWMSyncReader* reader, WORD stream) {
  std::vector<Sample> samples;
  for (;;) {
    Sample sample;
    HRESULT hr = NextSample(reader, stream, sample);
    if (hr == NS_E_NO_MORE_SAMPLES) break;
    EXPECT_EQ(hr, S_OK);
    if (FAILED(hr)) break;
    samples.push_back(std::move(sample));
  }
  return samples;
}

// ffmpeg's decode of the first stream of a kind (a: audio, v: video) to raw bytes: every
// decoded picture once (no frame-rate conversion), or all the PCM. `format` and `pixelOrSample`
// as for -f and -pix_fmt / -sample_fmt. Empty when ffmpeg failed.
inline std::string FfmpegDecode(const std::string& path, const std::string& kind, const std::vector<std::string>& how) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i", path,
                                   "-map", "0:" + kind + ":0"};
  argv.insert(argv.end(), how.begin(), how.end());
  argv.push_back("pipe:1");
  std::string out;
  if (ffmpeg_fixtures::Run(argv, &out) != 0) return {};
  return out;
}
inline std::string FfmpegPictures(const std::string& path) {
  return FfmpegDecode(path, "v", {"-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr24"});
}
inline std::string FfmpegPcm(const std::string& path) { return FfmpegDecode(path, "a", {"-f", "s16le"}); }

// A bottom-up picture with padded rows turned into top-down rows of width × 3 bytes.
inline std::vector<uint8_t> TopDown(const std::vector<uint8_t>& picture, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 3;
  const size_t stride = (row + 3) / 4 * 4;
  std::vector<uint8_t> out(row * height);
  for (int y = 0; y < height && stride * (y + 1) <= picture.size(); ++y)
    std::memcpy(out.data() + row * y, picture.data() + stride * (height - 1 - y), row);
  return out;
}

// A bottom-up picture with padded rows as 32-bit pixels in the same row order, each pixel's
// three bytes and then 0.
inline std::vector<uint8_t> Widened(const uint8_t* picture, int width, int height) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> out(static_cast<size_t>(width) * 4 * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::memcpy(out.data() + (static_cast<size_t>(y) * width + x) * 4, picture + stride * y + 3 * size_t(x), 3);
    }
  }
  return out;
}

// ffprobe's frames (decoded) or packets of the stream with this index.
inline std::vector<ffmpeg_fixtures::ProbeRecord> ProbeOf(const std::string& path, const std::string& what,
                                                         int streamIndex) {
  std::vector<ffmpeg_fixtures::ProbeRecord> records;
  for (auto& r : ffmpeg_fixtures::Probe(path, {what == "frame" ? "-show_frames" : "-show_packets"}))
    if (r.section == what && r.Int("stream_index") == streamIndex) records.push_back(std::move(r));
  return records;
}

}  // namespace wmf_test
