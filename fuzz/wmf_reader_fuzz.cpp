// libFuzzer target: arbitrary bytes as a Windows Media file opened by the synchronous reader from
// memory; every sample of every stream is pulled, uncompressed (through the decoders) and then
// compressed, with a seek into the middle in between.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qovcom/com_ptr.h"
#include "wmf_results.h"
#include "wmf_sync_reader.h"

namespace {

// Pulls samples of any stream until the reader has no more; the bound only guards against a hang.
void PullAll(IWMSyncReader* reader, size_t bound) {
  for (size_t calls = 0; calls < bound; ++calls) {
    ComPtr<INSSBuffer> sample;
    QWORD time = 0, duration = 0;
    DWORD flags = 0, output = 0;
    WORD stream = 0;
    if (FAILED(reader->GetNextSample(0, sample.ReleaseAndGetAddressOf(), &time, &duration, &flags, &output, &stream)))
      return;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (SUCCEEDED(sample->GetBufferAndLength(&bytes, &length)) && length > 0) {
      volatile BYTE touch = bytes[0] ^ bytes[length - 1];
      (void)touch;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComPtr<IWMSyncReader> reader;
  if (FAILED(wmf::CreateSyncReaderOnMemory(std::vector<uint8_t>(data, data + size), reader.ReleaseAndGetAddressOf())))
    return 0;
  DWORD outputs = 0;
  reader->GetOutputCount(&outputs);
  const size_t bound = size + 64;
  PullAll(reader.Get(), bound);
  reader->SetRange(static_cast<QWORD>(size) * 10000, 0);
  PullAll(reader.Get(), bound);
  for (DWORD i = 0; i < outputs; ++i) {
    WORD stream = 0;
    if (SUCCEEDED(reader->GetStreamNumberForOutput(i, &stream))) reader->SetReadStreamSamples(stream, TRUE);
  }
  reader->SetRange(0, 0);
  PullAll(reader.Get(), bound);
  return 0;
}
