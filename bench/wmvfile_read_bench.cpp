// Reading a WMV2 + WMA2 file through WMVFile as a client does, beside Debian's ffmpeg decoding
// the same file. The clip (1280x720, 25 frames/s, testsrc2 with a 440 Hz stereo sine, 44.1 kHz)
// is made at run time in a temporary directory. The WMVFile, audio converter and MPEG-2 decoder
// modules are registered into a fresh temporary registry (QOVCOM_REGISTRY) and the class is made
// with CoCreateInstance and used through the IWMVFile vtable:
//   video: OpenFile, every picture through ReadVideoFast into one 4 x width x height byte array
//          (bottom-up BGRA, the default array colour space), CloseFile;
//   audio: OpenFile, ReadAudio(1024) until an empty array, CloseFile;
// the array format is asked for with SetVideoArrayFormat(file width, height, frame rate) and the
// colour space with SetAdditionalParam("ArrayColorSpace"); where those answer E_NOTIMPL, the reads
// use what OpenFile leaves (the file's size and frame rate, bottom-up BGRA). The program prints
// what each call answered and the array format read from one ReadVideo picture.
// and ffmpeg on the same file (with -nostdin -hide_banner -nostats -benchmark added):
//   taskset -c 3 ffmpeg -threads 1 -i clip.wmv -pix_fmt bgra -s WxH -f rawvideo -y /dev/null
//   taskset -c 3 ffmpeg -threads 1 -i clip.wmv -vn -f s16le -y /dev/null
// timed as a whole process (start-up and probing included, as our side includes OpenFile) and by
// the decoding loop alone that its -benchmark line reports (rtime, utime + stime); for the short
// audio decode, ffmpeg's start-up is most of the whole-process time.
// Both sides run on one core. Run the benchmark itself on the same core:
//
//   taskset -c 3 build/<dir>/bench/wmvfile_read_bench [seconds of clip, default 20] [runs, default 3]
//   taskset -c 3 build/<dir>/bench/wmvfile_read_bench steady [runs, default 3] [CPUs, default 1]
//
// The first form ends with the steady-state table of wmvfile_steady_state.h; the second prints
// only that table, with the WMVFile side on the given number of CPUs (2: CPUs 3 and 2, so that
// the reader's decode worker has a core of its own; ffmpeg and the decode-only loop stay on one).
// (when it finds itself allowed on more than one CPU it pins itself to CPU 3 and says so).
// Prints, best of the runs, frames per second of each side and the ratio ours / ffmpeg's, audio
// sample frames per second of each and the ratio, with wall-clock and CPU-time figures; and the
// peak resident size (getrusage ru_maxrss) and the current resident size after 100 pictures and
// after all of them, so that growth with the number of pictures read shows (each run's line also
// gives the resident size after its audio read).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "wmvfile_bench_client.h"
#include "wmvfile_steady_state.h"

namespace {

using namespace wmvfile_bench;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrameRate = 25;
constexpr int kSampleRate = 44100;

// Rows "WMVFile", "ffmpeg (whole process)", "ffmpeg (decoding loop)" and the two ratios, each
// by wall-clock and by CPU time.
void PrintRates(const char* unit, double ourCount, const Timing& ours, double theirCount, const FfmpegTiming& theirs) {
  auto row = [&](const std::string& label, double count, const Timing& t) {
    std::printf("  %-40s %14.1f %14.1f\n", label.c_str(), count / t.wall, count / t.cpu);
  };
  auto ratio = [&](const std::string& label, const Timing& t) {
    std::printf("  %-40s %14.3f %14.3f\n", label.c_str(), (ourCount / ours.wall) / (theirCount / t.wall),
                (ourCount / ours.cpu) / (theirCount / t.cpu));
  };
  row(std::string("WMVFile, ") + unit, ourCount, ours);
  row(std::string("ffmpeg whole process, ") + unit, theirCount, theirs.whole);
  row(std::string("ffmpeg decoding loop, ") + unit, theirCount, theirs.loop);
  ratio("ratio WMVFile / ffmpeg whole process", theirs.whole);
  ratio("ratio WMVFile / ffmpeg decoding loop", theirs.loop);
}

}  // namespace

