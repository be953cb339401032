// SelectReaderOutput: the reader output of one major type that the object reads, with a copy
// of its media type.
#include <cstring>
#include <vector>

#include "wave_format.h"
#include "wmf_results.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// Byte offset of AvgTimePerFrame in both VIDEOINFOHEADER and the VIDEOINFOHEADER2 that starts an
// MPEG2VIDEOINFO.
constexpr size_t kAvgTimePerFrameOffset = offsetof(VIDEOINFOHEADER, AvgTimePerFrame);
static_assert(kAvgTimePerFrameOffset == offsetof(VIDEOINFOHEADER2, AvgTimePerFrame));

// The frame time of a video media type's format block, or null when the block is too short
// to hold one.
uint8_t* FrameTimeField(const MediaTypeCopy& type) {
  uint8_t* format = type.FormatBlock(kAvgTimePerFrameOffset + sizeof(REFERENCE_TIME));
  return format ? format + kAvgTimePerFrameOffset : nullptr;
}

}  // namespace

HRESULT CWMVFile::SelectReaderOutput(IWMSyncReader* reader, const GUID& majorType, uint16_t* streamNumber,
                                     MediaTypeCopy* mediaType) {
  const bool videoOutput = majorType == WMMEDIATYPE_Video;
  DWORD outputCount = 0;
  if (FAILED(lastResult = reader->GetOutputCount(&outputCount))) return lastResult;

  ComPtr<IWMOutputMediaProps> props;
  DWORD output = 0;
  for (; output < outputCount; ++output) {
    if (FAILED(lastResult = reader->GetOutputProps(output, props.ReleaseAndGetAddressOf()))) return lastResult;
    GUID type{};
    if (FAILED(lastResult = props->GetType(&type))) return lastResult;
    if (type == majorType) break;
    props.Reset();
  }
  if (output == outputCount) return S_OK;

  WORD stream = 0;
  if (FAILED(lastResult = reader->GetStreamNumberForOutput(output, &stream))) return lastResult;
  *streamNumber = stream;
  DWORD size = 0;
  if (FAILED(lastResult = props->GetMediaType(nullptr, &size))) return lastResult;
  // The copy must hold at least the structure, or nothing that follows may read it.
  if (size < sizeof(WM_MEDIA_TYPE)) return lastResult = NS_E_INVALID_DATA;
  if (!mediaType->Allocate(size)) return E_OUTOFMEMORY;
  WM_MEDIA_TYPE* copy = mediaType->Get();
  if (FAILED(lastResult = props->GetMediaType(copy, &size))) return lastResult;

  WMT_STREAM_SELECTION on = WMT_ON;
  if (FAILED(lastResult = reader->SetStreamsSelected(1, &stream, &on))) return lastResult;
  // Each reader delivers one stream: the file's other streams are switched off in it, so that
  // the reader does not keep their samples, which nobody asks it for, while it reads.
  std::vector<WORD> others;
  std::vector<WMT_STREAM_SELECTION> off;
  for (DWORD other = 0; other < outputCount; ++other) {
    WORD otherStream = 0;
    if (other == output || FAILED(reader->GetStreamNumberForOutput(other, &otherStream))) continue;
    others.push_back(otherStream);
    off.push_back(WMT_OFF);
  }
  if (!others.empty() &&
      FAILED(lastResult = reader->SetStreamsSelected(static_cast<WORD>(others.size()), others.data(), off.data())))
    return lastResult;

  if (videoOutput) {
    file.isMpeg2Video = copy->formattype == FORMAT_MPEG2Video;
    uint8_t* frameTimeField = FrameTimeField(*mediaType);
    REFERENCE_TIME frameTime = 0;
    if (frameTimeField) std::memcpy(&frameTime, frameTimeField, sizeof frameTime);
    if (frameTimeField && frameTime == 0) {
      // No frame duration in the format: take the first sample's.
      if (FAILED(lastResult = reader->SetReadStreamSamples(stream, TRUE))) return lastResult;
      ComPtr<INSSBuffer> sample;
      QWORD time = 0, duration = 0;
      DWORD flags = 0, sampleOutput = 0;
      WORD sampleStream = 0;
      lastResult = reader->GetNextSample(stream, sample.ReleaseAndGetAddressOf(), &time, &duration, &flags,
                                         &sampleOutput, &sampleStream);
      if (FAILED(lastResult)) return lastResult;
      frameTime = static_cast<REFERENCE_TIME>(duration);
      std::memcpy(frameTimeField, &frameTime, sizeof frameTime);
      sample.Reset();
      if (FAILED(lastResult = props->SetMediaType(copy))) return lastResult;
      lastResult = reader->SetOutputProps(output, props.Get());
    }
  }
  props.Reset();
  if (FAILED(lastResult = reader->SetRange(0, 0))) return lastResult;

  if (!videoOutput) {
    file.audioSamplesStored =
        file.isMpeg1Audio || IsExtensiblePcm(mediaType->FormatBlock(0), mediaType->Get()->cbFormat);
  }
  const bool compressed = videoOutput ? file.isMpeg2Video : file.audioSamplesStored;
  if (FAILED(lastResult = reader->SetReadStreamSamples(stream, compressed ? TRUE : FALSE))) return lastResult;
  return S_OK;
}

}  // namespace qovwmv
