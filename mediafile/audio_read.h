// AudioRead: the audio of an opened file as 16-bit PCM of the array format. A block read takes
// one sample of the audio reader, hands it with the stream's wave format to the AudioConverter
// and keeps the PCM behind the header of the result; after opening and after each seek it puts
// silence in front, up to the sample's start. Reads of a number of sample frames cut that
// stream into arrays and keep the excess (the leftover) for the next read. The reader and the
// converter are the object's, handed in with each read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qovcom/com_ptr.h"
#include "qovcom/heap_block.h"
#include "qovcom/safe_array_owner.h"
#include "qovwmv/audio_converter.h"
#include "wmf_sync_reader.h"
#include "wmvfile_state.h"

namespace qovwmv {

// Where the audio read stands.
struct AudioPosition {
  int32_t audioTimeMs = 0;
  int32_t audioSamplePos = 0;  // sample frames delivered
  bool audioAfterSeek = true;  // the next block gets silence up to its time
};

// Audio read but not yet delivered: `silenceFrames` zero frames, then interleaved 16-bit
// samples from `offset` on; `length` sample frames of the array format in all. Silence is only
// counted, so that a gap of hours costs no memory.
struct AudioLeftover {
  int64_t silenceFrames = 0;
  qovcom::HeapBlock<int16_t> samples;
  size_t offset = 0;
  int64_t length = 0;
};

// One block of the converted stream: zero frames in front of the converter's samples.
struct AudioBlock {
  int64_t silenceFrames = 0;
  qovcom::SafeArrayOwner samples;  // interleaved 16-bit samples
};

class AudioRead {
 public:
  // `file`, `arrays` and `lastResult` are the object's, and outlive the read.
  AudioRead(const FileDescription& file, const ArrayFormat& arrays, HRESULT& lastResult)
      : file_(file), arrays_(arrays), lastResult_(lastResult) {}

  AudioPosition& position() { return position_; }
  const AudioPosition& position() const { return position_; }
  AudioLeftover& leftover() { return leftover_; }

  // Back to the positions after closing.
  void ResetPosition() { position_ = AudioPosition{}; }
  // Drops what was read and not delivered.
  void DropLeftover() {
    leftover_ = AudioLeftover{};
    pendingBlock_ = AudioBlock{};
    trimFrames_ = 0;
  }

  // `frames` sample frames (0: one block as it comes) into *out, the position moved on by what
  // was delivered. `reader` may be null when no file is read (`reading` false). On a failure
  // *out may hold what was read before it.
  HRESULT Read(IWMSyncReader* reader, IAudioConverter& converter, bool reading, int32_t frames,
               qovcom::SafeArrayOwner* out);

 private:
  // The next block of the stream: what a single-block read left of the last one, or one sample
  // of the reader converted to array-format PCM, with silence in front after opening and after
  // each seek; no samples (an empty array) when nothing was read.
  HRESULT ReadBlock(IWMSyncReader* reader, IAudioConverter& converter, bool reading, AudioBlock* block);
  // One sample of the reader converted; after a seek, the frames of the first blocks that lie
  // before the seek's time are left out (the reader starts with the block that holds it), so
  // that the audio resumes at that time. A block wholly before it gives no samples and
  // `trimmedAway` set.
  HRESULT ReadSample(IWMSyncReader* reader, IAudioConverter& converter, AudioBlock* block, bool* trimmedAway);
  // Leaves out up to trimFrames_ frames at the front of `block`.
  HRESULT TrimFront(AudioBlock* block, bool* trimmedAway);
  // A single-block read: the block as one array, its silence in front; of a silence longer
  // than a second of audio only that second, the rest of the block left for the next block.
  HRESULT ReadSingleBlock(IWMSyncReader* reader, IAudioConverter& converter, bool reading,
                          qovcom::SafeArrayOwner* out, int64_t* delivered);
  // The chunked read of `wanted` frames: the leftover first, then blocks; the frames delivered.
  HRESULT ReadFrames(IWMSyncReader* reader, IAudioConverter& converter, bool reading, int64_t wanted,
                     qovcom::SafeArrayOwner* out, int64_t* delivered);
  // What the converter takes for one sample: the wave format taken at opening, with as many
  // of its extension bytes as the media type's format block holds, then the sample's bytes.
  // Empty when the array cannot be made.
  qovcom::SafeArrayOwner ConverterInput(const uint8_t* payload, size_t length) const;

  const FileDescription& file_;
  const ArrayFormat& arrays_;
  HRESULT& lastResult_;
  AudioPosition position_;
  AudioLeftover leftover_;
  AudioBlock pendingBlock_;  // what a single-block read left of a block
  int64_t trimFrames_ = 0;   // array frames still to leave out before the seek's time
};

// The frames a request for 0 frames delivers with an interleaving rate > 0: the audio up to the
// end of the group of `groupPictures` array pictures that the audio position falls in (at
// least one group's worth), or up to the end of the last whole group. False when nothing is to
// be delivered.
struct InterleavedRequest {
  int32_t arrayFrameIndex;   // array pictures delivered
  int32_t groupPictures;     // the interleaving rate
  int32_t audioSamplePos;    // sample frames delivered
  double fileSampleRate;     // Hz
  int32_t arraySampleRate;   // Hz
  double arrayFrameRate;     // frames/s
  double fileFrameRate;      // frames/s
  int32_t fileFrameCount;    // pictures in the file
};
bool InterleavedFrames(const InterleavedRequest& request, int32_t* frames);

}  // namespace qovwmv
