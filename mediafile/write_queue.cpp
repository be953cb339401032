/*
 * Hands pictures to the writer in the order they were queued, copying each into a sample the
 * writer allocates, so an entry's own buffer is no longer needed once the entry is popped.
 */
#include "write_queue.h"

#include <cstring>
#include <utility>

#include "qovcom/com_ptr.h"
#include "read_arithmetic.h"

namespace qovwmv {

void QueueFrame(WriteQueue& queue, qovcom::HeapBlock<uint8_t> picture, int32_t timeMs, uint32_t size) {
  WriteQueueEntry entry;
  entry.buffer = std::move(picture);
  entry.timeMs = timeMs;
  entry.size = size;
  queue.push_back(std::move(entry));
}

qovcom::HeapBlock<uint8_t> CopyFrame(const qovcom::HeapBlock<uint8_t>& picture, uint32_t size) {
  qovcom::HeapBlock<uint8_t> copy = qovcom::HeapBlock<uint8_t>::Allocate(size);
  if (copy && size) std::memcpy(copy.data(), picture.data(), size);
  return copy;
}

bool WriteQueuedFrame(IWMWriter& writer, DWORD input, WriteQueue& queue, HRESULT& lastResult) {
  if (queue.empty()) return false;
  WriteQueueEntry& entry = queue.front();
  ComPtr<INSSBuffer> sample;
  lastResult = writer.AllocateSample(entry.size, sample.ReleaseAndGetAddressOf());
  if (FAILED(lastResult) || !sample) return false;
  BYTE* bytes = nullptr;
  DWORD length = 0;
  lastResult = sample->GetBufferAndLength(&bytes, &length);
  // A sample too short for the picture also leaves the entry first, and lastResult may then hold a
  // success code.
  if (FAILED(lastResult) || (!bytes && entry.size) || length < entry.size) return false;
  if (entry.size) std::memcpy(bytes, entry.buffer.data(), entry.size);
  // Queued times are never negative.
  lastResult = writer.WriteSample(input, static_cast<QWORD>(entry.timeMs) * RuntimeClock::kUnitsPerMs, 0, sample.Get());
  sample.Reset();
  const bool written = SUCCEEDED(lastResult);
  // `entry` refers to the front element, so it must not be used after this.
  queue.pop_front();
  return written;
}

void WriteOutQueue(IWMWriter& writer, DWORD input, WriteQueue& queue, HRESULT& lastResult) {
  // With three entries queued and WriteSample failing on the second, two are gone and the third
  // waits for the next call.
  while (WriteQueuedFrame(writer, input, queue, lastResult)) {
  }
}

}  // namespace qovwmv
