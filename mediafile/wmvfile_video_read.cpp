// Video reading: ReadVideo, ReadVideoFast, SkipVideo and the sample-and-hold fetch below them.
//
// The client asks for pictures at the array frame rate A; the file has its own rate F. With s
// source pictures taken and o array pictures delivered, ReadVideoFast compares the end times of
// picture s at F and picture o at A: a higher A repeats a cached picture until the next source
// picture is due, a lower A reads on and drops pictures. ReadNextFrame takes samples on
// millisecond timestamps: a sample that begins after the current time is converted ahead and
// held while the previous picture stands in for it.
#include <cstring>

#include "read_arithmetic.h"
#include "wmf_results.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// Bytes the data of a SAFEARRAY holds; 0 for null or an array without data.
uint64_t ArrayByteCount(const SAFEARRAY* array) {
  if (!array || !array->pvData || array->cDims == 0) return 0;
  uint64_t bytes = array->cbElements;
  for (USHORT d = 0; d < array->cDims; ++d) {
    bytes *= array->rgsabound[d].cElements;
    if (bytes > (uint64_t{1} << 40)) return bytes;  // beyond any picture; avoids wrapping
  }
  return bytes;
}

// Bytes of one array picture: bytes per pixel of the converter's target × width × height,
// negative sizes counting as 0 (as the frame arrays are made).
uint64_t ArrayPictureBytes(const CFrameConverter& converter) {
  const FrameFormat& target = converter.targetFormat;
  const uint64_t width = target.width > 0 ? static_cast<uint64_t>(target.width) : 0;
  const uint64_t height = target.height > 0 ? static_cast<uint64_t>(target.height) : 0;
  return static_cast<uint64_t>(BytesPerPixel(target)) * width * height;
}

// True when `array` can take one array picture: a byte array whose data holds at least its
// bytes.
bool CanHoldPicture(const SAFEARRAY* array, uint64_t pictureBytes) {
  if (!array || array->cDims == 0 || array->cbElements != 1) return false;
  return pictureBytes == 0 || ArrayByteCount(array) >= pictureBytes;
}

// Copies one array picture between two picture arrays; nothing when either cannot hold it (a
// frame array that could not be made).
void CopyPicture(const SAFEARRAY* from, SAFEARRAY* to, uint64_t pictureBytes) {
  if (pictureBytes == 0 || from == to) return;
  if (ArrayByteCount(from) < pictureBytes || ArrayByteCount(to) < pictureBytes) return;
  std::memcpy(to->pvData, from->pvData, pictureBytes);
}

// Converts the picture of a sample into `target`; false when the sample is shorter than a file
// picture (the converter would read past it) or the target cannot take an array picture.
bool ConvertSample(CFrameConverter& converter, INSSBuffer* sample, SAFEARRAY* target, HRESULT& lastResult) {
  BYTE* bytes = nullptr;
  DWORD length = 0;
  lastResult = sample->GetBufferAndLength(&bytes, &length);
  if (FAILED(lastResult)) return false;
  const int64_t sourceBytes = PictureBufferSize(converter.sourceFormat);
  const uint64_t pictureBytes = ArrayPictureBytes(converter);
  if (static_cast<uint64_t>(sourceBytes) > length || ArrayByteCount(target) < pictureBytes) return false;
  if (sourceBytes > 0 && pictureBytes > 0) converter.ConvertFrame(bytes, static_cast<uint8_t*>(target->pvData));
  return true;
}

}  // namespace

bool CWMVFile::ReadNextFrame(SAFEARRAY* clientArray) {
  const uint64_t pictureBytes = ArrayPictureBytes(*frameConverter);

  // One source picture's worth of the held picture, at most once per ReadVideoFast call.
  auto deliverHeld = [&]() {
    if (repeatDelivered) return true;
    CopyPicture(lastFrame, clientArray, pictureBytes);
    ++sourceFrameIndex;
    videoTimeMs = TruncToInt32(sourceFrameIndex / sourceFrameRate * 1000.0);
    repeatDelivered = true;
    return true;
  };

  if (videoTimeMs < heldEndMs) return deliverHeld();

  HeldSample due;
  if (!fetchNeeded) {
    // The picture converted ahead is due now.
    CopyPicture(decodedFrame, lastFrame, pictureBytes);
    CopyPicture(decodedFrame, clientArray, pictureBytes);
    fetchNeeded = true;
    due = heldSample;
  } else {
    ComPtr<INSSBuffer> sample;
    QWORD time = 0, duration = 0;
    for (;;) {
      DWORD flags = 0, output = 0;
      WORD stream = 0;
      lastResult = videoReader->GetNextSample(videoStreamNumber, sample.ReleaseAndGetAddressOf(), &time, &duration,
                                              &flags, &output, &stream);
      if (!fileSeekable && lastResult == E_INVALIDARG)
        lastResult = videoReader->GetNextSample(videoStreamNumber, sample.ReleaseAndGetAddressOf(), &time, &duration,
                                                &flags, &output, &stream);
      if (FAILED(lastResult) || !sample) return false;
      if (!fileSeekable && stream != videoStreamNumber) continue;
      // A sample that has ended by the current time is passed over.
      if (RuntimeTimeToMs(time + duration) <= videoTimeMs) continue;
      break;
    }
    const int32_t startMs = RuntimeTimeToMs(time);
    if (videoTimeMs < startMs) {
      // Not due yet: convert it ahead, hold it, and let the previous picture stand.
      if (!ConvertSample(*frameConverter, sample.Get(), decodedFrame, lastResult)) return false;
      heldEndMs = startMs;
      heldSample = {static_cast<int64_t>(time), static_cast<int64_t>(duration)};
      fetchNeeded = false;
      return deliverHeld();
    }
    if (!ConvertSample(*frameConverter, sample.Get(), clientArray, lastResult)) return false;
    due = {static_cast<int64_t>(time), static_cast<int64_t>(duration)};
  }

  repeatDelivered = false;
  heldEndMs = RuntimeTimeToMs(static_cast<uint64_t>(due.time) + static_cast<uint64_t>(due.duration));
  CopyPicture(clientArray, lastFrame, pictureBytes);
  ++sourceFrameIndex;
  videoTimeMs = TruncToInt32(sourceFrameIndex / sourceFrameRate * 1000.0);
  return true;
}

