// Joins the payloads of the data packets into whole media objects, one object under
// construction per stream. A fragment that does not continue the object under construction
// (another object number, a gap or an overlap, a different size) drops that object and itself,
// so no incomplete object is ever delivered.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "asf_header.h"
#include "asf_media_object.h"
#include "asf_packet_parser.h"
#include "asf_status.h"

namespace asf {

// Undoes the audio-spread interleaving of one media object in place: the object is a span ×
// (virtualPacketLength / virtualChunkLength) grid of chunks stored column by column. Objects
// whose size is not span × virtualPacketLength, and spreads with a span of 1 or lengths that do
// not divide, are left as they are.
void DescrambleAudioSpread(const AudioSpread& spread, std::vector<uint8_t>& object);

class ObjectAssembler {
 public:
  // Takes the streams of the header (objects of other streams are dropped), the preroll and
  // the largest object size accepted.
  void Configure(const Header& header, uint64_t maxObjectSize);
  // Forgets every object under construction (after a seek).
  void Reset();
  // Adds one payload of the packet at `packetOffset`; each object it completes is appended to
  // `out`. kObjectTooLarge when the payload's object is larger than accepted (it is dropped);
  // kOk otherwise, also when the payload was dropped.
  Status Add(const Payload& payload, uint64_t packetOffset, std::vector<MediaObject>& out);
  // Objects and fragments dropped since Configure.
  uint64_t droppedCount() const { return dropped_; }

 private:
  struct StreamState {
    bool known = false;
    bool building = false;
    std::optional<AudioSpread> spread;  // only spreads that interleave (span above 1)
    int64_t sampleDurationOffset = -1;  // byte of the sample-duration extension, -1 if none
    MediaObject object;
    uint32_t objectSize = 0;
  };

  void Complete(StreamState& state, std::vector<MediaObject>& out);
  void Start(StreamState& state, const Payload& payload, uint64_t packetOffset);
  void Drop(StreamState& state);

  std::array<StreamState, 128> streams_{};
  int64_t prerollTicks_ = 0;
  uint64_t maxObjectSize_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace asf
