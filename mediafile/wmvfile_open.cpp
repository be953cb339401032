// OpenFile: both readers open the file, the video reader's header gives the codec names, the
// file attributes and the stream list, one audio and one video output are chosen, the
// AudioConverter learns the audio format, the frame converter is set up for file pictures to
// array pictures, and the three frame arrays are made.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "qovcom/combase.h"
#include "wmf_results.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// The bottom-up 24-bit BGR pictures of the reader's uncompressed video output.
constexpr int32_t kReaderPictureSpace = static_cast<int32_t>(0x80000200);
// Top-down I420, the pictures of the MPEG-2 decoder.
constexpr int32_t kDecoderPictureSpace = ColorSpace::I420;

// The format block of a media-type copy when it holds at least `size` bytes, else null.
const BYTE* FormatBlock(const WM_MEDIA_TYPE* type, size_t size) {
  if (!type || !type->pbFormat || type->cbFormat < size) return nullptr;
  return type->pbFormat;
}

// The value of an attribute of the given type when its bytes hold one.
template <class T>
bool AttributeValue(const std::vector<BYTE>& value, T* out) {
  if (value.size() < sizeof(T)) return false;
  std::memcpy(out, value.data(), sizeof(T));
  return true;
}

VARIANT_BOOL AsVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Sets a named parameter of the MPEG-2 decoder; its result is not examined.
void SetDecoderParam(IMpeg2VideoDecoder* decoder, const OLECHAR* name, const VARIANT& value) {
  BSTR key = SysAllocString(name);
  if (!key) throw std::bad_alloc();
  decoder->SetParam(key, value);
  SysFreeString(key);
}

VARIANT IntegerVariant(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT TrueVariant() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = VARIANT_TRUE;
  return v;
}

}  // namespace

HRESULT CWMVFile::OpenFile(BSTR fileName) {
  return Locked([&]() -> HRESULT {
    if (state != kFileClosed) return ReportError(7);
    // A reader that could not be replaced earlier is missing: nothing can be opened.
    if (!ReadersPresent()) return ReportError(40);
    ForgetFileDescription();

    HRESULT hr = OpenReaders(fileName);
    if (hr != S_OK) return hr;
    uint64_t duration = 0;
    if ((hr = ReadHeaderInfo(&duration)) != S_OK) return hr;
    if ((hr = ReadStreamList()) != S_OK) return hr;
    if (fileHasAudio && (hr = OpenAudioStream(duration)) != S_OK) return hr;
    extraParams.aspectRatioExist = VARIANT_FALSE;
    if (fileHasVideo && (hr = OpenVideoStream(duration)) != S_OK) return hr;

    arrayFrameRate = sourceFrameRate;
    arrayWidth = sourceVideoHeader.biWidth;
    arrayHeight = sourceVideoHeader.biHeight;
    arrayFrameIndex = 0;
    if (!extraParams.aspectRatioExist) {
      extraParams.aspectRatioX = sourceVideoHeader.biWidth;
      extraParams.aspectRatioY = sourceVideoHeader.biHeight;
    }
    SetUpReadingConverter();

    arrayAudioFrequency = static_cast<int32_t>(sourceWaveFormat.nSamplesPerSec);
    arrayChannelCode = sourceWaveFormat.nChannels;
    FreeAudioLeftover();
    if (!CreateFrameArrays()) return ReportError(2);

    heldEndMs = 0;
    fetchNeeded = true;
    state = kFileReading;
    // Positions an MPEG-2 stream on its first picture that decoding can start from.
    if (isMpeg2Video) Self()->SeekToFrame(0);
    return S_OK;
  });
}

void CWMVFile::ForgetFileDescription() {
  FreeMediaType(audioMediaType);
  FreeMediaType(videoMediaType);
  sourceVideoHeader = BITMAPINFOHEADER{};
  std::memset(mpeg2FormatHeader, 0, sizeof(mpeg2FormatHeader));
  sourceWaveFormat = WAVEFORMATEX{};
  fileHasAudio = fileHasVideo = fileSeekable = VARIANT_FALSE;
  isMpeg2Video = isMpeg1Audio = false;
  audioBitrate = videoBitrate = 0;
  audioDurationMs = videoDurationMs = 0;
  audioSampleCount = videoFrameCount = 0;
  sourceFrameRate = 0.0;
}

