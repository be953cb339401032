// The queue of converted pictures waiting for the writer. Each entry owns its picture; an entry
// leaves the queue when it has been handed to the writer, and stays first when the writer gave
// no sample for it, to be written first the next time.
#pragma once

#include <cstdint>
#include <deque>

#include "qovcom/heap_block.h"
#include "wmf_writer.h"
#include "wmvfile_state.h"

namespace qovwmv {

using WriteQueue = std::deque<WriteQueueEntry>;

// Appends `picture` to be written at `timeMs`, `size` bytes of it handed to the writer.
void QueueFrame(WriteQueue& queue, qovcom::HeapBlock<uint8_t> picture, int32_t timeMs, uint32_t size);

// A new block holding the first `size` bytes of `picture` (which holds at least that many);
// empty when it cannot be allocated.
qovcom::HeapBlock<uint8_t> CopyFrame(const qovcom::HeapBlock<uint8_t>& picture, uint32_t size);

// Writes the first entry to the writer's input `input` at its time: true when the writer took
// it. When no sample can be had the entry stays first and the result is false; otherwise the
// entry leaves the queue whatever WriteSample answers, and the result is whether it succeeded.
// Every writer call's result goes to `lastResult`.
bool WriteQueuedFrame(IWMWriter& writer, DWORD input, WriteQueue& queue, HRESULT& lastResult);

// WriteQueuedFrame until it returns false.
void WriteOutQueue(IWMWriter& writer, DWORD input, WriteQueue& queue, HRESULT& lastResult);

}  // namespace qovwmv
