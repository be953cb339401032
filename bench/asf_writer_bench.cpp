// Writing WMV2 beside ffmpeg with the same pictures: 1280x720 bottom-up RGB24 pictures at 25
// frames/s through IWMWriter (WMV2 at 4 Mbit/s, a key frame every 10 s), and
//   ffmpeg -threads 1 -f rawvideo -pix_fmt bgr24 -s 1280x720 -r 25 -i frames.raw -c:v wmv2 -b:v 4M -g 250 -f asf out.wmv
// of the same pictures (turned top-down, as rawvideo takes them), both on CPU 2 (this process
// pins itself there, ffmpeg runs under taskset -c 2). Prints the frames per second of each,
// best of a few runs, and their ratio.
//
//   build/release/bench/asf_writer_bench [pictures, default 250] [runs, default 3]
#include <sched.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "qovcom/com_ptr.h"
#include "wmf_writer.h"
#include "wmf_writer_profile.h"

namespace {

constexpr int kCpu = 2;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kDistinct = 25;  // pictures made, then repeated in turn
constexpr DWORD kBitrate = 4'000'000;
constexpr int kKeyFrameSeconds = 10;  // ffmpeg is given the same spacing (-g)

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A moving picture, bottom-up with rows of 3840 bytes (already a multiple of 4).
std::vector<uint8_t> MakePicture(int frame) {
  std::vector<uint8_t> picture(static_cast<size_t>(kWidth) * 3 * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = picture.data() + static_cast<size_t>(kWidth) * 3 * (kHeight - 1 - y);
    for (int x = 0; x < kWidth; ++x) {
      row[x * 3] = static_cast<uint8_t>(128 + 100 * std::sin((x + frame * 4) * 0.02));
      row[x * 3 + 1] = static_cast<uint8_t>(128 + 100 * std::cos((y + frame * 2) * 0.03));
      row[x * 3 + 2] = static_cast<uint8_t>((x ^ y) + frame);
    }
  }
  return picture;
}

wmf::WriterProfile Wmv2Profile() {
  wmf::WriterStreamSpec spec = wmf::VideoStreamSpec(1, WMMEDIASUBTYPE_WMV2, 0x32564D57, 24, kWidth, kHeight, 400'000);
  spec.bitrate = kBitrate;
  spec.bufferWindowMs = 3000;
  spec.maxKeyFrameSpacing = kKeyFrameSeconds * 10'000'000;
  wmf::WriterProfile profile;
  profile.streams.push_back(std::move(spec));
  return profile;
}

bool WriteAll(const std::string& path, const std::vector<std::vector<uint8_t>>& pictures, int count) {
  ComPtr<IWMWriter> writer;
  if (FAILED(WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf()))) return false;
  if (FAILED(wmf::SetWriterProfile(writer.Get(), Wmv2Profile()))) return false;
  const std::u16string name(path.begin(), path.end());
  if (FAILED(writer->SetOutputFilename(name.c_str())) || FAILED(writer->BeginWriting())) return false;
  for (int i = 0; i < count; ++i) {
    const std::vector<uint8_t>& picture = pictures[i % kDistinct];
    ComPtr<INSSBuffer> sample;
    if (FAILED(writer->AllocateSample(static_cast<DWORD>(picture.size()), sample.ReleaseAndGetAddressOf()))) return false;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    sample->GetBufferAndLength(&bytes, &length);
    std::memcpy(bytes, picture.data(), picture.size());
    if (FAILED(writer->WriteSample(0, static_cast<QWORD>(i) * 400'000, 0, sample.Get()))) return false;
  }
  return SUCCEEDED(writer->EndWriting());
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 250;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  CPU_SET(kCpu, &cpus);
  if (sched_setaffinity(0, sizeof cpus, &cpus) != 0) std::fprintf(stderr, "could not pin to CPU %d\n", kCpu);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qov_asf_writer_bench";
  std::filesystem::create_directories(dir);
  const std::string raw = (dir / "frames.raw").string();
  const std::string ours = (dir / "ours.wmv").string();
  const std::string theirs = (dir / "ffmpeg.wmv").string();

  std::vector<std::vector<uint8_t>> pictures;
  for (int i = 0; i < kDistinct; ++i) pictures.push_back(MakePicture(i));
  {
    // ffmpeg's rawvideo input is top-down: the same pictures with their rows turned over.
    FILE* f = std::fopen(raw.c_str(), "wb");
    if (!f) return 1;
    const size_t row = static_cast<size_t>(kWidth) * 3;
    for (int i = 0; i < count; ++i)
      for (int y = kHeight - 1; y >= 0; --y) std::fwrite(pictures[i % kDistinct].data() + row * y, 1, row, f);
    std::fclose(f);
  }

  double oursTime = 1e30, theirsTime = 1e30;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    const bool written = WriteAll(ours, pictures, count);
    oursTime = std::min(oursTime, Seconds(std::chrono::steady_clock::now() - start));
    start = std::chrono::steady_clock::now();
    const int status = Shell("taskset -c " + std::to_string(kCpu) +
                             " ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f rawvideo -pix_fmt bgr24 -s " +
                             std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -r 25 -i '" + raw +
                             "' -c:v wmv2 -b:v " + std::to_string(kBitrate) + " -g " + std::to_string(kKeyFrameSeconds * 25) + " -f asf -y '" + theirs + "'");
    theirsTime = std::min(theirsTime, Seconds(std::chrono::steady_clock::now() - start));
    if (!written || status != 0) {
      std::fprintf(stderr, "run %d failed: writer %s, ffmpeg status %d\n", run, written ? "ok" : "failed", status);
      return 1;
    }
  }
  const double oursFps = count / oursTime, theirsFps = count / theirsTime;
  std::printf("1280x720 RGB24 -> WMV2 at %u bit/s, %d pictures, CPU %d, best of %d runs\n", kBitrate, count, kCpu, runs);
  std::printf("  IWMWriter WriteSample:                     %8.1f frames/s\n", oursFps);
  std::printf("  ffmpeg -threads 1 -f rawvideo ... -f asf:  %8.1f frames/s\n", theirsFps);
  std::printf("  ratio writer / ffmpeg:                     %8.3f\n", oursFps / theirsFps);
  std::filesystem::remove_all(dir);
  return 0;
}
