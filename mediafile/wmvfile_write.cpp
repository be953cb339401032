// WriteAudio, WriteVideo and WriteVideoFast: the client's PCM blocks and pictures into the file
// being written. Each audio array is one timed sample; each picture is converted to the
// writer's format, adapted to the file frame rate through the write queue and written out in
// the same call.
#include <cstring>
#include <limits>

#include "picture_arrays.h"
#include "read_arithmetic.h"
#include "write_arithmetic.h"
#include "write_queue.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// True when `array` has `dimensions` dimensions of elements of `elementBytes` bytes and, when it
// says its element type, that type is one of the two given.
bool IsArrayOf(SAFEARRAY* array, USHORT dimensions, ULONG elementBytes, VARTYPE signedType, VARTYPE unsignedType) {
  if (!array || array->cDims != dimensions || array->cbElements != elementBytes) return false;
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &type))) return true;
  return type == signedType || type == unsignedType;
}

// One dimension of 16-bit values.
bool IsSampleArray(SAFEARRAY* array) { return IsArrayOf(array, 1, 2, VT_I2, VT_UI2); }
// Three dimensions of bytes.
bool IsPictureArray(SAFEARRAY* array) { return IsArrayOf(array, 3, 1, VT_I1, VT_UI1); }

// The count of dimension `dimension` (1-based) as the upper bound plus one: the arrays are taken
// to start at index 0. False when the bound cannot be read.
bool CountFromUpperBound(SAFEARRAY* array, UINT dimension, int64_t* count, HRESULT* result) {
  LONG upper = 0;
  *result = SafeArrayGetUBound(array, dimension, &upper);
  if (FAILED(*result)) return false;
  *count = int64_t{upper} + 1;
  return true;
}

}  // namespace

HRESULT CWMVFile::WriteAudio(SAFEARRAY** pAudio) {
  return Locked([&]() -> HRESULT {
    if (state != kFileWriting) return ReportError(ErrorCode::kInvalidOperation);
    if (!currentProfile.hasAudio) return S_OK;
    SAFEARRAY* array = pAudio ? *pAudio : nullptr;
    if (!IsSampleArray(array)) return ReportError(ErrorCode::kInvalidArgument);
    int64_t values = 0;
    if (!CountFromUpperBound(array, 1, &values, &lastResult)) return ReportError(ErrorCode::kMemory);
    // The values read must be the array's own.
    if (values < 0 || static_cast<uint64_t>(values) * 2 > ArrayByteCount(array) || (values && !array->pvData))
      return ReportError(ErrorCode::kInvalidArgument);
    const uint64_t bytes = static_cast<uint64_t>(values) * 2;
    if (bytes > std::numeric_limits<DWORD>::max()) return ReportError(ErrorCode::kMemory);

    ComPtr<INSSBuffer> sample;
    lastResult = writer->AllocateSample(static_cast<DWORD>(bytes), sample.ReleaseAndGetAddressOf());
    BYTE* data = nullptr;
    DWORD length = 0;
    if (SUCCEEDED(lastResult) && sample) lastResult = sample->GetBufferAndLength(&data, &length);
    if (FAILED(lastResult) || !sample || length < bytes || (bytes && !data)) return ReportError(ErrorCode::kMemory);
    if (bytes) std::memcpy(data, array->pvData, bytes);

    AudioPosition& position = audioRead.position();
    // Each block is stamped with the audio time reached before it (never negative when the
    // writer took the blocks before it).
    const int64_t timeMs = position.audioTimeMs > 0 ? position.audioTimeMs : 0;
    lastResult = writer->WriteSample(static_cast<DWORD>(writing.audioInputIndex), static_cast<QWORD>(timeMs) * RuntimeClock::kUnitsPerMs,
                                     0, sample.Get());
    sample.Reset();
    if (FAILED(lastResult)) return ReportError(ErrorCode::kFileAccess);

    // Whole sample frames only; CreateFile made sure there is a channel.
    const int64_t frames = values / file.sourceWaveFormat.nChannels;
    position.audioSamplePos = static_cast<int32_t>(int64_t{position.audioSamplePos} + frames);
    position.audioTimeMs = MulDiv(position.audioSamplePos, 1000, static_cast<INT>(file.sourceWaveFormat.nSamplesPerSec));
    file.audioDurationMs = position.audioTimeMs;
    return S_OK;
  });
}

