// What the WMVFile benchmarks share: a client session with the modules registered into a
// temporary registry, pinning to one CPU, timing ffmpeg runs pinned to the same CPU, and the
// describing of results.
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

// The CPU both sides run on.
constexpr int kCpu = 3;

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

inline HRESULT Open(IWMVFile* file, const std::string& path) {
  BSTR name = SysAllocStringUtf8(path);
  const HRESULT hr = file->OpenFile(name);
  SysFreeString(name);
  return hr;
}

// A new WMVFile through the registry, as a client makes one; the failure is printed.
inline HRESULT CreateWMVFile(ComPtr<IWMVFile>* file) {
  const HRESULT hr = CoCreateInstance(CLSID_WMVFile, nullptr, CLSCTX_INPROC_SERVER, IID_IWMVFile,
                                      reinterpret_cast<void**>(file->ReleaseAndGetAddressOf()));
  if (FAILED(hr)) std::fprintf(stderr, "CoCreateInstance of WMVFile failed: %s\n", Describe(hr).c_str());
  return hr;
}

}  // namespace wmvfile_bench
