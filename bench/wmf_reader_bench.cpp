// Uncompressed video reading beside ffmpeg on the same file: every picture of a 1280x720,
// 25 frames/s WMV2 clip (made at run time by ffmpeg) through GetNextSample, and
//   ffmpeg -threads 1 -i clip.wmv -pix_fmt bgr24 -f rawvideo -y /dev/null
// both on CPU 2 (this process pins itself there, ffmpeg runs under taskset -c 2). Prints the
// frames per second of each, best of a few runs, and their ratio.
//
//   build/release/bench/wmf_reader_bench [seconds of clip, default 20] [runs, default 3]
#include <sched.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "qovcom/com_ptr.h"
#include "wmf_results.h"
#include "wmf_sync_reader.h"

namespace {

constexpr int kCpu = 2;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads every picture of the file's first video stream; the count, or -1 on a failure.
long ReadAllPictures(const std::string& path) {
  ComPtr<IWMSyncReader> reader;
  if (FAILED(WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf()))) return -1;
  const std::u16string url(path.begin(), path.end());
  if (FAILED(reader->Open(url.c_str()))) return -1;
  DWORD outputs = 0;
  reader->GetOutputCount(&outputs);
  WORD video = 0;
  for (DWORD i = 0; i < outputs && !video; ++i) {
    ComPtr<IWMOutputMediaProps> props;
    GUID type{};
    if (SUCCEEDED(reader->GetOutputProps(i, props.ReleaseAndGetAddressOf())) && SUCCEEDED(props->GetType(&type)) &&
        type == WMMEDIATYPE_Video)
      reader->GetStreamNumberForOutput(i, &video);
  }
  if (!video) return -1;
  WMT_STREAM_SELECTION on = WMT_ON;
  reader->SetStreamsSelected(1, &video, &on);
  long pictures = 0;
  unsigned checksum = 0;
  for (;;) {
    ComPtr<INSSBuffer> sample;
    QWORD time = 0, duration = 0;
    DWORD flags = 0;
    HRESULT hr = reader->GetNextSample(video, sample.ReleaseAndGetAddressOf(), &time, &duration, &flags, nullptr, nullptr);
    if (hr == NS_E_NO_MORE_SAMPLES) break;
    if (FAILED(hr)) return -1;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    sample->GetBufferAndLength(&bytes, &length);
    checksum += length ? bytes[length / 2] : 0;  // touch the picture
    ++pictures;
  }
  return checksum == 0xFFFFFFFFu ? -1 : pictures;
}

}  // namespace

int main(int argc, char** argv) {
  const int clipSeconds = argc > 1 ? std::atoi(argv[1]) : 20;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  CPU_SET(kCpu, &cpus);
  if (sched_setaffinity(0, sizeof cpus, &cpus) != 0) std::fprintf(stderr, "could not pin to CPU %d\n", kCpu);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qov_wmf_reader_bench";
  std::filesystem::create_directories(dir);
  const std::string clip = (dir / "clip.wmv").string();
  const std::string make = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=25 -t " +
                           std::to_string(clipSeconds) + " -c:v wmv2 -b:v 6M '" + clip + "'";
  if (Shell(make) != 0) {
    std::fprintf(stderr, "ffmpeg could not make the clip\n");
    return 1;
  }
  const long expected = 25L * clipSeconds;

  double ours = 1e30, theirs = 1e30;
  long pictures = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    pictures = ReadAllPictures(clip);
    ours = std::min(ours, Seconds(std::chrono::steady_clock::now() - start));
    start = std::chrono::steady_clock::now();
    const int status = Shell("taskset -c " + std::to_string(kCpu) +
                             " ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -i '" + clip +
                             "' -pix_fmt bgr24 -f rawvideo -y /dev/null");
    theirs = std::min(theirs, Seconds(std::chrono::steady_clock::now() - start));
    if (status != 0 || pictures != expected) {
      std::fprintf(stderr, "run %d failed: reader %ld pictures (expected %ld), ffmpeg status %d\n", run, pictures,
                   expected, status);
      return 1;
    }
  }
  const double oursFps = pictures / ours, theirsFps = pictures / theirs;
  std::printf("1280x720 WMV2, %ld pictures, CPU %d, best of %d runs\n", pictures, kCpu, runs);
  std::printf("  reader GetNextSample (bottom-up BGR24): %8.1f frames/s\n", oursFps);
  std::printf("  ffmpeg -threads 1 ... -pix_fmt bgr24:   %8.1f frames/s\n", theirsFps);
  std::printf("  ratio reader / ffmpeg:                  %8.3f\n", oursFps / theirsFps);
  std::filesystem::remove_all(dir);
  return 0;
}
