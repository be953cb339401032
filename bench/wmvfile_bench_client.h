// What the WMVFile read benchmarks share: pinning, timing, running ffmpeg, a client's session
// with the modules registered, and the reads through the IWMVFile vtable.
#pragma once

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
#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"
#include "qovcom/errorinfo.h"
#include "qovcom/oleauto.h"
#include "qovwmv/qovwmvfile.h"

#if !defined(QOV_MODULE_PATH) || !defined(QOV_AUDIO_CONVERTER_PATH) || !defined(QOV_MPEG2_DECODER_PATH)
#error "the paths of the built modules must be given"
#endif

namespace wmvfile_bench {

inline constexpr int kCpu = 3;
inline constexpr LONG kAudioBlock = 1024;
inline constexpr long kEarlyPictures = 100;

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// User plus system CPU seconds of this process, or of its waited-for children.
inline double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Peak resident size of this process so far, KiB (ru_maxrss).
inline long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Resident size of this process now, KiB; -1 when /proc cannot be read.
inline long CurrentRssKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = -1;
  if (!(statm >> pages >> resident)) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One wall-clock and one CPU-time measurement.
struct Timing {
  double wall = 1e30;
  double cpu = 1e30;
  void KeepBest(const Timing& other) {
    wall = std::min(wall, other.wall);
    cpu = std::min(cpu, other.cpu);
  }
};

// "0x80040307 Invalid operation." from a result and the thread's error record.
inline std::string Describe(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  std::string text = code;
  ComPtr<IErrorInfo> record;
  if (GetErrorInfo(0, record.ReleaseAndGetAddressOf()) == S_OK && record) {
    BSTR description = nullptr;
    record->GetDescription(&description);
    text += " " + BstrToUtf8(description);
    SysFreeString(description);
  } else if (hr == E_NOTIMPL) {
    text += " (not implemented)";
  }
  return text;
}

// Allowed on one CPU only: pins this process to kCpu when it may run on more.
inline void PinToOneCpu() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) == 1) {
    if (!CPU_ISSET(kCpu, &allowed)) std::printf("note: running on one CPU other than %d\n", kCpu);
    return;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(kCpu, &one);
  if (sched_setaffinity(0, sizeof one, &one) == 0)
    std::printf("note: not started under taskset; pinned to CPU %d\n", kCpu);
  else
    std::printf("note: could not pin to CPU %d; figures are unpinned\n", kCpu);
}

// Pins this process to kCpu and the CPUs just below it, `count` in all: the reader's decode
// worker runs beside the caller's thread on a second one, while ffmpeg keeps to kCpu alone.
inline void PinToCpus(int count) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  for (int i = 0; i < count && kCpu - i >= 0; ++i) CPU_SET(kCpu - i, &cpus);
  if (sched_setaffinity(0, sizeof cpus, &cpus) == 0)
    std::printf("note: pinned to %d CPUs from CPU %d down\n", count, kCpu);
  else
    std::printf("note: could not pin to %d CPUs; figures are unpinned\n", count);
}

// ffmpeg on the clip, pinned to kCpu: `taskset -c 3 ffmpeg -threads 1 -i CLIP ARGS`, with its
// -benchmark line on standard error (info level, without the progress lines).
inline std::vector<std::string> FfmpegCommand(const std::string& clip, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"taskset",  "-c",       std::to_string(kCpu), "ffmpeg",     "-nostdin",
                                   "-hide_banner", "-nostats", "-benchmark",         "-threads", "1",
                                   "-i",       clip};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// The number after `key` in ffmpeg's "bench: utime=1.009s stime=0.015s rtime=1.025s"; -1 when absent.
inline double BenchField(const std::string& log, const std::string& key) {
  const size_t line = log.rfind("bench: utime=");
  if (line == std::string::npos) return -1;
  const size_t at = log.find(key, line);
  return at == std::string::npos ? -1 : std::strtod(log.c_str() + at + key.size(), nullptr);
}

// Times of one ffmpeg run: the whole process, and the decoding loop its -benchmark line reports.
struct FfmpegTiming {
  Timing whole;
  Timing loop;
};

