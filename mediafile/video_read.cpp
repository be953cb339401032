#include "video_read.h"

#include <utility>

#include "picture_arrays.h"
#include "read_arithmetic.h"
#include "wmf_picture_bands.h"
#include "wmf_results.h"

namespace qovwmv {

namespace {

// Hands each band of a decoded picture's rows to the converter, into the target picture.
class ConverterBands final : public wmf::PictureBandReader {
 public:
  ConverterBands(frameconv::CFrameConverter& converter, uint8_t* target) : converter_(converter), target_(target) {}
  void Read(const uint8_t* rows, size_t stride, int32_t firstRow, int32_t rowCount) override {
    converter_.ConvertRows(rows, static_cast<int32_t>(stride), firstRow, rowCount, target_);
  }

 private:
  frameconv::CFrameConverter& converter_;
  uint8_t* target_;
};

// The bands of the sample's picture when the converter can take them for the whole picture
// the sample's bytes would give: the same rows, the same size, the same row length. Null
// otherwise.
ComPtr<IPictureBands> BandsFor(const frameconv::CFrameConverter& converter, INSSBuffer* sample) {
  ComPtr<IPictureBands> bands;
  if (!converter.ConvertsRowByRow() ||
      FAILED(sample->QueryInterface(IID_IPictureBands, reinterpret_cast<void**>(bands.ReleaseAndGetAddressOf()))))
    return nullptr;
  int32_t width = 0, height = 0;
  const frameconv::FrameFormat& source = converter.sourceFormat;
  if (FAILED(bands->GetPictureSize(&width, &height)) || width != source.width || height != source.height ||
      static_cast<uint32_t>(source.stride[0]) != wmf::Rgb24Stride(static_cast<uint32_t>(width)))
    return nullptr;
  return bands;
}

// Converts the picture of a sample into `target`; false when the sample is shorter than a file
// picture (the converter would read past it) or the target cannot take an array picture.
bool ConvertSample(frameconv::CFrameConverter& converter, INSSBuffer* sample, SAFEARRAY* target, HRESULT& lastResult) {
  // A decoded picture goes into the target as 32-bit pixels straight from its planes, or a band
  // at a time: its 24-bit rows never leave the cache, and its bytes are never made.
  const ComPtr<IPictureBands> bands = BandsFor(converter, sample);
  BYTE* bytes = nullptr;
  DWORD length = 0;
  lastResult = bands ? sample->GetLength(&length) : sample->GetBufferAndLength(&bytes, &length);
  if (FAILED(lastResult)) return false;
  const int64_t sourceBytes = PictureBufferSize(converter.sourceFormat);
  const uint64_t pictureBytes = ArrayPictureBytes(converter);
  if (static_cast<uint64_t>(sourceBytes) > length || ArrayByteCount(target) < pictureBytes) return false;
  if (sourceBytes <= 0 || pictureBytes == 0) return true;
  auto* targetBytes = static_cast<uint8_t*>(target->pvData);
  if (bands && converter.WidensBgrToBgraOnly()) {
    // Straight from the decoded picture into the target's 32-bit pixels, where it converts so.
    lastResult = bands->ReadAsBgra(targetBytes, converter.targetFormat.stride[0]);
    if (lastResult == S_OK) return true;
    if (FAILED(lastResult)) return false;
  }
  if (bands) {
    ConverterBands reader(converter, targetBytes);
    lastResult = bands->ReadBands(reader);
    return SUCCEEDED(lastResult);
  }
  converter.ConvertFrame(bytes, targetBytes);
  return true;
}

}  // namespace

bool VideoRead::CreateFrameArrays(const frameconv::CFrameConverter& converter) {
  frames_ = FrameArrays{NewPictureArray(converter), NewPictureArray(converter), NewPictureArray(converter), nullptr};
  if (frames_.lastFrame && frames_.decodedFrame && frames_.repeatCache) return true;
  frames_ = FrameArrays{};
  return false;
}

void VideoRead::KeepHeldPicture(frameconv::CFrameConverter& converter) {
  const ComPtr<INSSBuffer> sample = std::move(frames_.lastFrameSample);
  if (!sample) return;
  // The sample was converted once already, so this conversion succeeds as that one did; its
  // result is not the reader's and does not touch lastResult.
  HRESULT result = S_OK;
  ConvertSample(converter, sample.Get(), frames_.lastFrame.Get(), result);
}

void VideoRead::CountSourcePicture() {
  ++position_.sourceFrameIndex;
  position_.videoTimeMs = TruncToInt32(position_.sourceFrameIndex / file_.sourceFrameRate * 1000.0);
}

bool VideoRead::BeforeSeekTarget(uint64_t sampleTime) const {
  // The picture number of a sample time, to the nearest picture: sample times in whole
  // milliseconds lie up to a millisecond off the picture grid.
  const double picture = static_cast<double>(sampleTime) / RuntimeClock::kUnitsPerSecond * file_.sourceFrameRate;
  return picture + 0.5 < static_cast<double>(seekFrame_);
}

ComPtr<INSSBuffer> VideoRead::NextDueSample(IWMSyncReader& reader, HeldSample* taken) {
  const WORD videoStream = file_.videoStreamNumber;
  ComPtr<INSSBuffer> sample;
  // After a seek, the last picture passed over: a target past the stream's last picture (the
  // picture count comes from the file's duration) lands on that picture.
  ComPtr<INSSBuffer> passedOver;
  HeldSample passedOverTimes;
  for (;;) {
    QWORD time = 0, duration = 0;
    DWORD flags = 0, output = 0;
    WORD stream = 0;
    lastResult_ = reader.GetNextSample(videoStream, sample.ReleaseAndGetAddressOf(), &time, &duration, &flags,
                                       &output, &stream);
    if (!file_.fileSeekable && lastResult_ == E_INVALIDARG)
      lastResult_ = reader.GetNextSample(videoStream, sample.ReleaseAndGetAddressOf(), &time, &duration, &flags,
                                         &output, &stream);
    if (FAILED(lastResult_) || !sample) {
      if (passedOver) *taken = passedOverTimes;
      return passedOver;
    }
    if (!file_.fileSeekable && stream != videoStream) continue;
    if (seekFrame_ >= 0) {
      // After a seek: the pictures from the key frame up to the target are passed over.
      if (BeforeSeekTarget(time)) {
        passedOver = std::move(sample);
        passedOverTimes = {static_cast<int64_t>(time), static_cast<int64_t>(duration)};
        continue;
      }
    } else if (RuntimeClock::ToPositionMs(time + duration) <= position_.videoTimeMs) {
      // A sample that has ended by the current time is passed over.
      continue;
    }
    *taken = {static_cast<int64_t>(time), static_cast<int64_t>(duration)};
    return sample;
  }
}

bool VideoRead::ReadNextFrame(IWMSyncReader& reader, frameconv::CFrameConverter& converter, SAFEARRAY* clientArray) {
  const uint64_t pictureBytes = ArrayPictureBytes(converter);

  // One source picture's worth of the held picture, at most once per read.
  auto deliverHeld = [&]() {
    if (held_.repeatDelivered) return true;
    KeepHeldPicture(converter);
    CopyPicture(frames_.lastFrame.Get(), clientArray, pictureBytes);
    CountSourcePicture();
    held_.repeatDelivered = true;
    return true;
  };

  if (position_.videoTimeMs < held_.heldEndMs) return deliverHeld();

  HeldSample due;
  if (!held_.fetchNeeded) {
    // The picture converted ahead is due now: it goes to the client and becomes the held
    // picture by trading arrays with lastFrame, whose old picture is no longer needed.
    CopyPicture(frames_.decodedFrame.Get(), clientArray, pictureBytes);
    frames_.lastFrameSample = nullptr;
    std::swap(frames_.lastFrame, frames_.decodedFrame);
    held_.fetchNeeded = true;
    due = held_.heldSample;
  } else {
    ComPtr<INSSBuffer> sample = NextDueSample(reader, &due);
    if (!sample) return false;
    const int32_t startMs = RuntimeClock::ToPositionMs(static_cast<uint64_t>(due.time));
    // The first picture after a seek is the target, delivered now.
    const bool seekTarget = std::exchange(seekFrame_, -1) >= 0;
    if (!seekTarget && position_.videoTimeMs < startMs) {
      // Not due yet: convert it ahead, hold it, and let the previous picture stand.
      if (!ConvertSample(converter, sample.Get(), frames_.decodedFrame.Get(), lastResult_)) return false;
      held_.heldEndMs = startMs;
      held_.heldSample = due;
      held_.fetchNeeded = false;
      return deliverHeld();
    }
    if (!ConvertSample(converter, sample.Get(), clientArray, lastResult_)) return false;
    // The held picture is now this one; lastFrame is converted from the sample only if it is
    // delivered again. Where nothing was converted, the array's bytes are what stands.
    if (PictureBufferSize(converter.sourceFormat) > 0 && pictureBytes > 0) {
      frames_.lastFrameSample = std::move(sample);
    } else {
      frames_.lastFrameSample = nullptr;
      CopyPicture(clientArray, frames_.lastFrame.Get(), pictureBytes);
    }
  }

  held_.repeatDelivered = false;
  held_.heldEndMs = RuntimeClock::ToPositionMs(static_cast<uint64_t>(due.time) + static_cast<uint64_t>(due.duration));
  CountSourcePicture();
  return true;
}

bool VideoRead::ReadNextMpeg2Frame(IWMSyncReader& reader, frameconv::CFrameConverter& converter, SAFEARRAY* clientArray,
                                   const Mpeg2Source* mpeg2) {
  if (!mpeg2 || !mpeg2->read.ReadPicture(reader, mpeg2->decoder, converter, clientArray)) return false;
  seekFrame_ = -1;
  frames_.lastFrameSample = nullptr;
  CopyPicture(clientArray, frames_.lastFrame.Get(), ArrayPictureBytes(converter));
  CountSourcePicture();
  return true;
}

bool VideoRead::ReadPicture(IWMSyncReader& reader, frameconv::CFrameConverter& converter, SAFEARRAY* clientArray,
                            double arrayFrameRate, const Mpeg2Source* mpeg2) {
  const uint64_t pictureBytes = ArrayPictureBytes(converter);
  auto read = [&]() {
    return file_.isMpeg2Video ? ReadNextMpeg2Frame(reader, converter, clientArray, mpeg2)
                              : ReadNextFrame(reader, converter, clientArray);
  };
  const double fileFrameRate = file_.sourceFrameRate;
  int32_t& sourceFrameIndex = position_.sourceFrameIndex;
  int32_t& arrayFrameIndex = position_.arrayFrameIndex;
  SAFEARRAY* repeatCache = frames_.repeatCache.Get();
  bool delivered = false;

  // The first read after a seek starts afresh, as the first after opening does: what the
  // repeat cache holds is from before the seek.
  if (fileFrameRate == arrayFrameRate || arrayFrameIndex == 0 || seekFrame_ >= 0) {
    held_.repeatDelivered = false;
    delivered = read();
    if (fileFrameRate < arrayFrameRate) CopyPicture(clientArray, repeatCache, pictureBytes);
  } else if (fileFrameRate < arrayFrameRate) {
    // The array rate is higher: repeat the cached picture until the next source picture is due.
    if (PictureEndMs(arrayFrameIndex, arrayFrameRate) < PictureEndMs(sourceFrameIndex, fileFrameRate)) {
      CopyPicture(repeatCache, clientArray, pictureBytes);
      delivered = true;
    } else {
      held_.repeatDelivered = false;
      delivered = read();
      CopyPicture(clientArray, repeatCache, pictureBytes);
    }
  } else if (fileFrameRate > arrayFrameRate) {
    // The array rate is lower: read on, each pass counting one more source picture dropped.
    held_.repeatDelivered = false;
    for (;;) {
      const int32_t sourceEnd = PictureEndMs(sourceFrameIndex, fileFrameRate);
      const int32_t arrayEnd = PictureEndMs(arrayFrameIndex, arrayFrameRate);
      delivered = read();
      if (!delivered) return false;
      if (sourceEnd >= arrayEnd) break;
      ++sourceFrameIndex;
      if (sourceFrameIndex >= file_.videoFrameCount) break;
    }
  } else {
    // A rate that is not a number: nothing to compare, nothing read.
    return false;
  }

  ++arrayFrameIndex;
  position_.videoTimeMs = TruncToInt32(arrayFrameIndex * 1000.0 / arrayFrameRate);
  return delivered;
}

}  // namespace qovwmv
