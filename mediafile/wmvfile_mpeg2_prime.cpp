// PrimeMpeg2Decoder: decodes the start of an MPEG-2 video stream once at opening, to learn the
// picture size, display aspect, bitrate and frame duration from the first decoded picture.
#include <algorithm>
#include <cstring>
#include <new>

#include "qovcom/bstr_owner.h"
#include "qovcom/safe_array_owner.h"
#include "qovcom/variant_owner.h"
#include "mpeg2_read.h"
#include "read_arithmetic.h"
#include "wmf_results.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// Pictures are looked for in the first two seconds of the stream only.
constexpr uint64_t kPrimeWindowMs = 2000;

// The byte offsets of the picture size inside an MPEG2VIDEOINFO.
constexpr size_t kMpeg2WidthOffset = offsetof(VIDEOINFOHEADER2, bmiHeader) + offsetof(BITMAPINFOHEADER, biWidth);
constexpr size_t kMpeg2HeightOffset = offsetof(VIDEOINFOHEADER2, bmiHeader) + offsetof(BITMAPINFOHEADER, biHeight);

LONG UpperBound(SAFEARRAY* array, UINT dimension) {
  LONG upper = -1;
  SafeArrayGetUBound(array, dimension, &upper);
  return upper;
}

// The 4-byte integer of a decoder parameter (its type is not examined).
LONG DecoderInteger(IMpeg2VideoDecoder* decoder, const OLECHAR* name) {
  const qovcom::BstrOwner key = qovcom::BstrOwner::FromText(name);
  if (!key) throw std::bad_alloc();
  qovcom::VariantOwner value;
  decoder->GetParam(key.Get(), value.Out());
  return value.Get().lVal;
}

}  // namespace

void CWMVFile::PrimeMpeg2Decoder() {
  lastResult = videoReader->SetRange(0, 0);
  if (FAILED(lastResult) && lastResult != NS_E_NO_MORE_SAMPLES) return;

  qovcom::SafeArrayOwner firstPicture;
  // The first picture shows first: its time is the earliest of the samples fed up to it.
  uint64_t firstTime = UINT64_MAX;
  for (;;) {
    ComPtr<INSSBuffer> sample;
    QWORD time = 0, duration = 0;
    DWORD flags = 0, output = 0;
    WORD stream = 0;
    lastResult = videoReader->GetNextSample(file.videoStreamNumber, sample.ReleaseAndGetAddressOf(), &time, &duration,
                                            &flags, &output, &stream);
    if (FAILED(lastResult)) return;
    if (!file.fileSeekable && stream != file.videoStreamNumber) continue;
    firstTime = std::min<uint64_t>(firstTime, time);
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (FAILED(lastResult = sample->GetBufferAndLength(&bytes, &length))) return;
    qovcom::SafeArrayOwner input(CreateVectorArray(length, VT_UI1));
    if (!input) return;
    if (length) std::memcpy(input.Get()->pvData, bytes, length);
    sample.Reset();
    SAFEARRAY* inputArray = input.Get();
    qovcom::SafeArrayOwner decoded;
    mpeg2Decoder->Decode(&inputArray, decoded.Out());
    // The decoder may hand back another input array; that one is ours to destroy.
    input.Detach();
    input.Reset(inputArray);
    if (HoldsPicture(decoded.Get())) {
      firstPicture = std::move(decoded);
      break;
    }
    if (RuntimeClock::ToMs(time) > kPrimeWindowMs) return;
  }

  file.firstPictureTime = firstTime;
  const LONG width = UpperBound(firstPicture.Get(), 2) + 1;
  const LONG height = UpperBound(firstPicture.Get(), 3) + 1;
  file.sourceVideoHeader.biWidth = width;
  file.sourceVideoHeader.biHeight = height;
  std::memcpy(file.mpeg2FormatHeader.data() + kMpeg2WidthOffset, &width, sizeof(width));
  std::memcpy(file.mpeg2FormatHeader.data() + kMpeg2HeightOffset, &height, sizeof(height));

  picture.file.aspectRatioExist = VARIANT_TRUE;
  picture.file.aspectRatioX = DecoderInteger(mpeg2Decoder.Get(), u"AspectX");
  picture.file.aspectRatioY = DecoderInteger(mpeg2Decoder.Get(), u"AspectY");

  LONG bitrate = 0;
  mpeg2Decoder->GetBitrate(&bitrate);
  file.videoBitrate = bitrate;
  double rate = 0.0;
  mpeg2Decoder->GetFrameRate(&rate);
  // A rate of 0 would give no frame time; the one of the format block then stays.
  uint8_t* format = file.videoMediaType.FormatBlock(offsetof(VIDEOINFOHEADER2, AvgTimePerFrame) + sizeof(REFERENCE_TIME));
  if (rate > 0.0 && format) {
    const REFERENCE_TIME frameTime = RuntimeClock::FrameTime(rate);
    std::memcpy(format + offsetof(VIDEOINFOHEADER2, AvgTimePerFrame), &frameTime, sizeof frameTime);
  }
}

}  // namespace qovwmv
