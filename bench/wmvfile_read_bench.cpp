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
//
// (when it finds itself allowed on more than one CPU it pins itself to CPU 3 and says so).
// Prints, best of the runs, frames per second of each side and the ratio ours / ffmpeg's, audio
// sample frames per second of each and the ratio, with wall-clock and CPU-time figures; and the
// peak resident size (getrusage ru_maxrss) and the current resident size after 100 pictures and
// after all of them, so that growth with the number of pictures read shows (each run's line also
// gives the resident size after its audio read).
#include <dlfcn.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ffmpeg_fixtures.h"
#include "wmvfile_bench_client.h"
#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"
#include "qovcom/errorinfo.h"
#include "qovcom/oleauto.h"
#include "qovwmv/qovwmvfile.h"

#if !defined(QOV_MODULE_PATH) || !defined(QOV_AUDIO_CONVERTER_PATH) || !defined(QOV_MPEG2_DECODER_PATH)
#error "the paths of the built modules must be given"
#endif

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrameRate = 25;
constexpr int kSampleRate = 44100;
constexpr LONG kAudioBlock = 1024;
constexpr long kEarlyPictures = 100;

using namespace wmvfile_bench;

// The dimensions of the array format in use: bytes per pixel, width, height, read from the
// array of one ReadVideo picture.
struct ArrayFormat {
  LONG bytesPerPixel = 0, width = 0, height = 0;
};

// What the video opening reports and asks, before any picture is read.
struct VideoSetup {
  HRESULT setFormat = S_OK;      // SetVideoArrayFormat(file width, height, frame rate)
  HRESULT setColorSpace = S_OK;  // SetAdditionalParam("ArrayColorSpace", 0x80000040)
  LONG fileWidth = 0, fileHeight = 0, fileFrames = 0;
  double fileRate = 0;
};

// Opens the clip and asks for an array format of the file's size and frame rate in bottom-up
// BGRA; what each call answered goes to *setup.
HRESULT OpenForVideo(IWMVFile* file, const std::string& clip, VideoSetup* setup) {
  HRESULT hr = Open(file, clip);
  if (FAILED(hr)) return hr;
  file->get_videoWidth(&setup->fileWidth);
  file->get_videoHeight(&setup->fileHeight);
  file->get_videoFrameRate(&setup->fileRate);
  file->get_videoFramesCount(&setup->fileFrames);
  setup->setFormat = file->SetVideoArrayFormat(setup->fileWidth, setup->fileHeight, setup->fileRate);
  VARIANT bottomUpBgra;
  VariantInit(&bottomUpBgra);
  bottomUpBgra.vt = VT_I4;
  bottomUpBgra.lVal = static_cast<LONG>(0x80000040u);
  BSTR key = SysAllocStringUtf8("ArrayColorSpace");
  setup->setColorSpace = file->SetAdditionalParam(key, bottomUpBgra);
  SysFreeString(key);
  return S_OK;
}

// The array format the reads of OpenForVideo deliver, from one ReadVideo picture.
HRESULT ProbeArrayFormat(IWMVFile* file, const std::string& clip, VideoSetup* setup, ArrayFormat* format) {
  HRESULT hr = OpenForVideo(file, clip, setup);
  if (FAILED(hr)) return hr;
  SAFEARRAY* picture = nullptr;
  hr = file->ReadVideo(&picture);
  if (SUCCEEDED(hr) && picture && SafeArrayGetDim(picture) == 3) {
    LONG upper[3] = {-1, -1, -1};
    for (UINT d = 0; d < 3; ++d) SafeArrayGetUBound(picture, d + 1, &upper[d]);
    *format = {upper[0] + 1, upper[1] + 1, upper[2] + 1};
  } else if (SUCCEEDED(hr)) {
    hr = E_FAIL;  // no picture delivered
  }
  if (picture) SafeArrayDestroy(picture);
  file->CloseFile();
  return hr;
}

