// libFuzzer target: the writer driven by the input bytes. The first bytes choose the profile
// (an uncompressed picture format, PCM, and sometimes WMV and WMA streams), the rest a run of
// samples: which input, a size (right, short, long or zero), a time step (forward, repeated or
// backward); EndWriting at the end unless the input says to drop the writer. The file is then
// read back with our parser, which must open it and find every uncompressed picture accepted.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "asf_file.h"
#include "qovcom/com_ptr.h"
#include "wmf_raw_video_format.h"
#include "wmf_writer.h"
#include "wmf_writer_profile.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  bool empty() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

wmf::WriterStreamSpec VideoStream(WORD number, const GUID& subtype, uint32_t compression, uint16_t bits, int32_t width,
                                  int32_t height) {
  wmf::WriterStreamSpec spec = wmf::VideoStreamSpec(number, subtype, compression, bits, width, height, 400'000);
  spec.bitrate = 100'000;
  spec.maxKeyFrameSpacing = 10'000'000;
  return spec;
}

wmf::WriterStreamSpec AudioStream(WORD number, bool wma, uint32_t rate, uint16_t channels) {
  wmf::WriterStreamSpec spec = wmf::AudioStreamSpec(number, wma ? WMMEDIASUBTYPE_WMAudioV8 : WMMEDIASUBTYPE_PCM,
                                                    wma ? 0x161 : 1, rate, channels, 16, wma ? 4000u : rate * channels * 2);
  spec.language = u"en-us";
  spec.bufferWindowMs = wma ? 1000 : 0;
  return spec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/qov_writer_fuzz_" + std::to_string(::getpid()) + ".wmv";
  Bytes in(data, size);
  const wmf::RawVideoFormat format = static_cast<wmf::RawVideoFormat>(in.Next() % 9);
  const int32_t width = 2 + 2 * (in.Next() % 12), height = 1 + in.Next() % 20;
  const uint8_t extras = in.Next();
  const wmf::RawVideoFormatInfo& info = wmf::InfoOf(format);
  wmf::WriterProfile profile;
  profile.streams.push_back(VideoStream(1, info.subtype, info.compression, info.bitCount, width, height));
  profile.streams.push_back(AudioStream(2, false, 8000 + 1000 * (extras & 7), static_cast<uint16_t>(1 + (extras >> 3 & 1))));
  if (extras & 0x40) profile.streams.push_back(VideoStream(3, WMMEDIASUBTYPE_WMV2, 0x32564D57, 24, 32, 32));
  if (extras & 0x80) profile.streams.push_back(AudioStream(4, true, 22050, 1));

  ComPtr<IWMWriter> writer;
  if (FAILED(WMCreateWriter(nullptr, writer.ReleaseAndGetAddressOf()))) return 0;
  if (FAILED(wmf::SetWriterProfile(writer.Get(), profile))) __builtin_trap();
  const std::u16string name(path.begin(), path.end());
  if (FAILED(writer->SetOutputFilename(name.c_str())) || FAILED(writer->BeginWriting())) return 0;

  const size_t pictureSize = wmf::LayoutOf(format, width, height).size;
  size_t picturesAccepted = 0;
  int64_t time = 0;
  for (int samples = 0; !in.empty() && samples < 200; ++samples) {
    const uint8_t what = in.Next();
    const DWORD input = what % profile.streams.size();
    size_t bytes = 0;
    switch (what >> 4 & 3) {
      case 0: bytes = input == 1 || input == 3 ? 4u * (1 + in.Next()) : input == 2 ? 32u * 32 * 3 : pictureSize; break;
      case 1: bytes = in.Next(); break;
      case 2: bytes = pictureSize + in.Next(); break;
      default: bytes = 0; break;
    }
    const int step = static_cast<int8_t>(in.Next());
    time = std::max<int64_t>(0, time + step * 100'000);
    ComPtr<INSSBuffer> sample;
    if (FAILED(writer->AllocateSample(static_cast<DWORD>(bytes), sample.ReleaseAndGetAddressOf()))) continue;
    BYTE* buffer = nullptr;
    DWORD length = 0;
    sample->GetBufferAndLength(&buffer, &length);
    for (DWORD i = 0; i < length; ++i) buffer[i] = static_cast<BYTE>(i * 31 + what);
    const HRESULT hr = writer->WriteSample(input, static_cast<QWORD>(time), 0, sample.Get());
    if (input == 0 && SUCCEEDED(hr)) ++picturesAccepted;
  }
  const bool finish = (extras & 0x20) == 0;
  if (finish && FAILED(writer->EndWriting())) __builtin_trap();
  writer = nullptr;  // an unfinished file is closed as it stands

  asf::File file;
  if (file.Open(path) != asf::Status::kOk) __builtin_trap();
  asf::MediaObject object;
  size_t pictures = 0;
  asf::Status status;
  while ((status = file.ReadNext(object)) == asf::Status::kOk)
    if (object.streamNumber == 1) ++pictures;
  // A finished file holds every picture accepted; an unfinished one at most those.
  if (finish && (status != asf::Status::kEndOfData || pictures != picturesAccepted)) __builtin_trap();
  if (!finish && pictures > picturesAccepted) __builtin_trap();
  std::remove(path.c_str());
  return 0;
}