// Runs ffmpeg (its standard output discarded, its standard error read) and times it; false when
// it failed or printed no -benchmark line.
inline bool TimedFfmpeg(const std::vector<std::string>& argv, FfmpegTiming* timing) {
  std::string command;
  for (const std::string& arg : argv) command += ffmpeg_fixtures::ShellQuote(arg) + " ";
  command += "2>&1 >/dev/null";
  const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
  const Clock::time_point start = Clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string log;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) log.append(buffer, n);
  const int status = ::pclose(pipe);
  timing->whole.wall = Seconds(Clock::now() - start);
  timing->whole.cpu = CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
  timing->loop.wall = BenchField(log, "rtime=");
  timing->loop.cpu = BenchField(log, "utime=") + BenchField(log, "stime=");
  const bool ok = status == 0 && timing->loop.wall > 0;
  if (!ok) std::fprintf(stderr, "%s\n", log.c_str());
  return ok;
}

// The pictures ffmpeg decodes from the clip's video stream; -1 when it cannot tell.
inline long FfmpegPictureCount(const std::string& clip) {
  const std::vector<ffmpeg_fixtures::ProbeRecord> records = ffmpeg_fixtures::Probe(
      clip, {"-select_streams", "v:0", "-count_frames", "-show_entries", "stream=nb_read_frames"});
  return records.empty() ? -1 : static_cast<long>(records.front().Int("nb_read_frames"));
}

// The sample frames ffmpeg decodes from the clip's audio as 16-bit PCM; -1 on failure.
inline long FfmpegSampleFrames(const std::string& clip, int channels) {
  std::string pcm;
  const std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-threads", "1",
                                         "-i",     clip,       "-vn",          "-f",        "s16le", "pipe:1"};
  if (ffmpeg_fixtures::Run(argv, &pcm) != 0 || channels <= 0) return -1;
  return static_cast<long>(pcm.size() / (2 * static_cast<size_t>(channels)));
}

inline HRESULT RegisterModule(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  auto entry = handle ? reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, "DllRegisterServer")) : nullptr;
  return entry ? entry() : E_FAIL;
}

// A client's setting: a registry of its own in a temporary file with the three modules
// registered, and COM initialised on this thread.
class ClientSession {
 public:
  explicit ClientSession(const ffmpeg_fixtures::TempDir& dir) {
    setenv("QOVCOM_REGISTRY", dir.File("registry").c_str(), 1);
    initialised_ = SUCCEEDED(CoInitialize(nullptr));
    const char* modules[] = {QOV_MODULE_PATH, QOV_AUDIO_CONVERTER_PATH, QOV_MPEG2_DECODER_PATH};
    registered_ = initialised_;
    for (const char* module : modules) {
      if (registered_ && FAILED(RegisterModule(module))) {
        const char* reason = dlerror();
        std::fprintf(stderr, "could not register %s: %s\n", module, reason ? reason : "DllRegisterServer failed");
        registered_ = false;
      }
    }
  }
  ~ClientSession() {
    if (initialised_) CoUninitialize();
    unsetenv("QOVCOM_REGISTRY");
  }
  ClientSession(const ClientSession&) = delete;
  ClientSession& operator=(const ClientSession&) = delete;

  bool ready() const { return registered_; }

 private:
  bool initialised_ = false;
  bool registered_ = false;
};

// A new WMVFile through the registry; a failure is told on standard error.
inline HRESULT CreateWMVFile(ComPtr<IWMVFile>* file) {
  const HRESULT hr = CoCreateInstance(CLSID_WMVFile, nullptr, CLSCTX_INPROC_SERVER, IID_IWMVFile,
                                      reinterpret_cast<void**>(file->ReleaseAndGetAddressOf()));
  if (FAILED(hr)) std::fprintf(stderr, "CoCreateInstance of WMVFile failed: %s\n", Describe(hr).c_str());
  return hr;
}

inline HRESULT Open(IWMVFile* file, const std::string& path) {
  BSTR name = SysAllocStringUtf8(path);
  const HRESULT hr = file->OpenFile(name);
  SysFreeString(name);
  return hr;
}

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
inline HRESULT OpenForVideo(IWMVFile* file, const std::string& clip, VideoSetup* setup) {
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
inline HRESULT ProbeArrayFormat(IWMVFile* file, const std::string& clip, VideoSetup* setup, ArrayFormat* format) {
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
inline VideoPass ReadAllVideo(IWMVFile* file, const std::string& clip, const ArrayFormat& format) {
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
inline AudioPass ReadAllAudio(IWMVFile* file, const std::string& clip, LONG channels) {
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

}  // namespace wmvfile_bench
