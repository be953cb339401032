// libFuzzer target: arbitrary bytes as an ASF file, through the header parser, every media
// object, a seek on each stream and a seek back to the start.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "asf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  asf::File file;
  if (file.Open(asf::MakeMemorySource(std::vector<uint8_t>(data, data + size))) != asf::Status::kOk) return 0;
  asf::MediaObject object;
  // Each call reads a packet or hands out an object, so the bound only guards against a hang.
  for (size_t calls = 0; calls < size + 64; ++calls) {
    asf::Status s = file.ReadNext(object);
    if (s != asf::Status::kOk && s != asf::Status::kBadPacket && s != asf::Status::kObjectTooLarge) break;
  }
  for (const asf::Stream& stream : file.header().streams) {
    int64_t landed = 0;
    file.SeekToKeyFrame(stream.number, static_cast<int64_t>(size) * 10000, &landed);
    file.ReadNext(object);
  }
  file.SeekToStart();
  file.ReadNext(object);
  return 0;
}
