// Seeking and scaled reading through WMVFile as a client does, beside Debian's ffmpeg on the same
// files, both on one core:
//   seek:  a 1280x720 WMV2 clip at 25 frames/s with a key frame every 250 pictures (testsrc2);
//          random targets (fixed seed), each SeekToFrame(target) and one ReadVideoFast into a
//          bottom-up BGRA array; the median time of one seek-and-read. ffmpeg's accurate seek of
//          the same target: taskset -c 3 ffmpeg -threads 1 -benchmark -i clip.wmv -ss T
//          -frames:v 1 -pix_fmt bgra -f rawvideo -y /dev/null, timed by its -benchmark rtime
//          (opening and probing left out, as our side leaves out OpenFile) and as a whole process.
//   scale: a 1920x1080 WMV2 clip read into 1280x720 BGRA arrays (SetVideoArrayFormat), every
//          picture through ReadVideoFast; ffmpeg: -vf scale=1280:720 -pix_fmt bgra -f rawvideo.
//
//   taskset -c 3 build/release/bench/wmvfile_seek_bench [clip minutes, default 10] [seeks, default 40]
//
// Prints the medians, frames per second and the ratios (ours / ffmpeg's time for the seeks, ours
// / ffmpeg's frames per second for the scaled read).
#include <random>

#include "wmvfile_bench_client.h"

namespace {

using namespace wmvfile_bench;

constexpr int kKeyInterval = 250;
constexpr int kFrameRate = 25;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool MakeClip(const std::string& path, const std::string& size, int seconds) {
  return ffmpeg_fixtures::MakeMedia({"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + std::to_string(kFrameRate),
                                     "-t", std::to_string(seconds), "-an", "-c:v", "wmv2", "-b:v", "4M", "-g",
                                     std::to_string(kKeyInterval), "-f", "asf"},
                                    path);
}

// A picture array of the format in use: 4 × width × height bytes.
SAFEARRAY* PictureArray(LONG width, LONG height) {
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {static_cast<ULONG>(width), 0}, {static_cast<ULONG>(height), 0}};
  return SafeArrayCreate(VT_UI1, 3, bounds);
}

int SeekBench(IWMVFile* file, const std::string& clip, int seeks) {
  if (FAILED(Open(file, clip))) return 1;
  LONG frames = 0, width = 0, height = 0;
  file->get_videoFramesCount(&frames);
  file->get_videoWidth(&width);
  file->get_videoHeight(&height);
  SAFEARRAY* picture = PictureArray(width, height);
  std::mt19937 random(20270101);
  std::uniform_int_distribution<LONG> target(0, frames - 2);
  std::vector<LONG> targets(static_cast<size_t>(seeks));
  for (LONG& t : targets) t = target(random);

  std::vector<double> ours;
  for (LONG t : targets) {
    const Clock::time_point start = Clock::now();
    VARIANT_BOOL delivered = VARIANT_FALSE;
    const HRESULT seek = file->SeekToFrame(t);
    const HRESULT read = file->ReadVideoFast(reinterpret_cast<BYTE*>(picture), &delivered);
    ours.push_back(Seconds(Clock::now() - start));
    if (FAILED(seek) || FAILED(read) || !delivered) {
      std::fprintf(stderr, "seek to %ld: %s, read %s\n", static_cast<long>(t), Describe(seek).c_str(),
                   Describe(read).c_str());
      return 1;
    }
  }
  SafeArrayDestroy(picture);
  file->CloseFile();

  // ffmpeg on fewer targets: each run is a process of its own.
  std::vector<double> theirsLoop, theirsWhole;
  for (size_t i = 0; i < targets.size() && i < 12; ++i) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", targets[i] / static_cast<double>(kFrameRate));
    FfmpegTiming timing;
    if (!TimedFfmpeg(FfmpegCommand(clip, {"-ss", seconds, "-frames:v", "1", "-pix_fmt", "bgra", "-f", "rawvideo",
                                          "-y", "/dev/null"}),
                     &timing))
      return 1;
    theirsLoop.push_back(timing.loop.wall);
    theirsWhole.push_back(timing.whole.wall);
  }
  const double ourMedian = Median(ours), loopMedian = Median(theirsLoop), wholeMedian = Median(theirsWhole);
  std::printf("seek and read one picture (%ld pictures, key frame every %d): ours %.2f ms median of %d; ffmpeg "
              "accurate seek %.2f ms (-benchmark rtime), %.2f ms (whole process); ratio ours/ffmpeg %.2f (rtime), "
              "%.2f (whole)\n",
              static_cast<long>(frames), kKeyInterval, ourMedian * 1e3, seeks, loopMedian * 1e3, wholeMedian * 1e3,
              ourMedian / loopMedian, ourMedian / wholeMedian);
  return 0;
}

int ScaleBench(IWMVFile* file, const std::string& clip) {
  if (FAILED(Open(file, clip))) return 1;
  const HRESULT format = file->SetVideoArrayFormat(1280, 720, kFrameRate);
  if (FAILED(format)) {
    std::fprintf(stderr, "SetVideoArrayFormat: %s\n", Describe(format).c_str());
    return 1;
  }
  SAFEARRAY* picture = PictureArray(1280, 720);
  long pictures = 0;
  const Clock::time_point start = Clock::now();
  for (VARIANT_BOOL delivered = VARIANT_TRUE; delivered;) {
    file->ReadVideoFast(reinterpret_cast<BYTE*>(picture), &delivered);
    if (delivered) ++pictures;
  }
  const double ours = Seconds(Clock::now() - start);
  SafeArrayDestroy(picture);
  file->CloseFile();
  FfmpegTiming timing;
  if (!TimedFfmpeg(FfmpegCommand(clip, {"-vf", "scale=1280:720", "-pix_fmt", "bgra", "-f", "rawvideo", "-y",
                                        "/dev/null"}),
                   &timing))
    return 1;
  const long theirPictures = FfmpegPictureCount(clip);
  const double ourRate = pictures / ours, theirRate = theirPictures / timing.loop.wall;
  std::printf("1920x1080 into 1280x720 BGRA: ours %.1f frames/s (%ld pictures), ffmpeg scale %.1f frames/s "
              "(-benchmark rtime); ratio ours/ffmpeg %.2f\n",
              ourRate, pictures, theirRate, ourRate / theirRate);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int seeks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
  PinToOneCpu();
  ffmpeg_fixtures::TempDir dir;
  const std::string seekClip = dir.File("seek.wmv"), scaleClip = dir.File("full_hd.wmv");
  if (dir.path().empty() || !MakeClip(seekClip, "1280x720", minutes * 60) || !MakeClip(scaleClip, "1920x1080", 10)) {
    std::fprintf(stderr, "ffmpeg could not make the clips\n");
    return 1;
  }
  ClientSession session(dir);
  if (!session.ready()) return 1;
  ComPtr<IWMVFile> file;
  if (FAILED(CreateWMVFile(&file))) return 1;
  if (SeekBench(file.Get(), seekClip, seeks) != 0) return 1;
  return ScaleBench(file.Get(), scaleClip);
}
