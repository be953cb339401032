/*
 * Pulls compressed samples from the reader, feeds them to the decoder and converts one decoded
 * picture per read into the client's array. ReadPicture drives this: while the shared queue is
 * empty it takes a sample through NextSample and hands it to Decode, which works out its display
 * number and passes the decoder's output to Queue. Once the samples run out, the decoder is
 * emptied with null input. The numbering state carries over between calls, so a seek needs
 * Restart.
 */
#include "mpeg2_read.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "picture_arrays.h"
#include "read_arithmetic.h"

namespace qovwmv {

namespace {

// These values are the fourth byte of a start code, after the prefix 00 00 01.
constexpr uint8_t kPictureCode = 0x00;
constexpr uint8_t kGroupOfPicturesCode = 0xB8;

}  // namespace

// Bounds of 0 to -1 mean an empty dimension, which counts as no picture.
bool HoldsPicture(SAFEARRAY* output) {
  LONG lower = 0, upper = -1;
  return output && SafeArrayGetDim(output) == 3 && SUCCEEDED(SafeArrayGetLBound(output, 3, &lower)) &&
         SUCCEEDED(SafeArrayGetUBound(output, 3, &upper)) && upper >= lower;
}

void Mpeg2Read::Restart(int32_t targetFrame) {
  queue_.clear();
  pendingNumbers_.clear();
  targetFrame_ = targetFrame;
  streamEnded_ = false;
  groupStart_ = 0;
  startNumber_ = -1;
  lastNumber_ = -1;
}

int64_t Mpeg2Read::PictureNumber(uint64_t time) const {
  // Both times become doubles before the subtraction, so a time before the first picture gives a
  // negative number instead of wrapping. At 25 pictures a second, a sample 0.08 s after the first
  // picture is number 2.
  const double fromFirst = static_cast<double>(time) - static_cast<double>(file_.firstPictureTime);
  return std::llround(fromFirst / RuntimeClock::kUnitsPerSecond * file_.sourceFrameRate);
}

int64_t Mpeg2Read::DisplayNumber(const uint8_t* bytes, size_t length, uint64_t time) {
  // The bound keeps the read of at + 5 inside the sample. In a group starting at 10, picture
  // header bytes 0x01 and 0x80 give (1 << 2) | 2 = 6, so the number is 16. A sample without a
  // group header keeps the group start of an earlier one.
  for (size_t at = 0; at + 6 <= length; ++at) {
    if (bytes[at] != 0 || bytes[at + 1] != 0 || bytes[at + 2] != 1) continue;
    if (bytes[at + 3] == kGroupOfPicturesCode) groupStart_ = PictureNumber(time);
    // The picture header: a 10-bit temporal reference, its place in the group.
    if (bytes[at + 3] == kPictureCode) return groupStart_ + ((bytes[at + 4] << 2) | (bytes[at + 5] >> 6));
  }
  return lastNumber_ + 1;
}

void Mpeg2Read::Queue(qovcom::SafeArrayOwner picture) {
  // An output without a picture must leave the pending numbers alone: the decoder may hold a
  // picture back for reordering and give it in a later call.
  if (!HoldsPicture(picture.Get())) return;
  int64_t number = lastNumber_ + 1;
  if (!pendingNumbers_.empty()) {
    number = *pendingNumbers_.begin();
    pendingNumbers_.erase(pendingNumbers_.begin());
  }
  lastNumber_ = std::max(lastNumber_, number);
  if (number < targetFrame_) return;
  // The queue is bounded: a decoder that gave pictures faster than they are read loses the oldest.
  if (queue_.size() >= kMaxQueued) queue_.pop_front();
  const int32_t timeMs = TruncToInt32(static_cast<double>(number) / file_.sourceFrameRate * 1000.0);
  queue_.push_back(DecodedPicture{std::move(picture), timeMs});
}

bool Mpeg2Read::Decode(IMpeg2VideoDecoder& decoder, const uint8_t* bytes, size_t length, uint64_t time) {
  if (length > UINT32_MAX) return false;
  const int64_t number = DisplayNumber(bytes, length, time);
  if (startNumber_ < 0) startNumber_ = number;
  // If the group starts at 10 and the first picture fed has temporal reference 2, startNumber_ is
  // 12; the B-frames 10 and 11 that follow are skipped before they can leave a pending number.
  if (number < startNumber_) return true;
  qovcom::SafeArrayOwner input(SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(length)));
  if (!input) return false;
  if (length) std::memcpy(input.Get()->pvData, bytes, length);
  // Entered before the decoder is called, because the same call may already give this picture
  // back.
  pendingNumbers_.insert(number);
  lastNumber_ = std::max(lastNumber_, number);
  SAFEARRAY* inputArray = input.Get();
  qovcom::SafeArrayOwner output;
  decoder.Decode(&inputArray, output.Out());
  // The decoder may hand back another input array; that one is ours to destroy.
  if (inputArray != input.Get()) {
    input.Detach();
    input.Reset(inputArray);
  }
  Queue(std::move(output));
  return true;
}

bool Mpeg2Read::NextSample(IWMSyncReader& reader, ComPtr<INSSBuffer>* sample, uint64_t* time) const {
  const WORD videoStream = file_.videoStreamNumber;
  for (;;) {
    QWORD start = 0, duration = 0;
    DWORD flags = 0, output = 0;
    WORD stream = 0;
    lastResult_ = reader.GetNextSample(videoStream, sample->ReleaseAndGetAddressOf(), &start, &duration, &flags,
                                       &output, &stream);
    if (FAILED(lastResult_) || !*sample) return false;
    if (!file_.fileSeekable && stream != videoStream) continue;
    *time = start;
    return true;
  }
}

bool Mpeg2Read::ReadPicture(IWMSyncReader& reader, IMpeg2VideoDecoder& decoder, frameconv::CFrameConverter& converter,
                            SAFEARRAY* clientArray) {
  const frameconv::FrameFormat& source = converter.sourceFormat;
  for (;;) {
    while (queue_.empty()) {
      if (streamEnded_) {
        // The pictures the decoder still holds; none once it is empty.
        qovcom::SafeArrayOwner output;
        if (decoder.Decode(nullptr, output.Out()) != S_OK || !output) return false;
        // Queue may drop this picture as numbered before the target; the queue is then still empty
        // and the loop asks the decoder again.
        Queue(std::move(output));
        continue;
      }
      ComPtr<INSSBuffer> sample;
      uint64_t time = 0;
      if (!NextSample(reader, &sample, &time)) {
        streamEnded_ = true;
        continue;
      }
      BYTE* bytes = nullptr;
      DWORD length = 0;
      lastResult_ = sample->GetBufferAndLength(&bytes, &length);
      if (FAILED(lastResult_) || !Decode(decoder, bytes, length, time)) return false;
    }
    DecodedPicture next = std::move(queue_.front());
    queue_.pop_front();
    // A picture of another size than the converter's source (a new sequence) is dropped: the
    // converter would read past it.
    SAFEARRAY* picture = next.picture.Get();
    // The rgsabound entries run from the last dimension to the first, so index 0 is the height and
    // index 1 the width.
    if (picture->rgsabound[1].cElements != static_cast<ULONG>(source.width) ||
        picture->rgsabound[0].cElements != static_cast<ULONG>(source.height))
      continue;
    if (ArrayPictureBytes(converter) > 0)
      converter.ConvertFrame(static_cast<uint8_t*>(picture->pvData), static_cast<uint8_t*>(clientArray->pvData));
    return true;
  }
}

}  // namespace qovwmv
