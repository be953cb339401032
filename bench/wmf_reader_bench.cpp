// Uncompressed video reading beside ffmpeg on the same file: every picture of a 1280x720,
// 25 frames/s WMV2 clip (made at run time by ffmpeg) through GetNextSample, and
//   ffmpeg -threads 1 -i clip.wmv -pix_fmt bgr24 -f rawvideo -y /dev/null
// both on CPU 2 (this process pins itself there, ffmpeg runs under taskset -c 2). Prints the
// frames per second of each, best of a few runs, and their ratio.
// Then the audio of a clip with video and audio (the audio stream alone selected) beside the same
// audio stream copied into a file of its own: what the video's payloads cost a reader of the
// audio (ratio near 1 when the switched-off stream is passed over).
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

// Reads every sample of the file's first stream of `major` (that stream alone selected); the
// count, or -1 on a failure.
long ReadAllSamples(const std::string& path, const GUID& major) {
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
        type == major)
      reader->GetStreamNumberForOutput(i, &video);
  }
  if (!video) return -1;
  for (DWORD i = 0; i < outputs; ++i) {
    WORD stream = 0;
    reader->GetStreamNumberForOutput(i, &stream);
    WMT_STREAM_SELECTION selection = stream == video ? WMT_ON : WMT_OFF;
    reader->SetStreamsSelected(1, &stream, &selection);
  }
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
    pictures = ReadAllSamples(clip, WMMEDIATYPE_Video);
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

  // The audio of a file with video, beside the same audio alone.
  const std::string both = (dir / "both.wmv").string(), alone = (dir / "alone.wma").string();
  if (Shell("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i "
            "sine=frequency=440:sample_rate=44100 -t " + std::to_string(clipSeconds) +
            " -ac 2 -c:v wmv2 -b:v 6M -c:a wmav2 '" + both + "'") != 0 ||
      Shell("ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + both + "' -vn -c:a copy -f asf '" + alone + "'") != 0) {
    std::fprintf(stderr, "ffmpeg could not make the audio clips\n");
    return 1;
  }
  double withVideo = 1e30, audioAlone = 1e30;
  long blocks[2] = {0, 0};
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    blocks[0] = ReadAllSamples(both, WMMEDIATYPE_Audio);
    withVideo = std::min(withVideo, Seconds(std::chrono::steady_clock::now() - start));
    start = std::chrono::steady_clock::now();
    blocks[1] = ReadAllSamples(alone, WMMEDIATYPE_Audio);
    audioAlone = std::min(audioAlone, Seconds(std::chrono::steady_clock::now() - start));
    if (blocks[0] <= 0 || blocks[0] != blocks[1]) {
      std::fprintf(stderr, "audio run %d failed: %ld and %ld blocks\n", run, blocks[0], blocks[1]);
      return 1;
    }
  }
  std::printf("44.1 kHz stereo WMA2, %ld blocks, CPU %d, best of %d runs\n", blocks[0], kCpu, runs);
  std::printf("  audio of a file with 6 Mbit/s video:    %8.1f ms\n", withVideo * 1000);
  std::printf("  the same audio alone:                   %8.1f ms\n", audioAlone * 1000);
  std::printf("  ratio with video / alone (time):        %8.3f\n", withVideo / audioAlone);
  std::filesystem::remove_all(dir);
  return 0;
}