HRESULT CWMVFile::WriteVideo(SAFEARRAY** pVideo) {
  return Locked([&]() -> HRESULT {
    if (state != kFileWriting) return ReportError(ErrorCode::kInvalidOperation);
    // A writer without a video input has no stream for pictures either.
    if (!currentProfile.hasVideo || !writing.videoInputDeclared) return S_OK;
    SAFEARRAY* array = pVideo ? *pVideo : nullptr;
    if (!IsPictureArray(array)) return ReportError(ErrorCode::kInvalidArgument);
    int64_t width = 0, height = 0;
    if (!CountFromUpperBound(array, 2, &width, &lastResult) || !CountFromUpperBound(array, 3, &height, &lastResult))
      return ReportError(ErrorCode::kInvalidArgument);
    if (width <= 0 || height <= 0 || !PictureSizeFits(width, height)) return ReportError(ErrorCode::kInvalidArgument);

    // The array must hold the W × H picture the converter reads in the array colour space.
    frameconv::CFrameConverter& converter = *frameConverter;
    frameconv::FrameFormat needed = converter.sourceFormat;
    needed.width = static_cast<int32_t>(width);
    needed.height = static_cast<int32_t>(height);
    SetDefaultStrides(needed);
    const int64_t neededBytes = PictureBufferSize(needed);
    if (ArrayByteCount(array) < static_cast<uint64_t>(neededBytes) || !array->pvData)
      return ReportError(ErrorCode::kInvalidArgument);

    if (needed.width != converter.sourceFormat.width || needed.height != converter.sourceFormat.height) {
      converter.sourceFormat.width = needed.width;
      converter.sourceFormat.height = needed.height;
      SetDefaultStrides(converter.sourceFormat);
      converter.ApllySettings();
    }
    const int64_t rowBytes = WriterRowBytes(file.sourceVideoHeader.biWidth);
    const int64_t rows = file.sourceVideoHeader.biHeight;
    const uint32_t frameSize = static_cast<uint32_t>(rows * rowBytes);
    if (converter.targetFormat.stride[0] != rowBytes) {
      converter.targetFormat.stride[0] = static_cast<int32_t>(rowBytes);
      converter.ApllySettings();
    }

    // 16 spare bytes a row; zeroed, so that a layout the converter does not convert writes black.
    qovcom::HeapBlock<uint8_t> converted = qovcom::HeapBlock<uint8_t>::Allocate(static_cast<size_t>((rowBytes + 16) * rows), true);
    if (!converted) return ReportError(ErrorCode::kMemory);
    converter.ConvertFrame(static_cast<uint8_t*>(array->pvData), converted.data());

    if (const HRESULT hr = QueueByFrameRate(std::move(converted), frameSize); FAILED(hr)) return hr;
    if (const HRESULT hr = WriteOutVideoQueue(); FAILED(hr)) return hr;

    const int32_t fileFrames = videoRead.position().sourceFrameIndex;
    file.videoFrameCount = fileFrames;
    videoRead.position().videoTimeMs = TruncToInt32(fileFrames / file.sourceFrameRate * 1000.0);
    file.videoDurationMs = videoRead.position().videoTimeMs;
    return S_OK;
  });
}

HRESULT CWMVFile::WriteVideoFast(BYTE* pVideo) {
  return Locked([&]() -> HRESULT {
    // The argument is the array descriptor itself.
    SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(pVideo);
    return Self()->WriteVideo(&array);
  });
}

HRESULT CWMVFile::QueueByFrameRate(qovcom::HeapBlock<uint8_t> picture, uint32_t frameSize) {
  const double fileRate = file.sourceFrameRate;
  const double arrayRate = arrays.frameRate;
  int32_t& fileFrames = videoRead.position().sourceFrameIndex;
  int32_t& clientPictures = writing.clientFrameCount;
  // Queues `block` at `ms` as the next file frame; nothing when the time or the count would
  // leave 32 bits.
  const auto queue = [&](qovcom::HeapBlock<uint8_t> block, double ms) {
    int32_t timeMs = 0;
    if (fileFrames == std::numeric_limits<int32_t>::max() || !ToFrameTimeMs(ms, &timeMs)) return false;
    QueueFrame(writing.queue, std::move(block), timeMs, frameSize);
    ++fileFrames;
    return true;
  };

  switch (FrameRateCaseOf(fileRate, arrayRate, clientPictures)) {
    case FrameRateCase::kOnce:
      queue(std::move(picture), FrameStartMs(fileFrames, fileRate));
      break;
    case FrameRateCase::kRepeat:
      while (RepeatDue(fileFrames, clientPictures, fileRate, arrayRate)) {
        qovcom::HeapBlock<uint8_t> copy = CopyFrame(picture, frameSize);
        if (!copy) return ReportError(ErrorCode::kMemory);
        if (!queue(std::move(copy), FrameStartMs(fileFrames, fileRate))) break;
        // Copies go out as they are made: a long repeat holds one picture at a time.
        if (const HRESULT hr = WriteOutVideoQueue(); FAILED(hr)) return hr;
      }
      queue(std::move(picture), FrameStartMs(fileFrames, fileRate));
      break;
    case FrameRateCase::kDrop:
      if (DropKeeps(fileFrames, clientPictures, fileRate, arrayRate))
        queue(std::move(picture), DropFrameStartMs(fileFrames, fileRate));
      break;
  }
  if (clientPictures < std::numeric_limits<int32_t>::max()) ++clientPictures;
  return S_OK;
}

HRESULT CWMVFile::WriteOutVideoQueue() {
  try {
    WriteOutQueue(*writer.Get(), static_cast<DWORD>(writing.videoInputIndex), writing.queue, lastResult);
  } catch (...) {
    return ReportError(ErrorCode::kFileAccess);
  }
  return S_OK;
}

}  // namespace qovwmv
