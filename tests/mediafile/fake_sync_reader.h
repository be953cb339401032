// A synchronous reader of the tests' own: it "opens" any path and describes a file laid out in
// a FakeMedia (header attributes, streams with their uncompressed media types and exact sample
// times in 100-ns units), then hands out exactly those samples. Real files store times in whole
// milliseconds; this reader gives any time, so the delivery patterns of frame-rate adaptation
// can be reproduced to the 100 ns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qovcom/com_ptr.h"
#include "wmf_media_type_block.h"
#include "wmf_sync_reader.h"

namespace fake_wmf {

struct FakeSample {
  QWORD time = 0;      // 100-ns units
  QWORD duration = 0;  // 100-ns units
  std::vector<uint8_t> bytes;
};

struct FakeStream {
  WORD number = 0;
  GUID major{};
  DWORD bitrate = 0;
  wmf::MediaTypeBlock type;  // the output's media type
  std::vector<FakeSample> samples;
  // GetNextSample for this stream fails with failResult once this many samples were delivered
  // (S_OK: never).
  size_t failAfter = SIZE_MAX;
  HRESULT failResult = S_OK;
};

// The "file": what both readers of one WMVFile see.
struct FakeMedia {
  QWORD duration = 0;  // the "Duration" attribute, 100-ns units
  bool seekable = true;
  std::vector<FakeStream> streams;
};

// A new reader over `media`, which the readers of one "file" share; each keeps its own
// position. SetRange goes to the last sample at or before the start (every sample counts as a
// key frame).
ComPtr<IWMSyncReader> CreateFakeReader(std::shared_ptr<const FakeMedia> media);

// Fake readers alive.
long LiveFakeObjects();

// ---------------------------------------------------------------------------------------------
// Building media.

// A bottom-up 24-bit BGR picture of width × height with rows padded to 4 bytes, every pixel
// carrying `index`: blue its low byte, green its high byte, red 0x5A.
std::vector<uint8_t> IndexedPicture(int width, int height, uint32_t index);
// The index carried by a delivered picture's first pixel (blue, green), or -1 when red is not
// 0x5A.
int PictureIndex(const uint8_t* pixel);

// A video stream of `count` pictures of width × height starting at k × step (k = 0, 1, ...)
// and lasting `duration` each, whose media type gives `avgTimePerFrame`.
FakeStream VideoStream(WORD number, int width, int height, QWORD step, QWORD duration, int count,
                       REFERENCE_TIME avgTimePerFrame);

// A 16-bit PCM stream of `blocks` samples of `framesPerBlock` frames, the first starting at
// `start` (100-ns units) and the others following without a gap. Every value is PcmValue (its
// low byte for 8 bits), never 0, so that silence in front of it stands out.
FakeStream PcmStream(WORD number, uint32_t rate, uint16_t channels, uint16_t bits, int blocks,
                     int framesPerBlock, QWORD start);

// The 16-bit value PcmStream stores for channel c of frame f (counted from the stream's start).
inline int16_t PcmValue(int64_t frame, int channels, int channel) {
  return static_cast<int16_t>((frame * channels + channel) % 32767 + 1);
}

}  // namespace fake_wmf
