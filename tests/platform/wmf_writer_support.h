// What the writer's tests share: profiles of each kind of stream, writing a file through
// IWMWriter from synthetic pictures and sound, and reading it back with ffprobe, GStreamer and
// our own reader.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ffmpeg_fixtures.h"
#include "wmf_test_support.h"
#include "qovcom/com_ptr.h"
#include "wmf_raw_video_format.h"
#include "wmf_results.h"
#include "wmf_sync_reader.h"
#include "wmf_writer.h"
#include "wmf_writer_profile.h"
#include "wmf_writer_results.h"

namespace writer_test {

using wmf::RawVideoFormat;

inline int64_t FrameDuration(double fps) { return static_cast<int64_t>(10'000'000 / fps); }

inline wmf::WriterStreamSpec VideoSpec(WORD number, const GUID& subtype, uint32_t compression, uint16_t bits,
                                       int32_t width, int32_t height, double fps) {
  wmf::WriterStreamSpec spec = wmf::VideoStreamSpec(number, subtype, compression, bits, width, height, FrameDuration(fps));
  spec.streamName = u"Video";
  spec.connectionName = u"Video";
  return spec;
}

inline wmf::WriterStreamSpec RawVideoSpec(WORD number, RawVideoFormat format, int32_t width, int32_t height,
                                          double fps) {
  const wmf::RawVideoFormatInfo& f = wmf::InfoOf(format);
  return VideoSpec(number, f.subtype, f.compression, f.bitCount, width, height, fps);
}

inline constexpr uint32_t kWmv1 = 0x31564D57, kWmv2 = 0x32564D57;

inline wmf::WriterStreamSpec WmvSpec(WORD number, uint32_t fourcc, int32_t width, int32_t height, double fps,
                                     DWORD bitrate, DWORD windowMs = 3000, double keySeconds = 2) {
  wmf::WriterStreamSpec spec = VideoSpec(number, SubtypeFromCode(fourcc), fourcc, 24, width, height, fps);
  spec.bitrate = bitrate;
  spec.bufferWindowMs = windowMs;
  spec.maxKeyFrameSpacing = static_cast<QWORD>(keySeconds * 1e7);
  return spec;
}

inline wmf::WriterStreamSpec AudioSpec(WORD number, const GUID& subtype, WORD tag, uint32_t rate, uint16_t channels,
                                       uint16_t bits, uint32_t byteRate) {
  wmf::WriterStreamSpec spec = wmf::AudioStreamSpec(number, subtype, tag, rate, channels, bits, byteRate);
  spec.streamName = u"Audio";
  spec.connectionName = u"Audio";
  spec.language = u"en-us";
  return spec;
}

inline wmf::WriterStreamSpec PcmSpec(WORD number, uint32_t rate, uint16_t channels, uint16_t bits = 16) {
  return AudioSpec(number, WMMEDIASUBTYPE_PCM, WAVE_FORMAT_PCM, rate, channels, bits, rate * channels * bits / 8);
}

inline wmf::WriterStreamSpec WmaSpec(WORD number, uint32_t rate, uint16_t channels, uint32_t bitrate) {
  wmf::WriterStreamSpec spec = AudioSpec(number, WMMEDIASUBTYPE_WMAudioV8, 0x0161, rate, channels, 16, bitrate / 8);
  spec.bitrate = bitrate;
  spec.bufferWindowMs = 3000;
  return spec;
}

inline ComPtr<IWMWriter> NewWriter(const std::vector<wmf::WriterStreamSpec>& streams) {
  ComPtr<IWMWriter> writer;
  EXPECT_EQ(WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf()), S_OK);
  wmf::WriterProfile profile;
  profile.streams = streams;
  EXPECT_EQ(wmf::SetWriterProfile(writer.Get(), profile), S_OK);
  return writer;
}

inline HRESULT Begin(IWMWriter* writer, const std::string& path) {
  const std::u16string name(path.begin(), path.end());
  HRESULT hr = writer->SetOutputFilename(name.c_str());
  return FAILED(hr) ? hr : writer->BeginWriting();
}

