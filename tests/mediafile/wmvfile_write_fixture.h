// Fixture of the writing tests: a WMVFile whose writer is given a profile straight through the
// writer layer, with the object's profile fields filled the way profile selection fills them;
// client pictures and PCM blocks as SAFEARRAYs, and what ffprobe and ffmpeg make of the file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_fixtures.h"
#include "ffmpeg_reference.h"
#include "qovcom/safe_array_owner.h"
#include "wmf_writer_profile.h"
#include "wmvfile_fixture.h"

namespace wmvfile_test {

struct VideoProfile {
  GUID subtype;        // WMMEDIASUBTYPE_RGB24 (stored raw) or WMMEDIASUBTYPE_WMV2
  DWORD compression;   // BI_RGB or the FourCC
  int32_t width, height;
  double fps;
  DWORD bitrate = 0;
};

struct AudioProfile {
  GUID subtype;  // WMMEDIASUBTYPE_PCM or WMMEDIASUBTYPE_WMAudioV8
  WORD formatTag;
  uint32_t rate;
  uint16_t channels;
  uint32_t bitrate;  // bit/s
};

inline VideoProfile RawVideo(int32_t width, int32_t height, double fps) {
  return {WMMEDIASUBTYPE_RGB24, BI_RGB, width, height, fps};
}
inline VideoProfile Wmv2Video(int32_t width, int32_t height, double fps, DWORD bitrate) {
  return {WMMEDIASUBTYPE_WMV2, 0x32564D57, width, height, fps, bitrate};
}
inline AudioProfile PcmAudio(uint32_t rate, uint16_t channels) {
  return {WMMEDIASUBTYPE_PCM, WAVE_FORMAT_PCM, rate, channels, rate * channels * 16};
}
inline AudioProfile WmaAudio(uint32_t rate, uint16_t channels, uint32_t bitrate) {
  return {WMMEDIASUBTYPE_WMAudioV8, 0x0161, rate, channels, bitrate};
}

// The pixel (B, G, R) of picture `frame` at column x, row y counted from the top. `smooth`
// pictures are gradients that a lossy codec keeps well (up to 200 pixels and 30 pictures); the
// others are hashed so that any misplaced byte shows.
inline void PixelOf(int x, int y, int frame, bool smooth, uint8_t bgr[3]) {
  if (smooth) {
    bgr[0] = static_cast<uint8_t>(x + frame * 2);
    bgr[1] = static_cast<uint8_t>(y + frame);
    bgr[2] = static_cast<uint8_t>(96 + frame);
    return;
  }
  const unsigned hash = (static_cast<unsigned>(x) * 7919u + static_cast<unsigned>(y) * 104729u +
                         static_cast<unsigned>(frame) * 1299709u) >> 3;
  bgr[0] = static_cast<uint8_t>(x * 2 + frame * 9 + hash);
  bgr[1] = static_cast<uint8_t>(y * 2 + frame * 5 + (hash >> 8));
  bgr[2] = static_cast<uint8_t>(128 + frame * 3 + (hash >> 16));
}

// A client picture: a {4, width, height} byte array of bottom-up BGRA (the default array space).
inline qovcom::SafeArrayOwner BgraPicture(int width, int height, int frame, bool smooth) {
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {static_cast<ULONG>(width), 0}, {static_cast<ULONG>(height), 0}};
  qovcom::SafeArrayOwner array(SafeArrayCreate(VT_UI1, 3, bounds));
  auto* bytes = static_cast<uint8_t*>(array.Get()->pvData);
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = bytes + (static_cast<size_t>(row) * width + x) * 4;
      PixelOf(x, height - 1 - row, frame, smooth, pixel);
      pixel[3] = 255;
    }
  return array;
}

// The same picture as BGR rows of width × 3 bytes, top row first (or bottom row first).
inline std::vector<uint8_t> ExpectedBgr(int width, int height, int frame, bool smooth, bool bottomUp = false) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int row = bottomUp ? height - 1 - y : y;
      PixelOf(x, y, frame, smooth, &bytes[(static_cast<size_t>(row) * width + x) * 3]);
    }
  return bytes;
}