int main(int argc, char** argv) {
  const bool steadyOnly = argc > 1 && std::string(argv[1]) == "steady";
  const int clipSeconds = argc > 1 && !steadyOnly ? std::max(1, std::atoi(argv[1])) : 20;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const int cpus = steadyOnly && argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  if (cpus > 1)
    PinToCpus(cpus);
  else
    PinToOneCpu();

  ffmpeg_fixtures::TempDir dir;
  if (dir.path().empty()) {
    std::fprintf(stderr, "could not make a temporary directory\n");
    return 1;
  }
  SteadyStateOptions steady;
  steady.runs = runs;
  if (steadyOnly) {
    ClientSession session(dir);
    ComPtr<IWMVFile> file;
    if (!session.ready() || FAILED(CoCreateInstance(CLSID_WMVFile, nullptr, CLSCTX_INPROC_SERVER, IID_IWMVFile,
                                                    reinterpret_cast<void**>(file.ReleaseAndGetAddressOf()))))
      return 1;
    return PrintSteadyStateRates(file.Get(), dir, steady) ? 0 : 1;
  }
  const std::string clip = dir.File("clip.wmv");
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  if (!ffmpeg_fixtures::MakeMedia({"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + std::to_string(kFrameRate),
                                   "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=" + std::to_string(kSampleRate),
                                   "-t", std::to_string(clipSeconds), "-ac", "2", "-c:v", "wmv2", "-b:v", "6M", "-c:a",
                                   "wmav2", "-f", "asf"},
                                  clip)) {
    std::fprintf(stderr, "ffmpeg could not make the clip\n");
    return 1;
  }
  const long ffmpegPictures = FfmpegPictureCount(clip);
  const long ffmpegSampleFrames = FfmpegSampleFrames(clip, 2);
  if (ffmpegPictures <= 0 || ffmpegSampleFrames <= 0) {
    std::fprintf(stderr, "ffmpeg could not decode the clip\n");
    return 1;
  }

  ClientSession session(dir);
  if (!session.ready()) return 1;
  ComPtr<IWMVFile> file;
  HRESULT hr = CoCreateInstance(CLSID_WMVFile, nullptr, CLSCTX_INPROC_SERVER, IID_IWMVFile,
                                reinterpret_cast<void**>(file.ReleaseAndGetAddressOf()));
  if (FAILED(hr)) {
    std::fprintf(stderr, "CoCreateInstance of WMVFile failed: %s\n", Describe(hr).c_str());
    return 1;
  }

  // The array format the reads deliver, and how it came about.
  VideoSetup setup;
  ArrayFormat format;
  hr = ProbeArrayFormat(file.Get(), clip, &setup, &format);
  if (FAILED(hr)) {
    std::fprintf(stderr, "could not read a first picture: %s\n", Describe(hr).c_str());
    return 1;
  }
  LONG channels = 0;
  if (SUCCEEDED(Open(file.Get(), clip))) {
    file->get_audioChannels(&channels);
    file->CloseFile();
  }

  std::printf("clip: %dx%d WMV2 at %d frames/s with %d Hz stereo WMA2, %d s; ffmpeg decodes %ld pictures, %ld sample frames\n",
              kWidth, kHeight, kFrameRate, kSampleRate, clipSeconds, ffmpegPictures, ffmpegSampleFrames);
  std::printf("file as WMVFile reports it: %ldx%ld, %.3f frames/s, %ld pictures, %ld channels\n",
              static_cast<long>(setup.fileWidth), static_cast<long>(setup.fileHeight), setup.fileRate,
              static_cast<long>(setup.fileFrames), static_cast<long>(channels));
  std::printf("SetVideoArrayFormat(%ld, %ld, %.3f): %s\n", static_cast<long>(setup.fileWidth),
              static_cast<long>(setup.fileHeight), setup.fileRate,
              setup.setFormat == S_OK ? "S_OK" : Describe(setup.setFormat).c_str());
  std::printf("SetAdditionalParam(\"ArrayColorSpace\", 0x80000040): %s\n",
              setup.setColorSpace == S_OK ? "S_OK" : Describe(setup.setColorSpace).c_str());
  std::printf("array format used: %ld x %ld x %ld (bytes per pixel, width, height, from a ReadVideo picture), "
              "bottom-up BGRA, frame rate %s\n",
              static_cast<long>(format.bytesPerPixel), static_cast<long>(format.width),
              static_cast<long>(format.height),
              setup.setFormat == S_OK ? "as set" : "as OpenFile leaves it (the file's)");
  if (format.bytesPerPixel != 4 || format.width != kWidth || format.height != kHeight)
    std::printf("WARNING: the array format is not 4 x %d x %d; ffmpeg below scales to %s all the same\n", kWidth,
                kHeight, size.c_str());

  const std::vector<std::string> ffmpegVideo =
      FfmpegCommand(clip, {"-pix_fmt", "bgra", "-s", size, "-f", "rawvideo", "-y", "/dev/null"});
  const std::vector<std::string> ffmpegAudio = FfmpegCommand(clip, {"-vn", "-f", "s16le", "-y", "/dev/null"});

  Timing oursVideo, oursAudio;
  FfmpegTiming theirsVideo, theirsAudio;
  VideoPass firstVideo, lastVideo;
  long sampleFrames = 0;
  for (int run = 0; run < runs; ++run) {
    // Video first, so that the peak resident size after 100 pictures is the video read's own.
    const VideoPass video = ReadAllVideo(file.Get(), clip, format);
    if (FAILED(video.failure)) {
      std::fprintf(stderr, "run %d: ReadVideoFast failed after %ld pictures: %s\n", run, video.pictures,
                   Describe(video.failure).c_str());
      return 1;
    }
    FfmpegTiming ffmpegVideoTiming, ffmpegAudioTiming;
    if (!TimedFfmpeg(ffmpegVideo, &ffmpegVideoTiming)) {
      std::fprintf(stderr, "run %d: ffmpeg's video decoding failed\n", run);
      return 1;
    }
    const AudioPass audio = ReadAllAudio(file.Get(), clip, channels);
    if (FAILED(audio.failure)) {
      std::fprintf(stderr, "run %d: ReadAudio failed after %ld sample frames: %s\n", run, audio.sampleFrames,
                   Describe(audio.failure).c_str());
      return 1;
    }
    if (!TimedFfmpeg(ffmpegAudio, &ffmpegAudioTiming)) {
      std::fprintf(stderr, "run %d: ffmpeg's audio decoding failed\n", run);
      return 1;
    }
    std::printf("run %d: WMVFile %ld pictures %.3f s, %ld sample frames %.4f s | ffmpeg video %.3f s (loop %.3f s), "
                "audio %.3f s (loop %.4f s) | resident KiB after the video %ld, after the audio %ld (peak %ld)\n",
                run, video.pictures, video.timing.wall, audio.sampleFrames, audio.timing.wall,
                ffmpegVideoTiming.whole.wall, ffmpegVideoTiming.loop.wall, ffmpegAudioTiming.whole.wall,
                ffmpegAudioTiming.loop.wall, video.rssAtEndKiB, audio.rssAtEndKiB, audio.peakAtEndKiB);
    if (run == 0) firstVideo = video;
    lastVideo = video;
    sampleFrames = audio.sampleFrames;
    oursVideo.KeepBest(video.timing);
    theirsVideo.whole.KeepBest(ffmpegVideoTiming.whole);
    theirsVideo.loop.KeepBest(ffmpegVideoTiming.loop);
    oursAudio.KeepBest(audio.timing);
    theirsAudio.whole.KeepBest(ffmpegAudioTiming.whole);
    theirsAudio.loop.KeepBest(ffmpegAudioTiming.loop);
  }

  if (lastVideo.pictures != ffmpegPictures)
    std::printf("note: WMVFile delivered %ld pictures, ffmpeg decodes %ld\n", lastVideo.pictures, ffmpegPictures);
  if (sampleFrames != ffmpegSampleFrames)
    std::printf("note: WMVFile delivered %ld sample frames, ffmpeg decodes %ld\n", sampleFrames, ffmpegSampleFrames);

  std::printf("\nbest of %d runs, one core (CPU %d)                              wall       CPU time\n", runs, kCpu);
  std::printf("video (ReadVideoFast, bottom-up BGRA; ffmpeg -pix_fmt bgra -s %s):\n", size.c_str());
  PrintRates("frames/s", lastVideo.pictures, oursVideo, ffmpegPictures, theirsVideo);
  std::printf("audio (ReadAudio(%ld), 16-bit; ffmpeg -vn -f s16le):\n", static_cast<long>(kAudioBlock));
  PrintRates("sample frames/s", sampleFrames, oursAudio, ffmpegSampleFrames, theirsAudio);
  std::printf("\nresident size of this process, KiB              peak (ru_maxrss)      current\n");
  std::printf("  first run, after %ld pictures:              %14ld %14ld\n", kEarlyPictures, firstVideo.peakAtEarlyKiB,
              firstVideo.rssAtEarlyKiB);
  std::printf("  first run, after all %ld pictures:          %14ld %14ld\n", firstVideo.pictures,
              firstVideo.peakAtEndKiB, firstVideo.rssAtEndKiB);
  std::printf("  run %d, after all %ld pictures:              %14ld %14ld\n", runs - 1, lastVideo.pictures,
              lastVideo.peakAtEndKiB, lastVideo.rssAtEndKiB);
  const bool steadyOk = PrintSteadyStateRates(file.Get(), dir, steady);
  file = nullptr;
  return steadyOk ? 0 : 1;
}