inline HRESULT Write(IWMWriter* writer, DWORD input, int64_t time, const std::vector<uint8_t>& bytes) {
  ComPtr<INSSBuffer> sample;
  HRESULT hr = writer->AllocateSample(static_cast<DWORD>(bytes.size()), sample.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  BYTE* data = nullptr;
  DWORD length = 0;
  sample->GetBufferAndLength(&data, &length);
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return writer->WriteSample(input, static_cast<QWORD>(time), 0, sample.Get());
}

// Sets the input's media type to `format` pictures of the stream's size.
inline HRESULT SetPictureInput(IWMWriter* writer, DWORD input, RawVideoFormat format, int32_t width, int32_t height) {
  ComPtr<IWMInputMediaProps> props;
  EXPECT_EQ(writer->GetInputProps(input, props.ReleaseAndGetAddressOf()), S_OK);
  const wmf::RawVideoFormatInfo& f = wmf::InfoOf(format);
  VIDEOINFOHEADER info{};
  info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, f.bitCount, f.compression, 0, 0, 0, 0, 0};
  WM_MEDIA_TYPE type{};
  type.majortype = WMMEDIATYPE_Video;
  type.subtype = f.subtype;
  type.formattype = WMFORMAT_VideoInfo;
  type.cbFormat = sizeof info;
  type.pbFormat = reinterpret_cast<BYTE*>(&info);
  EXPECT_EQ(props->SetMediaType(&type), S_OK);
  return writer->SetInputProps(input, props.Get());
}

// Writes `frames` pictures (input 0, one every `frameDuration`) and blocks of `block` sample
// frames of sound at `rate` (input `audioInput`, none when `rate` is 0) until `end`, in the
// order of their times, as a client interleaves them. `picture(i)` and `sound(first frame)`
// make the bytes. Returns the sample frames of sound written.
inline size_t WriteInterleaved(IWMWriter* writer, int frames, int64_t frameDuration, DWORD audioInput, uint32_t rate,
                               size_t block, int64_t end, const std::function<std::vector<uint8_t>(int)>& picture,
                               const std::function<std::vector<uint8_t>(size_t)>& sound) {
  int frame = 0;
  size_t audioFrames = 0;
  for (;;) {
    const int64_t videoTime = frame < frames ? frame * frameDuration : INT64_MAX;
    const int64_t soundTime = rate ? static_cast<int64_t>(audioFrames * 10'000'000 / rate) : INT64_MAX;
    const int64_t audioTime = soundTime < end ? soundTime : INT64_MAX;
    if (videoTime == INT64_MAX && audioTime == INT64_MAX) break;
    if (videoTime <= audioTime) {
      EXPECT_EQ(Write(writer, 0, videoTime, picture(frame)), S_OK) << "picture " << frame;
      ++frame;
    } else {
      EXPECT_EQ(Write(writer, audioInput, audioTime, sound(audioFrames)), S_OK) << "sound at " << audioFrames;
      audioFrames += block;
    }
  }
  EXPECT_EQ(writer->EndWriting(), S_OK);
  return audioFrames;
}

// A moving picture of `format`: a gradient that shifts with the frame, plus seeded noise, so
// that every frame differs and any misplaced byte shows. RGB555 keeps its unused top bit clear.
inline std::vector<uint8_t> Picture(RawVideoFormat format, int32_t width, int32_t height, int frame,
                                    std::mt19937& random) {
  const wmf::PictureLayout layout = wmf::LayoutOf(format, width, height);
  std::vector<uint8_t> bytes(layout.size, 0);
  for (int p = 0; p < layout.planes; ++p) {
    const size_t usedRow = wmf::IsRgb(format) ? (static_cast<size_t>(width) * wmf::InfoOf(format).bitCount + 7) / 8
                                              : layout.rowBytes[p];
    for (size_t y = 0; y < layout.rows[p]; ++y)
      for (size_t x = 0; x < usedRow; ++x)
        bytes[layout.offset[p] + y * layout.rowBytes[p] + x] =
            static_cast<uint8_t>(((x + y * 3 + static_cast<size_t>(frame) * 7) & 0xC0) | (random() & 0x3F));
  }
  if (format == RawVideoFormat::kRgb555)
    for (size_t i = 1; i < bytes.size(); i += 2) bytes[i] &= 0x7F;
  return bytes;
}

// A smooth moving picture for the codecs with a little grain (so that it takes more bits than
// the bitrates the tests ask for): bottom-up RGB24 with rows padded to 4 bytes.
inline std::vector<uint8_t> SmoothPicture(int32_t width, int32_t height, int frame) {
  std::mt19937 grain(static_cast<uint32_t>(frame));
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> bytes(stride * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = bytes.data() + stride * (height - 1 - y) + x * 3;
      const int noise = static_cast<int>(grain() % 13) - 6;
      p[0] = static_cast<uint8_t>(128 + noise + 100 * std::sin((x + frame * 2) * 0.05));
      p[1] = static_cast<uint8_t>(128 + noise + 100 * std::cos((y + frame) * 0.07));
      p[2] = static_cast<uint8_t>(128 + noise + 60 * std::sin((x + y) * 0.03 + frame * 0.1));
    }
  return bytes;
}