HRESULT CWMVFile::OpenReaders(BSTR fileName) {
  for (ComPtr<IWMSyncReader>* reader : {&audioReader, &videoReader}) {
    lastResult = (*reader)->Open(fileName);
    if (SUCCEEDED(lastResult)) continue;
    // A reader that failed to open a file is not trusted with the next one.
    if (FAILED(ReplaceReader(*reader))) return ReportError(40);
    return ReportError(4);
  }
  return S_OK;
}

HRESULT CWMVFile::ReadHeaderInfo(uint64_t* duration) {
  ComPtr<IWMHeaderInfo3> header;
  lastResult = videoReader->QueryInterface(IID_IWMHeaderInfo3, reinterpret_cast<void**>(header.ReleaseAndGetAddressOf()));
  if (FAILED(lastResult) || !header) return ReportError(4);

  // Codec names: the last video and the last audio entry win.
  DWORD codecCount = 0;
  lastResult = header->GetCodecInfoCount(&codecCount);
  if (FAILED(lastResult)) codecCount = 0;
  for (DWORD index = 0; index < codecCount; ++index) {
    WORD nameLength = 0, descriptionLength = 0, infoLength = 0;
    WMT_CODEC_INFO_TYPE type = WMT_CODECINFO_UNKNOWN;
    lastResult = header->GetCodecInfo(index, &nameLength, nullptr, &descriptionLength, nullptr, &type, &infoLength, nullptr);
    if (FAILED(lastResult)) continue;
    std::unique_ptr<WCHAR[]> name(new (std::nothrow) WCHAR[nameLength + 1u]());
    if (!name) return ReportError(2);
    WORD noDescription = 0, noInfo = 0;
    lastResult = header->GetCodecInfo(index, &nameLength, name.get(), &noDescription, nullptr, &type, &noInfo, nullptr);
    if (FAILED(lastResult)) continue;
    name[nameLength] = 0;
    BSTR* target = type == WMT_CODECINFO_VIDEO ? &videoCodecName : type == WMT_CODECINFO_AUDIO ? &audioCodecName : nullptr;
    if (!target) continue;
    BSTR copy = SysAllocString(name.get());
    if (!copy) return ReportError(2);
    SysFreeString(*target);
    *target = copy;
  }

  // File attributes (stream 0).
  WORD attributeCount = 0;
  if (FAILED(lastResult = header->GetAttributeCount(0, &attributeCount))) return ReportError(4);
  for (WORD index = 0; index < attributeCount; ++index) {
    WORD stream = 0, nameLength = 0, valueLength = 0;
    WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
    lastResult = header->GetAttributeByIndex(index, &stream, nullptr, &nameLength, &type, nullptr, &valueLength);
    if (FAILED(lastResult)) return ReportError(4);
    std::vector<WCHAR> name;
    std::vector<BYTE> value;
    try {
      name.resize(nameLength);
      value.resize(valueLength);
    } catch (const std::bad_alloc&) {
      break;  // the scan ends; the opening goes on without the remaining attributes
    }
    stream = 0;
    lastResult = header->GetAttributeByIndex(index, &stream, name.data(), &nameLength, &type, value.data(), &valueLength);
    if (FAILED(lastResult)) return ReportError(4);
    value.resize(std::min<size_t>(value.size(), valueLength));

    // The name as written, up to its terminating NUL.
    std::u16string_view key(name.data(), name.size());
    if (const size_t end = key.find(u'\0'); end != std::u16string_view::npos) key = key.substr(0, end);
    uint64_t qword = 0;
    uint32_t dword = 0;
    if (key == u"Duration" && type == WMT_TYPE_QWORD && AttributeValue(value, &qword)) {
      *duration = qword;
    } else if (key == u"HasAudio" && type == WMT_TYPE_BOOL && AttributeValue(value, &dword)) {
      fileHasAudio = AsVariantBool(dword != 0);
    } else if (key == u"HasVideo" && type == WMT_TYPE_BOOL && AttributeValue(value, &dword)) {
      fileHasVideo = AsVariantBool(dword != 0);
    } else if (key == u"Seekable" && type == WMT_TYPE_BOOL && AttributeValue(value, &dword)) {
      fileSeekable = AsVariantBool(dword != 0);
    } else if (key == u"WM/VideoFrameRate" && type == WMT_TYPE_DWORD && AttributeValue(value, &dword)) {
      sourceFrameRate = static_cast<double>(dword);
    }
  }
  return S_OK;
}