// A block of `frames` interleaved stereo or mono 16-bit frames of a tone, from frame `first` on.
inline qovcom::SafeArrayOwner PcmBlock(int64_t first, int frames, int channels, uint32_t rate) {
  qovcom::SafeArrayOwner array(SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(frames * channels)));
  auto* values = static_cast<int16_t*>(array.Get()->pvData);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      values[i * channels + c] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * (440 + 220 * c) * (first + i) / rate));
  return array;
}

// Peak signal-to-noise ratio of two pictures of the same size, in dB.
inline double Psnr(const uint8_t* a, const uint8_t* b, size_t bytes) {
  double sum = 0;
  for (size_t i = 0; i < bytes; ++i) sum += (a[i] - b[i]) * double(a[i] - b[i]);
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * bytes / sum);
}

// The presentation times (ms) of a file's video packets, as ffprobe reads them.
inline std::vector<long long> VideoPacketTimesMs(const std::string& path) {
  std::vector<long long> times;
  for (const auto& record : ffmpeg_fixtures::Probe(path, {"-select_streams", "v", "-show_packets"}))
    if (record.section == "packet") times.push_back(std::llround(record.Double("pts_time") * 1000));
  return times;
}

// ffmpeg's decode of every picture once, top-down BGR.
inline std::string DecodedBgr(const std::string& path) {
  return FfmpegDecode(path, "v", {"-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr24"});
}

class WriteTest : public CreatedFileTest {
 protected:
  // Gives the writer a profile of these streams (video first) and fills the object's profile
  // fields as selecting that profile does.
  void GiveProfile(const std::optional<VideoProfile>& video, const std::optional<AudioProfile>& audio) {
    wmf::WriterProfile profile;
    qovwmv::WMVFileInternals fields = in();
    fields.currentProfile = qovwmv::CurrentProfile{};
    WORD number = 1;
    if (video) {
      wmf::WriterStreamSpec spec = wmf::VideoStreamSpec(number++, video->subtype, video->compression, 24, video->width,
                                                        video->height, static_cast<int64_t>(10000000 / video->fps));
      spec.bitrate = video->bitrate;
      spec.bufferWindowMs = video->bitrate ? 3000 : 0;
      profile.streams.push_back(spec);
      fields.currentProfile.hasVideo = VARIANT_TRUE;
      fields.currentProfile.videoWidth = video->width;
      fields.currentProfile.videoHeight = video->height;
      fields.currentProfile.videoFrameRate = video->fps;
      fields.file.sourceVideoHeader = BITMAPINFOHEADER{40, video->width, video->height, 1, 24, BI_RGB,
                                                       static_cast<DWORD>(video->width * video->height * 3), 0, 0, 0, 0};
    }
    if (audio) {
      wmf::WriterStreamSpec spec = wmf::AudioStreamSpec(number++, audio->subtype, audio->formatTag, audio->rate,
                                                        audio->channels, 16, audio->bitrate / 8);
      spec.bitrate = audio->bitrate;
      spec.bufferWindowMs = 3000;
      profile.streams.push_back(spec);
      fields.currentProfile.hasAudio = VARIANT_TRUE;
      fields.currentProfile.audioFrequency = static_cast<int32_t>(audio->rate);
      fields.currentProfile.audioChannels = audio->channels;
      const WORD blockAlign = static_cast<WORD>(audio->channels * 2);
      fields.file.sourceWaveFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, audio->channels, audio->rate, audio->rate * blockAlign,
                                                  blockAlign, 16, 0};
    }
    ASSERT_EQ(wmf::SetWriterProfile(fields.writer.Get(), profile), S_OK);
  }

  HRESULT Create(const std::string& path) {
    BSTR name = SysAllocStringUtf8(path);
    const HRESULT hr = file()->CreateFile(name);
    SysFreeString(name);
    return hr;
  }

  HRESULT WritePicture(const qovcom::SafeArrayOwner& picture) {
    SAFEARRAY* array = picture.Get();
    return file()->WriteVideo(&array);
  }
  HRESULT WriteSound(const qovcom::SafeArrayOwner& block) {
    SAFEARRAY* array = block.Get();
    return file()->WriteAudio(&array);
  }

  LONG Property(HRESULT (IWMVFile::*getter)(LONG*)) {
    LONG value = -12345;
    EXPECT_EQ((file()->*getter)(&value), S_OK);
    return value;
  }

  ffmpeg_fixtures::TempDir dir_;
};

}  // namespace wmvfile_test
