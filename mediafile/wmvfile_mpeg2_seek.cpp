// SeekMpeg2: the MPEG-2 part of a seek. Decoding can start only at a sequence header (or, once
// one was seen, at a group of pictures): the video reader goes back in windows of 500 ms from
// the target until a window holds such a start at or before it, the decoder is reset and given
// the stream from that start, and the read drops the pictures before the target as they come.
#include <algorithm>
#include <cstring>

#include "qovcom/bstr_owner.h"
#include "read_arithmetic.h"
#include "wmf_results.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

constexpr int64_t kWindowMs = 500;
constexpr uint8_t kSequenceHeaderCode = 0xB3;
constexpr uint8_t kGroupOfPicturesCode = 0xB8;

// The offset of the first start code 00 00 01 `code` (or, with `orGroup`, 00 00 01 B8) in the
// bytes; -1 when there is none.
int64_t FindStart(const uint8_t* bytes, size_t length, bool orGroup) {
  for (size_t at = 0; at + 4 <= length; ++at) {
    if (bytes[at] != 0 || bytes[at + 1] != 0 || bytes[at + 2] != 1) continue;
    if (bytes[at + 3] == kSequenceHeaderCode || (orGroup && bytes[at + 3] == kGroupOfPicturesCode))
      return static_cast<int64_t>(at);
  }
  return -1;
}

void ResetDecoder(IMpeg2VideoDecoder& decoder) {
  const qovcom::BstrOwner key = qovcom::BstrOwner::FromText(u"ResetCodec");
  VARIANT value{};
  value.vt = VT_BOOL;
  value.boolVal = VARIANT_TRUE;
  if (key) decoder.SetParam(key.Get(), value);
}

}  // namespace

int32_t CWMVFile::SeekMpeg2(int32_t targetMs) {
  if (!mpeg2Decoder || !videoReader) return -1;
  IMpeg2VideoDecoder& decoder = *mpeg2Decoder.Get();
  ResetDecoder(decoder);
  // The target on the file's clock: picture 0 is the stream's first picture.
  const int64_t firstMs = static_cast<int64_t>(RuntimeClock::ToMs(file.firstPictureTime));
  const int64_t fileTargetMs = firstMs + targetMs;
  const int32_t targetFrame = TruncToInt32(targetMs * file.sourceFrameRate * 0.001 + 0.5);
  // Nothing decoded before the seek (from this file or an earlier one) is delivered after it.
  mpeg2Read.Restart(targetFrame);

  for (int64_t windowStart = fileTargetMs - kWindowMs;; windowStart -= kWindowMs) {
    const int64_t start = std::max<int64_t>(windowStart, 0);
    lastResult = videoReader->SetRange(static_cast<QWORD>(start) * RuntimeClock::kUnitsPerMs, 0);
    if (FAILED(lastResult) && lastResult != NS_E_NO_MORE_SAMPLES) return -1;
    // From the start of the stream, its first sample counts even when it begins after the target.
    bool first = start == 0;
    for (;;) {
      ComPtr<INSSBuffer> sample;
      uint64_t time = 0;
      if (!mpeg2Read.NextSample(*videoReader.Get(), &sample, &time)) break;
      if (!first && static_cast<int64_t>(RuntimeClock::ToMs(time)) > fileTargetMs) break;
      first = false;
      BYTE* bytes = nullptr;
      DWORD length = 0;
      lastResult = sample->GetBufferAndLength(&bytes, &length);
      if (FAILED(lastResult)) return -1;
      const int64_t at = FindStart(bytes, length, file.sequenceHeaderSeen);
      if (at < 0) continue;
      file.sequenceHeaderSeen = true;
      if (!mpeg2Read.Decode(decoder, bytes + at, length - static_cast<size_t>(at), time)) return -1;
      return RuntimeClock::ToPositionMs(time);
    }
    if (start == 0) return -1;
  }
}

}  // namespace qovwmv