// A block of 16-bit PCM: a tone per channel, continuing from sample frame `start`.
inline std::vector<uint8_t> Tone(uint32_t rate, uint16_t channels, size_t frames, size_t start) {
  std::vector<uint8_t> bytes(frames * channels * 2);
  for (size_t i = 0; i < frames; ++i)
    for (uint16_t c = 0; c < channels; ++c) {
      const double t = static_cast<double>(start + i) / rate;
      const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * (440 + 220 * c) * t));
      std::memcpy(bytes.data() + (i * channels + c) * 2, &v, 2);
    }
  return bytes;
}

// PSNR of two byte strings of 8-bit samples (pictures) over their common length.
inline double Psnr8(const std::string& a, const std::vector<uint8_t>& b) {
  const size_t n = std::min(a.size(), b.size());
  if (n == 0) return 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double d = static_cast<uint8_t>(a[i]) - static_cast<double>(b[i]);
    sum += d * d;
  }
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / (sum / n));
}

// GStreamer's reading of a file: gst-discoverer's report, and the decoded raw bytes of the
// first video or audio stream (in `caps`, e.g. "video/x-raw,format=BGR").
inline bool HaveGStreamer() {
  return ffmpeg_fixtures::Run({"gst-launch-1.0", "--version"}) == 0;
}

inline std::string Discover(const std::string& path) {
  std::string out;
  ffmpeg_fixtures::Run({"gst-discoverer-1.0", "-v", path}, &out);
  return out;
}

inline bool GstDecode(const std::string& path, const std::string& pad, const std::string& caps,
                      const std::string& outPath) {
  std::string command = "gst-launch-1.0 -q filesrc location=" + ffmpeg_fixtures::ShellQuote(path) +
                        " ! asfdemux name=d d." + pad + " ! queue ! decodebin ! " +
                        (pad.rfind("video", 0) == 0 ? "videoconvert" : "audioconvert ! audioresample") + " ! " + caps +
                        " ! filesink location=" + ffmpeg_fixtures::ShellQuote(outPath) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Only demuxes: the stored objects of one stream, as they are.
inline bool GstDemux(const std::string& path, const std::string& pad, const std::string& outPath) {
  std::string command = "gst-launch-1.0 -q filesrc location=" + ffmpeg_fixtures::ShellQuote(path) + " ! asfdemux name=d d." +
                        pad + " ! filesink location=" + ffmpeg_fixtures::ShellQuote(outPath) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The presentation times (seconds) of the demuxed objects of one stream, in order.
inline std::vector<double> GstTimes(const std::string& path, const std::string& pad) {
  std::string out;
  ffmpeg_fixtures::Run({"gst-launch-1.0", "-v", "filesrc", "location=" + path, "!", "asfdemux", "name=d", "d." + pad, "!",
                        "fakesink", "silent=false"},
                       &out);
  std::vector<double> times;
  for (size_t at = out.find("pts: "); at != std::string::npos; at = out.find("pts: ", at + 1)) {
    int hours = 0, minutes = 0;
    double seconds = 0;
    if (std::sscanf(out.c_str() + at + 5, "%d:%d:%lf", &hours, &minutes, &seconds) == 3)
      times.push_back(hours * 3600.0 + minutes * 60.0 + seconds);
  }
  return times;
}

// The duration in gst-discoverer's report ("Duration: 0:00:02.000000000"); -1 when absent.
inline double DiscoveredSeconds(const std::string& report) {
  const size_t at = report.find("Duration: ");
  if (at == std::string::npos) return -1;
  int hours = 0, minutes = 0;
  double seconds = 0;
  if (std::sscanf(report.c_str() + at + 10, "%d:%d:%lf", &hours, &minutes, &seconds) != 3) return -1;
  return hours * 3600.0 + minutes * 60.0 + seconds;
}

inline int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Rows of `rowBytes` bytes in the opposite order.
inline std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& picture, size_t rowBytes, size_t rows) {
  std::vector<uint8_t> out(picture.size());
  for (size_t y = 0; y < rows; ++y)
    std::memcpy(out.data() + y * rowBytes, picture.data() + (rows - 1 - y) * rowBytes, rowBytes);
  return out;
}

inline std::string ReadBytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace writer_test