HRESULT CWMVFile::ReadStreamList() {
  ComPtr<IWMProfile> profile;
  lastResult = videoReader->QueryInterface(IID_IWMProfile, reinterpret_cast<void**>(profile.ReleaseAndGetAddressOf()));
  if (FAILED(lastResult) || !profile) return ReportError(4);
  DWORD streamCount = 0;
  if (FAILED(lastResult = profile->GetStreamCount(&streamCount))) return ReportError(4);
  for (DWORD index = 0; index < streamCount; ++index) {
    ComPtr<IWMStreamConfig> config;
    if (FAILED(lastResult = profile->GetStream(index, config.ReleaseAndGetAddressOf()))) return ReportError(4);
    WORD number = 0;
    GUID type{};
    if (FAILED(lastResult = config->GetStreamNumber(&number))) return ReportError(4);
    if (FAILED(lastResult = config->GetStreamType(&type))) return ReportError(4);
    DWORD bitrate = 0;
    if (!fileHasAudio && type == QOVMEDIATYPE_Mpeg1Audio) {
      if (FAILED(lastResult = config->GetBitrate(&bitrate))) return ReportError(4);
      audioBitrate = static_cast<int32_t>(bitrate);
      isMpeg1Audio = true;
      fileHasAudio = VARIANT_TRUE;
    } else if (type == WMMEDIATYPE_Audio) {
      if (FAILED(lastResult = config->GetBitrate(&bitrate))) return ReportError(4);
      audioBitrate = static_cast<int32_t>(bitrate);
      isMpeg1Audio = false;
    } else if (type == WMMEDIATYPE_Video) {
      if (FAILED(lastResult = config->GetBitrate(&bitrate))) return ReportError(4);
      videoBitrate = static_cast<int32_t>(bitrate / 1000);
    }
  }
  return S_OK;
}

HRESULT CWMVFile::OpenAudioStream(uint64_t duration) {
  if (!audioConverter) return ReportError(9);
  const GUID& majorType = isMpeg1Audio ? QOVMEDIATYPE_Mpeg1Audio : WMMEDIATYPE_Audio;
  const HRESULT selected = SelectReaderOutput(audioReader.Get(), majorType, &audioStreamNumber, &audioMediaType);
  if (isMpeg1Audio) {
    BSTR name = SysAllocString(u"MPEG1 audio");
    if (!name) return ReportError(2);
    SysFreeString(audioCodecName);
    audioCodecName = name;
  }
  if (selected == E_OUTOFMEMORY) return ReportError(2);
  // No output of the type, or a format block too short for a wave format: nothing to read.
  auto* wave = reinterpret_cast<WAVEFORMATEX*>(const_cast<BYTE*>(FormatBlock(audioMediaType, sizeof(WAVEFORMATEX))));
  if (FAILED(selected) || !wave) return ReportError(4);

  if (wave->wBitsPerSample == 0) wave->wBitsPerSample = 16;
  if (wave->wFormatTag == 0) wave->wFormatTag = 0x92;
  sourceWaveFormat = *wave;

  audioDurationMs = static_cast<int32_t>(duration / 10000);
  audioSampleCount = MulDiv(static_cast<INT>(sourceWaveFormat.nSamplesPerSec), audioDurationMs, 1000);
  arrayAudioFrequency = static_cast<int32_t>(sourceWaveFormat.nSamplesPerSec);
  arrayChannelCode = sourceWaveFormat.nChannels;

  lastResult = audioConverter->SetOutputFormat(static_cast<LONG>(sourceWaveFormat.nSamplesPerSec),
                                               sourceWaveFormat.nChannels, 16, 0);
  if (FAILED(lastResult)) return lastResult;
  lastResult = audioConverter->Reset(kAudioConverterResetAll);
  if (FAILED(lastResult)) return lastResult;
  return S_OK;
}

