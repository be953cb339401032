// WMVFile writing 1280x720 bottom-up BGRA pictures at 25 frames/s with WriteVideoFast through
// the system list's WMV2 profile "Video for broadband (1500 Kbps)" (640x480, the pictures scaled
// to it), beside ffmpeg scaling the same raw pictures and encoding them to WMV2 in ASF at the
// profile's bitrate, both pinned to one core. Prints the frames-per-second ratio and the peak and
// current resident sizes after 1,000 and 10,000 pictures (they must stay flat).
//   taskset -c 3 build/release/bench/wmvfile_write_bench
#include <cmath>
#include <cstring>

// g++ 12 warns falsely of overlapping copies inside std::string's operator+ once Describe is
// inlined here (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include "wmvfile_bench_client.h"
#pragma GCC diagnostic pop

namespace {

using namespace wmvfile_bench;

constexpr LONG kProfile = 1;
constexpr LONG kWidth = 1280, kHeight = 720;
constexpr int kDistinct = 25;  // pictures cycled through
constexpr long kCheckpoints[] = {1000, 10000};
constexpr long kFfmpegPictures = 1000;

std::vector<uint8_t> Picture(int frame) {
  std::vector<uint8_t> bytes(size_t{4} * kWidth * kHeight);
  for (LONG row = 0; row < kHeight; ++row)
    for (LONG x = 0; x < kWidth; ++x) {
      uint8_t* pixel = &bytes[(static_cast<size_t>(row) * kWidth + x) * 4];
      pixel[0] = static_cast<uint8_t>(128 + 100 * std::sin((x + 8 * frame) / 40.0));
      pixel[1] = static_cast<uint8_t>(128 + 100 * std::sin((row + 4 * frame) / 30.0));
      pixel[2] = static_cast<uint8_t>((x + row + frame * 3) & 0xFF);
      pixel[3] = 255;
    }
  return bytes;
}

int Failed(const char* step, HRESULT hr) {
  std::fprintf(stderr, "%s failed: 0x%08X\n", step, static_cast<unsigned>(hr));
  return 1;
}

}  // namespace

int main() {
  PinToOneCpu();
  ffmpeg_fixtures::TempDir dir;
  ClientSession session(dir);
  if (!session.ready() || FAILED(RegisterModule(QOV_XML_DOM_PATH))) return 1;
  ComPtr<IWMVFile> file;
  if (FAILED(CreateWMVFile(&file))) return 1;
  BSTR systemList = SysAllocStringUtf8("");
  HRESULT hr = file->LoadWMVProfileFile(systemList);
  SysFreeString(systemList);
  if (SUCCEEDED(hr)) hr = file->SetWMVProfileNum(kProfile);
  if (SUCCEEDED(hr)) hr = file->SetVideoArrayFormat(kWidth, kHeight, 25);
  const std::string path = dir.File("written.wmv");
  BSTR name = SysAllocStringUtf8(path);
  if (SUCCEEDED(hr)) hr = file->CreateFile(name);
  SysFreeString(name);
  if (FAILED(hr)) return Failed("setting up the file", hr);

  // The raw pictures, for both: as SAFEARRAYs for WMVFile, as one raw file for ffmpeg.
  std::vector<SAFEARRAY*> arrays;
  const std::string raw = dir.File("pictures.bgra");
  {
    std::ofstream out(raw, std::ios::binary);
    const SAFEARRAYBOUND bounds[3] = {{4, 0}, {kWidth, 0}, {kHeight, 0}};
    for (int i = 0; i < kDistinct; ++i) {
      const std::vector<uint8_t> bytes = Picture(i);
      SAFEARRAY* array = SafeArrayCreate(VT_UI1, 3, bounds);
      std::memcpy(array->pvData, bytes.data(), bytes.size());
      arrays.push_back(array);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }

  long written = 0;
  const Clock::time_point start = Clock::now();
  for (long checkpoint : kCheckpoints) {
    for (; written < checkpoint; ++written) {
      if (FAILED(hr = file->WriteVideoFast(reinterpret_cast<BYTE*>(arrays[static_cast<size_t>(written % kDistinct)]))))
        return Failed("WriteVideoFast", hr);
    }
    const double seconds = Seconds(Clock::now() - start);
    std::printf("after %5ld pictures accepted: %.1f pictures/s, peak RSS %ld KiB, current RSS %ld KiB\n", written,
                written / seconds, PeakRssKiB(), CurrentRssKiB());
  }
  // CloseFile waits for the pictures still queued: the whole run is the steady rate.
  if (FAILED(hr = file->CloseFile())) return Failed("CloseFile", hr);
  const double ours = written / Seconds(Clock::now() - start);
  for (SAFEARRAY* array : arrays) SafeArrayDestroy(array);
  std::printf("WMVFile: %ld pictures written, ffprobe counts %ld\n", written, FfmpegPictureCount(path));

  // ffmpeg: the same pictures, scaled to 640x480 and encoded to WMV2 at the profile's bitrate.
  const std::vector<std::string> argv = {
      "taskset", "-c", std::to_string(kCpu), "ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-benchmark",
      "-threads", "1", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "1280x720", "-r", "25", "-stream_loop", "-1",
      "-i", raw, "-frames:v", std::to_string(kFfmpegPictures), "-vf", "vflip,scale=640:480", "-c:v", "wmv2",
      "-b:v", "1350k", "-f", "asf", "-y", dir.File("ffmpeg.wmv")};
  FfmpegTiming ffmpeg;
  if (!TimedFfmpeg(argv, &ffmpeg)) return 1;
  const double theirs = kFfmpegPictures / ffmpeg.whole.wall;
  std::printf("WMVFile %.1f pictures/s over %ld (queue drained), ffmpeg -threads 1 %.1f pictures/s over %ld, ratio %.2f\n",
              ours, written, theirs, kFfmpegPictures, ours / theirs);
  return 0;
}
