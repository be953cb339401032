// CreateFile: names the output file, declares the writer's inputs (PCM in the audio input
// format, bottom-up 24-bit BGR pictures of the profile's size at the array frame rate), sets up
// the frame converter for array pictures to writer pictures and begins writing.
#include "write_arithmetic.h"
#include "writer_input_types.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// The writer's pictures: bottom-up 24-bit BGR.
constexpr int32_t kWriterPictureSpace = static_cast<int32_t>(0x80000200);

// Hands `type` to the writer for input `input` through that input's properties.
HRESULT SetInputType(IWMWriter& writer, DWORD input, IWMInputMediaProps& props, WM_MEDIA_TYPE* type,
                     HRESULT& lastResult) {
  lastResult = props.SetMediaType(type);
  if (SUCCEEDED(lastResult)) lastResult = writer.SetInputProps(input, &props);
  return lastResult;
}

}  // namespace

HRESULT CWMVFile::CreateFile(BSTR fileName) {
  return Locked([&]() -> HRESULT {
    if (state != kFileClosed) return ReportError(ErrorCode::kInvalidOperation);
    if (!writer || !frameConverter) return ReportError(ErrorCode::kUnexpected);
    file.sourceFrameRate = arrays.frameRate;
    writing.videoInputDeclared = false;

    lastResult = writer->SetOutputFilename(fileName);
    DWORD inputCount = 0;
    if (SUCCEEDED(lastResult)) lastResult = writer->GetInputCount(&inputCount);
    if (FAILED(lastResult)) return ReportError(ErrorCode::kFileAccess);

    for (DWORD input = 0; input < inputCount; ++input) {
      ComPtr<IWMInputMediaProps> props;
      lastResult = writer->GetInputProps(input, props.ReleaseAndGetAddressOf());
      GUID majorType{};
      if (SUCCEEDED(lastResult) && props) lastResult = props->GetType(&majorType);
      if (FAILED(lastResult) || !props) return ReportError(ErrorCode::kFileAccess);

      if (majorType == WMMEDIATYPE_Audio) {
        writing.audioInputIndex = static_cast<int32_t>(input);
        // Audio positions count whole sample frames: without a channel there are none.
        if (file.sourceWaveFormat.nChannels == 0) return ReportError(ErrorCode::kAudioUnsupported);
        InputMediaType<WAVEFORMATEX> type;
        FillAudioInputType(file.sourceWaveFormat, &type);
        if (FAILED(SetInputType(*writer.Get(), input, *props.Get(), type.Type(), lastResult)))
          return ReportError(ErrorCode::kFileAccess);
      } else if (majorType == WMMEDIATYPE_Video) {
        writing.videoInputIndex = static_cast<int32_t>(input);
        // The frame rate times every picture and the input's frame duration.
        if (!IsUsableFrameRate(file.sourceFrameRate)) return ReportError(ErrorCode::kInvalidArgument);
        InputMediaType<VIDEOINFOHEADER> type;
        FillVideoInputType(file.sourceVideoHeader.biWidth, file.sourceVideoHeader.biHeight, file.sourceFrameRate, &type);
        if (FAILED(SetInputType(*writer.Get(), input, *props.Get(), type.Type(), lastResult)))
          return ReportError(ErrorCode::kFileAccess);
        SetUpWritingConverter();
        writing.videoInputDeclared = true;
      }
    }

    writing.queue.clear();
    writing.clientFrameCount = 0;
    lastResult = writer->BeginWriting();
    if (FAILED(lastResult)) return ReportError(ErrorCode::kFileAccess);
    state = kFileWriting;
    return S_OK;
  });
}

void CWMVFile::SetUpWritingConverter() {
  frameconv::CFrameConverter& converter = *frameConverter;
  frameconv::FrameFormat& source = converter.sourceFormat;
  source.colorSpace = picture.arrayColorSpace;
  source.aspectX = picture.file.arrayAspectRatioX;
  source.aspectY = picture.file.arrayAspectRatioY;
  source.width = arrays.width;
  source.height = arrays.height;
  converter.deinterlace = picture.file.deinterlaceEnabled == VARIANT_TRUE;
  converter.deinterlaceMethod = picture.deinterlaceMethod;
  SetDefaultStrides(source);

  picture.colorSpace = kWriterPictureSpace;
  frameconv::FrameFormat& target = converter.targetFormat;
  target.colorSpace = kWriterPictureSpace;
  target.aspectX = picture.file.aspectRatioX;
  target.aspectY = picture.file.aspectRatioY;
  target.width = file.sourceVideoHeader.biWidth;
  target.height = file.sourceVideoHeader.biHeight;
  converter.borderGray = static_cast<uint8_t>(picture.borderGrayScale & 0xFF);
  // WriteVideo sets the writer's padded row length.
  SetDefaultStrides(target);

  converter.cropScale = picture.cropScale >= 0 && picture.cropScale <= 100 ? picture.cropScale : 0;
  converter.resizingMode = settings.resizingMode;
  converter.ApllySettings();
}

}  // namespace qovwmv
