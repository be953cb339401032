/*
 * Joins payloads, each of which may carry only a piece of a media object, into whole objects, with
 * one build in progress per stream number. Configure has to run first, because Add discards
 * payloads of streams it has not marked as known. Add starts an object at offset 0, appends the
 * pieces that follow in exact sequence, and once the byte count reaches the announced size hands
 * the object to the caller's vector, undoing audio interleaving on the way.
 */
#include "asf_object_assembler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace asf {
namespace {

// The first allocation for an object in pieces; it grows with the bytes that really arrive,
// so a damaged size field cannot make it large.
constexpr size_t kInitialReserve = 1 << 20;

// Where the sample-duration extension sits in the replicated data after size and time: the
// sum of the fixed sizes of the extensions before it. -1 when it is absent or follows an
// extension of variable size.
int64_t SampleDurationOffset(const Stream& stream) {
  if (!stream.extended) return -1;
  int64_t offset = 0;
  for (const PayloadExtensionSystem& system : stream.extended->payloadExtensions) {
    if (system.dataSize == PayloadExtensionSystem::kVariableSize) return -1;
    // The size must be 2 because Start reads exactly two bytes there. With extensions of 8 and 1
    // bytes in front, the offset is 9.
    if (system.id == guids::kPayloadExtensionSampleDuration) return system.dataSize == 2 ? offset : -1;
    offset += system.dataSize;
  }
  return -1;
}

}  // namespace

// With span 2, packets of 4 bytes and chunks of 1, plain chunks 0, 1, 2, 3 come from stored chunks
// 0, 4, 1, 5. An object that is not exactly span × packet bytes is left as it came, which keeps
// the copies inside both buffers.
void DescrambleAudioSpread(const AudioSpread& spread, std::vector<uint8_t>& object) {
  const size_t span = spread.span;
  const size_t packet = spread.virtualPacketLength;
  const size_t chunk = spread.virtualChunkLength;
  if (span <= 1 || packet == 0 || chunk == 0 || packet % chunk != 0 || object.size() != span * packet) return;
  const size_t chunksPerPacket = packet / chunk;
  std::vector<uint8_t> plain(object.size());
  // Chunk k of the plain object is chunk (row + column × chunksPerPacket) of the stored one,
  // where row = (k / span) and column = (k % span).
  for (size_t k = 0; k < span * chunksPerPacket; ++k) {
    const size_t stored = k / span + (k % span) * chunksPerPacket;
    std::memcpy(plain.data() + k * chunk, object.data() + stored * chunk, chunk);
  }
  object.swap(plain);
}

void ObjectAssembler::Configure(const Header& header, uint64_t maxObjectSize) {
  for (StreamState& state : streams_) state = StreamState{};
  for (const Stream& stream : header.streams) {
    StreamState& state = streams_[stream.number & 0x7F];
    state.known = true;
    if (stream.spread && stream.spread->span > 1) state.spread = stream.spread;
    state.sampleDurationOffset = SampleDurationOffset(stream);
  }
  // Capping the preroll keeps the conversion from milliseconds to 100-ns ticks within int64_t.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / 10000);
  prerollTicks_ = static_cast<int64_t>(std::min(header.file.prerollMs, limit)) * 10000;
  maxObjectSize_ = maxObjectSize;
  dropped_ = 0;
}

// Abandons half-built objects without counting them as dropped and keeps what Configure set. A
// stream then resumes only with a payload at offset 0.
void ObjectAssembler::Reset() {
  for (StreamState& state : streams_) {
    state.building = false;
    state.object.data.clear();
  }
}

// Counts only an object that was under way; Add counts the payload it rejects separately.
void ObjectAssembler::Drop(StreamState& state) {
  if (state.building) ++dropped_;
  state.building = false;
  state.object.data.clear();
}

void ObjectAssembler::Start(StreamState& state, const Payload& payload, uint64_t packetOffset) {
  MediaObject& object = state.object;
  object.streamNumber = payload.streamNumber;
  object.objectNumber = payload.objectNumber;
  // The result can be negative: 1000 ms with a preroll of 3000 ms gives -20,000,000 ticks.
  object.presentationTime = static_cast<int64_t>(payload.presentationTimeMs) * 10000 - prerollTicks_;
  object.duration = 0;
  if (state.sampleDurationOffset >= 0 &&
      payload.extensionData.size() >= static_cast<size_t>(state.sampleDurationOffset) + 2) {
    const uint8_t* d = payload.extensionData.data() + state.sampleDurationOffset;
    object.duration = static_cast<int64_t>(d[0] | (d[1] << 8)) * 10000;
  }
  object.keyFrame = payload.keyFrame;
  object.packetOffset = packetOffset;
  object.data.clear();
  object.data.reserve(std::min<size_t>(payload.objectSize, kInitialReserve));
  state.objectSize = payload.objectSize;
  state.building = true;
}

void ObjectAssembler::Complete(StreamState& state, std::vector<MediaObject>& out) {
  if (state.spread) DescrambleAudioSpread(*state.spread, state.object.data);
  out.push_back(std::move(state.object));
  state.object = MediaObject{};
  state.building = false;
}

Status ObjectAssembler::Add(const Payload& payload, uint64_t packetOffset, std::vector<MediaObject>& out) {
  StreamState& state = streams_[payload.streamNumber & 0x7F];
  if (!state.known || payload.objectSize == 0) {
    ++dropped_;
    return Status::kOk;
  }
  if (payload.objectSize > maxObjectSize_) {
    Drop(state);
    ++dropped_;
    return Status::kObjectTooLarge;
  }
  const uint64_t offset = payload.offsetIntoObject;
  if (offset > payload.objectSize || payload.data.size() > payload.objectSize - offset) {
    Drop(state);
    ++dropped_;
    return Status::kOk;
  }
  if (offset == 0) {
    Drop(state);
    Start(state, payload, packetOffset);
  } else if (!state.building || state.object.objectNumber != payload.objectNumber ||
             state.objectSize != payload.objectSize || state.object.data.size() != offset) {
    // A gap, a repeat or a changed object number or size ends the build, so later pieces of that
    // object are dropped too, until a payload with offset 0 arrives.
    Drop(state);
    ++dropped_;
    return Status::kOk;
  }
  state.object.data.insert(state.object.data.end(), payload.data.begin(), payload.data.end());
  if (state.object.data.size() == state.objectSize) Complete(state, out);
  return Status::kOk;
}

}  // namespace asf
