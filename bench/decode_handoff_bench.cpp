// What handing decoded pictures to a second thread costs the decoding thread, CPU by CPU.
//
// The reader decodes on a worker thread while other threads convert and copy the pictures, so
// every picture libavcodec writes is then read on another CPU. Where that CPU shares the
// decoding CPU's last-level cache this is free; where it does not, the lines the decoder
// writes next are shared with a far cache and each store waits for them to be taken back.
// This bench shows which it is on the machine at hand: the libavcodec decode-only loop over
// our parser on kCpu, then the same loop handing each picture to a thread pinned to each other
// CPU in turn that reads every byte of it, beside the round trip of one cache line between
// the two CPUs just before and just after (about 100 ns within one cache, 400 ns or more
// across; the two differ where the machine moved its CPUs meanwhile).
//
//   build/release/bench/decode_handoff_bench [runs, default 3]
//
// Virtual machines may not show their CPUs' cache domains, and may move them while running.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "clip_decoding.h"
#include "ffmpeg_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kCpu = 3;  // the decoding CPU, as in the other benchmarks

bool PinThisThread(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

// Nanoseconds for one cache line to go from this thread (on `from`) to a thread on `to` and
// back, the mean of many round trips.
double CacheLineRoundTrip(int from, int to) {
  constexpr int kRoundTrips = 20000;
  alignas(64) std::atomic<int> turn{0};
  std::thread echo([&] {
    PinThisThread(to);
    for (int trip = 0; trip < kRoundTrips; ++trip) {
      while (turn.load(std::memory_order_acquire) != 2 * trip + 1) {
      }
      turn.store(2 * trip + 2, std::memory_order_release);
    }
  });
  PinThisThread(from);
  const Clock::time_point start = Clock::now();
  for (int trip = 0; trip < kRoundTrips; ++trip) {
    turn.store(2 * trip + 1, std::memory_order_release);
    while (turn.load(std::memory_order_acquire) != 2 * trip + 2) {
    }
  }
  const double seconds = Seconds(Clock::now() - start);
  echo.join();
  return seconds * 1e9 / kRoundTrips;
}

// Decoded pictures on their way to the reading thread: at most two wait, as in the reader.
class PictureQueue {
 public:
  void Push(wmf::FramePtr picture) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.size() < kDepth; });
    waiting_.push_back(std::move(picture));
    lock.unlock();
    changed_.notify_all();
  }
  // The next picture; null once closed and empty.
  wmf::FramePtr Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || !waiting_.empty(); });
    if (waiting_.empty()) return nullptr;
    wmf::FramePtr picture = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return picture;
  }
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }

 private:
  static constexpr size_t kDepth = 2;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<wmf::FramePtr> waiting_;
  bool closed_ = false;
};

// Reads every byte of a planar picture's visible rows, as a conversion would.
uint64_t SumOfPicture(const AVFrame& picture) {
  uint64_t sum = 0;
  for (int plane = 0; plane < 3 && picture.data[plane]; ++plane) {
    const int rows = plane == 0 ? picture.height : (picture.height + 1) / 2;
    const int width = plane == 0 ? picture.width : (picture.width + 1) / 2;
    for (int row = 0; row < rows; ++row) {
      const uint8_t* bytes = picture.data[plane] + static_cast<ptrdiff_t>(row) * picture.linesize[plane];
      for (int x = 0; x < width; ++x) sum += bytes[x];
    }
  }
  return sum;
}

// Pictures per second of the decode loop on kCpu, each picture read on `readerCpu` (none: -1).
double DecodeRate(const std::string& clip, int readerCpu) {
  PinThisThread(kCpu);
  PictureQueue queue;
  std::atomic<uint64_t> checksum{0};
  std::thread reader;
  if (readerCpu >= 0)
    reader = std::thread([&] {
      PinThisThread(readerCpu);
      while (wmf::FramePtr picture = queue.Pop()) checksum += SumOfPicture(*picture);
    });
  const Clock::time_point start = Clock::now();
  const long pictures = wmvfile_bench::DecodeEveryPicture(clip, [&](wmf::FramePtr picture) {
    if (readerCpu >= 0) queue.Push(std::move(picture));
  });
  queue.Close();
  if (reader.joinable()) reader.join();
  const double seconds = Seconds(Clock::now() - start);
  return pictures > 0 ? pictures / seconds : 0;
}

double BestRate(const std::string& clip, int readerCpu, int runs) {
  double best = 0;
  for (int run = 0; run < runs; ++run) best = std::max(best, DecodeRate(clip, readerCpu));
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  ffmpeg_fixtures::TempDir dir;
  if (dir.path().empty()) return 1;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(kCpu, &allowed) || CPU_COUNT(&allowed) < 2) {
    std::fprintf(stderr, "needs CPU %d and at least one other\n", kCpu);
    return 1;
  }
  struct ClipCase {
    int width, height;
    const char* bitrate;
  };
  for (const ClipCase& clipCase : {ClipCase{1280, 720, "6M"}, ClipCase{1920, 1080, "12M"}}) {
    const std::string size = std::to_string(clipCase.width) + "x" + std::to_string(clipCase.height);
    const std::string clip = dir.File("wmv1_" + size + ".wmv");
    if (!wmvfile_bench::MakeClip("wmv1", clipCase.width, clipCase.height, clipCase.bitrate, 8, 25, clip)) {
      std::fprintf(stderr, "ffmpeg could not make %s\n", clip.c_str());
      return 1;
    }
    const double alone = BestRate(clip, -1, runs);
    std::printf("\n%s WMV1, decoding on CPU %d: %.1f pictures/s alone (best of %d)\n", size.c_str(), kCpu, alone,
                runs);
    std::printf("  %-10s %19s %14s %14s\n", "reader CPU", "round trip, ns", "pictures/s", "of alone");
    std::printf("  %-10s %9s %9s\n", "", "before", "after");
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (cpu == kCpu || !CPU_ISSET(cpu, &allowed)) continue;
      const double before = CacheLineRoundTrip(kCpu, cpu);
      const double rate = BestRate(clip, cpu, runs);
      const double after = CacheLineRoundTrip(kCpu, cpu);
      std::printf("  %-10d %9.0f %9.0f %14.1f %14.3f\n", cpu, before, after, rate, alone > 0 ? rate / alone : 0.0);
      std::fflush(stdout);
    }
  }
  return 0;
}