HRESULT CWMVFile::ReadVideoFast(BYTE* pVideo, VARIANT_BOOL* Result) {
  return Locked([&]() -> HRESULT {
    if (!Result) return ReportError(8);
    *Result = VARIANT_FALSE;
    if (state != kFileReading || !fileHasVideo || sourceFrameIndex >= videoFrameCount) return S_OK;
    if (!videoReader || !frameConverter) return ReportError(40);
    // The caller passes its picture array's descriptor in place of the byte pointer; it must
    // be a byte array of at least one array picture, or nothing is written.
    SAFEARRAY* clientArray = reinterpret_cast<SAFEARRAY*>(pVideo);
    const uint64_t pictureBytes = ArrayPictureBytes(*frameConverter);
    if (!CanHoldPicture(clientArray, pictureBytes)) return ReportError(8);

    auto read = [&]() { return isMpeg2Video ? ReadNextMpeg2Frame(clientArray) : ReadNextFrame(clientArray); };
    const double F = sourceFrameRate;
    const double A = arrayFrameRate;
    int32_t& s = sourceFrameIndex;
    int32_t& o = arrayFrameIndex;
    bool delivered = false;

    if (F == A || o == 0) {
      repeatDelivered = false;
      delivered = read();
      if (F < A) CopyPicture(clientArray, repeatCache, pictureBytes);
    } else if (F < A) {
      // The array rate is higher: repeat the cached picture until the next source picture is due.
      if (PictureEndMs(o, A) < PictureEndMs(s, F)) {
        CopyPicture(repeatCache, clientArray, pictureBytes);
        delivered = true;
      } else {
        repeatDelivered = false;
        delivered = read();
        CopyPicture(clientArray, repeatCache, pictureBytes);
      }
    } else if (F > A) {
      // The array rate is lower: read on, each pass counting one more source picture dropped.
      repeatDelivered = false;
      for (;;) {
        const int32_t sourceEnd = PictureEndMs(s, F);
        const int32_t arrayEnd = PictureEndMs(o, A);
        delivered = read();
        if (!delivered) return S_OK;
        if (sourceEnd >= arrayEnd) break;
        ++s;
        if (s >= videoFrameCount) break;
      }
    } else {
      // A rate that is not a number: nothing to compare, nothing read.
      return S_OK;
    }

    ++o;
    videoTimeMs = TruncToInt32(o * 1000.0 / A);
    if (delivered) *Result = VARIANT_TRUE;
    return S_OK;
  });
}

HRESULT CWMVFile::ReadVideo(SAFEARRAY** pVideo) {
  return Locked([&]() -> HRESULT {
    if (!pVideo) return ReportError(8);
    *pVideo = nullptr;
    if (state != kFileReading || !fileHasVideo || sourceFrameIndex >= videoFrameCount || !frameConverter) {
      *pVideo = CreateVectorArray(0, VT_UI1);
      return *pVideo ? S_OK : ReportError(2);
    }
    const FrameFormat& target = frameConverter->targetFormat;
    const SAFEARRAYBOUND bounds[3] = {
        {static_cast<ULONG>(BytesPerPixel(target)), 0},
        {static_cast<ULONG>(target.width > 0 ? target.width : 0), 0},
        {static_cast<ULONG>(target.height > 0 ? target.height : 0), 0},
    };
    SAFEARRAY* picture = SafeArrayCreate(VT_UI1, 3, bounds);
    if (!picture) return ReportError(2);

    VARIANT_BOOL delivered = VARIANT_FALSE;
    const HRESULT hr = Self()->ReadVideoFast(reinterpret_cast<BYTE*>(picture), &delivered);
    if (FAILED(hr) || !delivered) {
      SafeArrayDestroy(picture);
      if (FAILED(hr)) return hr;
      *pVideo = CreateVectorArray(0, VT_UI1);
      return *pVideo ? S_OK : ReportError(2);
    }
    *pVideo = picture;
    return S_OK;
  });
}

HRESULT CWMVFile::SkipVideo(LONG nFrames) {
  return Locked([&]() -> HRESULT {
    if (nFrames < 0) return ReportError(7);
    // At least the file's last picture is left to read.
    int64_t count = nFrames;
    if (int64_t{sourceFrameIndex} + count >= videoFrameCount)
      count = int64_t{videoFrameCount} - sourceFrameIndex - 1;
    if (count == 0) return S_OK;

    SAFEARRAY* picture = nullptr;
    Self()->ReadVideo(&picture);
    // The first read delivered nothing (an empty array): nothing is left to skip.
    const bool gotPicture = picture && picture->cDims == 3;
    for (int64_t i = 1; gotPicture && i < count; ++i) {
      VARIANT_BOOL delivered = VARIANT_FALSE;
      Self()->ReadVideoFast(reinterpret_cast<BYTE*>(picture), &delivered);
    }
    if (picture) SafeArrayDestroy(picture);
    return S_OK;
  });
}

}  // namespace qovwmv