// One pass over the clip's video.
struct VideoPass {
  long pictures = 0;
  Timing timing;
  long peakAtEarlyKiB = -1, rssAtEarlyKiB = -1;  // after kEarlyPictures pictures
  long peakAtEndKiB = -1, rssAtEndKiB = -1;      // after all pictures
  HRESULT failure = S_OK;
};

// Open, every picture through ReadVideoFast into one array of the array format, close.
VideoPass ReadAllVideo(IWMVFile* file, const std::string& clip, const ArrayFormat& format) {
  VideoPass pass;
  const SAFEARRAYBOUND bounds[3] = {{static_cast<ULONG>(format.bytesPerPixel), 0},
                                    {static_cast<ULONG>(format.width), 0},
                                    {static_cast<ULONG>(format.height), 0}};
  SAFEARRAY* picture = SafeArrayCreate(VT_UI1, 3, bounds);
  if (!picture) {
    pass.failure = E_OUTOFMEMORY;
    return pass;
  }
  const double cpuBefore = CpuSeconds(RUSAGE_SELF);
  const Clock::time_point start = Clock::now();
  VideoSetup setup;
  pass.failure = OpenForVideo(file, clip, &setup);
  unsigned checksum = 0;
  while (SUCCEEDED(pass.failure)) {
    VARIANT_BOOL delivered = VARIANT_FALSE;
    pass.failure = file->ReadVideoFast(reinterpret_cast<BYTE*>(picture), &delivered);
    if (FAILED(pass.failure) || !delivered) break;
    checksum += static_cast<const BYTE*>(picture->pvData)[(pass.pictures * 4099) % (format.width * format.height * 4)];
    if (++pass.pictures == kEarlyPictures) {
      pass.peakAtEarlyKiB = PeakRssKiB();
      pass.rssAtEarlyKiB = CurrentRssKiB();
    }
  }
  pass.peakAtEndKiB = PeakRssKiB();
  pass.rssAtEndKiB = CurrentRssKiB();
  file->CloseFile();
  pass.timing.wall = Seconds(Clock::now() - start);
  pass.timing.cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
  SafeArrayDestroy(picture);
  if (checksum == 0xFFFFFFFFu) std::printf(" ");  // keeps the picture reads observable
  return pass;
}

// One pass over the clip's audio.
struct AudioPass {
  long sampleFrames = 0;
  Timing timing;
  long peakAtEndKiB = -1, rssAtEndKiB = -1;  // after the last block
  HRESULT failure = S_OK;
};

// Open, ReadAudio(1024) until an empty array, close.
AudioPass ReadAllAudio(IWMVFile* file, const std::string& clip, LONG channels) {
  AudioPass pass;
  const double cpuBefore = CpuSeconds(RUSAGE_SELF);
  const Clock::time_point start = Clock::now();
  pass.failure = Open(file, clip);
  long values = 0;
  while (SUCCEEDED(pass.failure)) {
    SAFEARRAY* block = nullptr;
    pass.failure = file->ReadAudio(kAudioBlock, &block);
    if (FAILED(pass.failure)) break;
    LONG upper = -1;
    if (block) SafeArrayGetUBound(block, 1, &upper);
    if (block) SafeArrayDestroy(block);
    if (upper < 0) break;
    values += upper + 1;
  }
  pass.peakAtEndKiB = PeakRssKiB();
  pass.rssAtEndKiB = CurrentRssKiB();
  file->CloseFile();
  pass.timing.wall = Seconds(Clock::now() - start);
  pass.timing.cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
  pass.sampleFrames = channels > 0 ? values / channels : 0;
  return pass;
}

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
  const int clipSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  PinToOneCpu();

  ffmpeg_fixtures::TempDir dir;
  if (dir.path().empty()) {
    std::fprintf(stderr, "could not make a temporary directory\n");
    return 1;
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
  HRESULT hr = CreateWMVFile(&file);
  if (FAILED(hr)) return 1;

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
  file = nullptr;
  return 0;
}
