// PrimeMpeg2Decoder: decodes the start of an MPEG-2 video stream once at opening, to learn the
// picture size, display aspect, bitrate and frame duration from the first decoded picture.
#include <cstring>
#include <new>

#include "wmf_results.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// Pictures are looked for in the first two seconds of the stream only.
constexpr uint64_t kPrimeWindowMs = 2000;

// The byte offsets of the picture size inside an MPEG2VIDEOINFO.
constexpr size_t kMpeg2WidthOffset = offsetof(VIDEOINFOHEADER2, bmiHeader) + offsetof(BITMAPINFOHEADER, biWidth);
constexpr size_t kMpeg2HeightOffset = offsetof(VIDEOINFOHEADER2, bmiHeader) + offsetof(BITMAPINFOHEADER, biHeight);

// True for a decoder output that holds a picture: not null, and its last dimension has an element.
bool HoldsPicture(SAFEARRAY* output) {
  LONG lower = 0, upper = -1;
  return output && SafeArrayGetDim(output) == 3 && SUCCEEDED(SafeArrayGetLBound(output, 3, &lower)) &&
         SUCCEEDED(SafeArrayGetUBound(output, 3, &upper)) && upper >= lower;
}

LONG UpperBound(SAFEARRAY* array, UINT dimension) {
  LONG upper = -1;
  SafeArrayGetUBound(array, dimension, &upper);
  return upper;
}

// The 4-byte integer of a decoder parameter (its type is not examined).
LONG DecoderInteger(IMpeg2VideoDecoder* decoder, const OLECHAR* name) {
  BSTR key = SysAllocString(name);
  if (!key) throw std::bad_alloc();
  VARIANT value;
  VariantInit(&value);
  decoder->GetParam(key, &value);
  SysFreeString(key);
  const LONG result = value.lVal;
  VariantClear(&value);
  return result;
}

}  // namespace

void CWMVFile::PrimeMpeg2Decoder() {
  lastResult = videoReader->SetRange(0, 0);
  if (FAILED(lastResult) && lastResult != NS_E_NO_MORE_SAMPLES) return;

  SAFEARRAY* picture = nullptr;
  for (;;) {
    ComPtr<INSSBuffer> sample;
    QWORD time = 0, duration = 0;
    DWORD flags = 0, output = 0;
    WORD stream = 0;
    lastResult = videoReader->GetNextSample(videoStreamNumber, sample.ReleaseAndGetAddressOf(), &time, &duration,
                                            &flags, &output, &stream);
    if (FAILED(lastResult)) return;
    if (!fileSeekable && stream != videoStreamNumber) continue;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (FAILED(lastResult = sample->GetBufferAndLength(&bytes, &length))) return;
    SAFEARRAY* input = CreateVectorArray(length, VT_UI1);
    if (!input) return;
    if (length) std::memcpy(input->pvData, bytes, length);
    sample.Reset();
    SAFEARRAY* decoded = nullptr;
    mpeg2Decoder->Decode(&input, &decoded);
    SafeArrayDestroy(input);
    if (HoldsPicture(decoded)) {
      picture = decoded;
      break;
    }
    SafeArrayDestroy(decoded);
    if (time / 10000 > kPrimeWindowMs) return;
  }

  const LONG width = UpperBound(picture, 2) + 1;
  const LONG height = UpperBound(picture, 3) + 1;
  sourceVideoHeader.biWidth = width;
  sourceVideoHeader.biHeight = height;
  std::memcpy(mpeg2FormatHeader + kMpeg2WidthOffset, &width, sizeof(width));
  std::memcpy(mpeg2FormatHeader + kMpeg2HeightOffset, &height, sizeof(height));

  extraParams.aspectRatioExist = VARIANT_TRUE;
  extraParams.aspectRatioX = DecoderInteger(mpeg2Decoder.Get(), u"AspectX");
  extraParams.aspectRatioY = DecoderInteger(mpeg2Decoder.Get(), u"AspectY");

  LONG bitrate = 0;
  mpeg2Decoder->GetBitrate(&bitrate);
  videoBitrate = bitrate;
  double rate = 0.0;
  mpeg2Decoder->GetFrameRate(&rate);
  // A rate of 0 would give no frame duration; the one of the format block then stays.
  if (rate > 0.0 && videoMediaType->pbFormat &&
      videoMediaType->cbFormat >= offsetof(VIDEOINFOHEADER2, AvgTimePerFrame) + sizeof(REFERENCE_TIME)) {
    const auto frameDuration = static_cast<REFERENCE_TIME>(10000000.0 / rate);
    std::memcpy(videoMediaType->pbFormat + offsetof(VIDEOINFOHEADER2, AvgTimePerFrame), &frameDuration,
                sizeof(frameDuration));
  }
  SafeArrayDestroy(picture);
}

}  // namespace qovwmv