HRESULT CWMVFile::OpenVideoStream(uint64_t duration) {
  const HRESULT selected = SelectReaderOutput(videoReader.Get(), WMMEDIATYPE_Video, &videoStreamNumber, &videoMediaType);
  if (selected == E_OUTOFMEMORY) return ReportError(2);
  if (FAILED(selected) || !videoMediaType) return ReportError(4);

  if (isMpeg2Video) {
    const BYTE* format = FormatBlock(videoMediaType, sizeof(MPEG2VIDEOINFO));
    if (!format) return ReportError(4);
    if (!mpeg2Decoder) {
      lastResult = CoCreateInstance(CLSID_Mpeg2VideoDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IMpeg2VideoDecoder,
                                    reinterpret_cast<void**>(mpeg2Decoder.ReleaseAndGetAddressOf()));
      if (!mpeg2Decoder) return ReportError(9);
      SetDecoderParam(mpeg2Decoder.Get(), u"CodecType", IntegerVariant(kMpeg2CodecType));
    }
    SetDecoderParam(mpeg2Decoder.Get(), u"ArrayColorSpace", IntegerVariant(kMpeg2ColorSpaceI420));
    mpeg2Decoder->Start();
    std::memcpy(mpeg2FormatHeader, format, sizeof(mpeg2FormatHeader));
    std::memcpy(&sourceVideoHeader, format + offsetof(VIDEOINFOHEADER2, bmiHeader), sizeof(BITMAPINFOHEADER));
    BSTR name = SysAllocString(u"MPEG2 video");
    if (!name) return ReportError(2);
    SysFreeString(videoCodecName);
    videoCodecName = name;
    PrimeMpeg2Decoder();
    lastResult = videoReader->SetRange(0, 0);
    SetDecoderParam(mpeg2Decoder.Get(), u"ResetCodec", TrueVariant());
  } else {
    const BYTE* format = FormatBlock(videoMediaType, sizeof(VIDEOINFOHEADER));
    if (!format) return ReportError(4);
    std::memcpy(&sourceVideoHeader, format + offsetof(VIDEOINFOHEADER, bmiHeader), sizeof(BITMAPINFOHEADER));
  }

  REFERENCE_TIME frameDuration = 0;
  std::memcpy(&frameDuration, videoMediaType->pbFormat + offsetof(VIDEOINFOHEADER, AvgTimePerFrame), sizeof(frameDuration));
  if (frameDuration == 0) return ReportError(4);
  const uint64_t perFrame = static_cast<uint64_t>(frameDuration);
  sourceFrameRate = 10000000.0 / static_cast<double>(frameDuration);
  videoDurationMs = static_cast<int32_t>(duration / 10000);
  videoFrameCount = static_cast<int32_t>(duration / perFrame);
  return S_OK;
}

void CWMVFile::SetUpReadingConverter() {
  CFrameConverter& converter = *frameConverter;
  FrameFormat& source = converter.sourceFormat;
  const int32_t width = sourceVideoHeader.biWidth;
  if (isMpeg2Video) {
    extraParams.colorSpace = kDecoderPictureSpace;
    source.stride[0] = width;
    source.stride[1] = width / 2;
    source.stride[2] = width / 2;
    extraParams.deinterlaceEnabled = VARIANT_TRUE;
  } else {
    extraParams.colorSpace = kReaderPictureSpace;
    // Rows of the reader's pictures are padded to 4 bytes.
    source.stride[0] = ((width * 24 + 31) / 32) * 4;
  }
  source.colorSpace = extraParams.colorSpace;
  source.aspectX = extraParams.aspectRatioX;
  source.aspectY = extraParams.aspectRatioY;
  source.width = width;
  source.height = sourceVideoHeader.biHeight;
  converter.deinterlace = extraParams.deinterlaceEnabled != VARIANT_FALSE;
  converter.deinterlaceMethod = extraParams.deinterlaceMethod;

  FrameFormat& target = converter.targetFormat;
  target.colorSpace = extraParams.arrayColorSpace;
  target.aspectX = extraParams.arrayAspectRatioX;
  target.aspectY = extraParams.arrayAspectRatioY;
  target.width = arrayWidth;
  target.height = arrayHeight;
  converter.borderGray = static_cast<uint8_t>(extraParams.borderGrayScale & 0xFF);
  SetDefaultStrides(target);

  converter.cropScale = extraParams.cropScale >= 0 && extraParams.cropScale <= 100 ? extraParams.cropScale : 0;
  converter.resizingMode = resizingMode;
  converter.ApllySettings();
}

}  // namespace qovwmv
