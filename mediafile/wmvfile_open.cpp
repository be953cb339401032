// OpenFile: both readers open the file, the video reader's header gives the codec names, the
// file attributes and the stream list, one audio and one video output are chosen, the
// AudioConverter learns the audio format, the frame converter is set up for file pictures to
// array pictures, and the three frame arrays are made.
#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "picture_arrays.h"
#include "qovcom/combase.h"
#include "read_arithmetic.h"
#include "wmf_results.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// The bottom-up 24-bit BGR pictures of the reader's uncompressed video output.
constexpr int32_t kReaderPictureSpace = static_cast<int32_t>(0x80000200);
// Top-down I420, the pictures of the MPEG-2 decoder.
constexpr int32_t kDecoderPictureSpace = frameconv::ColorSpace::I420;
// The format tag given to an audio stream whose format carries none.
constexpr WORD kUntaggedAudioFormatTag = 0x92;

// The value of an attribute of the given type when its bytes hold one.
template <class T>
bool AttributeValue(const std::vector<BYTE>& value, T* out) {
  if (value.size() < sizeof(T)) return false;
  std::memcpy(out, value.data(), sizeof(T));
  return true;
}

VARIANT_BOOL AsVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// A new copy of text; std::bad_alloc when it cannot be made.
qovcom::BstrOwner NewName(const OLECHAR* text) {
  qovcom::BstrOwner name = qovcom::BstrOwner::FromText(text);
  if (!name) throw std::bad_alloc();
  return name;
}

// Sets a named parameter of the MPEG-2 decoder; its result is not examined.
void SetDecoderParam(IMpeg2VideoDecoder* decoder, const OLECHAR* name, const VARIANT& value) {
  decoder->SetParam(NewName(name).Get(), value);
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
    if (state != kFileClosed) return ReportError(ErrorCode::kInvalidOperation);
    // A reader that could not be replaced earlier is missing: nothing can be opened.
    if (!ReadersPresent()) return ReportError(ErrorCode::kUnexpected);
    // Each opening starts from a closed object's values, whatever an earlier (also a failed)
    // opening left.
    file = FileDescription{};

    HRESULT hr = OpenReaders(fileName);
    if (hr != S_OK) return hr;
    uint64_t duration = 0;
    if ((hr = ReadHeaderInfo(&duration)) != S_OK) return hr;
    if ((hr = ReadStreamList()) != S_OK) return hr;
    if (file.fileHasAudio && (hr = OpenAudioStream(duration)) != S_OK) return hr;
    picture.file.aspectRatioExist = VARIANT_FALSE;
    if (file.fileHasVideo && (hr = OpenVideoStream(duration)) != S_OK) return hr;
    // No buffer holds a picture of such a size: the header cannot be right.
    if (!PictureSizeFits(file.sourceVideoHeader.biWidth, file.sourceVideoHeader.biHeight))
      return ReportError(ErrorCode::kFileFormat);

    arrays.frameRate = file.sourceFrameRate;
    arrays.width = file.sourceVideoHeader.biWidth;
    arrays.height = file.sourceVideoHeader.biHeight;
    if (!picture.file.aspectRatioExist) {
      picture.file.aspectRatioX = file.sourceVideoHeader.biWidth;
      picture.file.aspectRatioY = file.sourceVideoHeader.biHeight;
    }
    SetUpReadingConverter();

    arrays.audioFrequency = static_cast<int32_t>(file.sourceWaveFormat.nSamplesPerSec);
    arrays.channelCode = file.sourceWaveFormat.nChannels;
    audioRead.DropLeftover();
    videoRead.Reset();
    if (!videoRead.CreateFrameArrays(*frameConverter)) return ReportError(ErrorCode::kMemory);

    state = kFileReading;
    // Positions an MPEG-2 stream on its first picture that decoding can start from.
    if (file.isMpeg2Video) Self()->SeekToFrame(0);
    return S_OK;
  });
}

HRESULT CWMVFile::OpenReaders(BSTR fileName) {
  for (ComPtr<IWMSyncReader>* reader : {&audioReader, &videoReader}) {
    lastResult = (*reader)->Open(fileName);
    if (SUCCEEDED(lastResult)) continue;
    // A reader that failed to open a file is not trusted with the next one.
    if (FAILED(ReplaceReader(*reader))) return ReportError(ErrorCode::kUnexpected);
    return ReportError(ErrorCode::kFileFormat);
  }
  return S_OK;
}

HRESULT CWMVFile::ReadHeaderInfo(uint64_t* duration) {
  ComPtr<IWMHeaderInfo3> header;
  lastResult = videoReader->QueryInterface(IID_IWMHeaderInfo3, reinterpret_cast<void**>(header.ReleaseAndGetAddressOf()));
  if (FAILED(lastResult) || !header) return ReportError(ErrorCode::kFileFormat);

  // Codec names: the last video and the last audio entry win.
  DWORD codecCount = 0;
  lastResult = header->GetCodecInfoCount(&codecCount);
  if (FAILED(lastResult)) codecCount = 0;
  for (DWORD index = 0; index < codecCount; ++index) {
    WORD nameLength = 0, descriptionLength = 0, infoLength = 0;
    WMT_CODEC_INFO_TYPE type = WMT_CODECINFO_UNKNOWN;
    lastResult = header->GetCodecInfo(index, &nameLength, nullptr, &descriptionLength, nullptr, &type, &infoLength, nullptr);
    if (FAILED(lastResult)) continue;
    std::vector<WCHAR> name;
    try {
      name.resize(nameLength + 1u);
    } catch (const std::bad_alloc&) {
      return ReportError(ErrorCode::kMemory);
    }
    WORD noDescription = 0, noInfo = 0;
    lastResult = header->GetCodecInfo(index, &nameLength, name.data(), &noDescription, nullptr, &type, &noInfo, nullptr);
    if (FAILED(lastResult)) continue;
    name[std::min<size_t>(nameLength, name.size() - 1)] = 0;
    qovcom::BstrOwner* target =
        type == WMT_CODECINFO_VIDEO ? &videoCodecName : type == WMT_CODECINFO_AUDIO ? &audioCodecName : nullptr;
    if (!target) continue;
    qovcom::BstrOwner copy = qovcom::BstrOwner::FromText(name.data());
    if (!copy) return ReportError(ErrorCode::kMemory);
    *target = std::move(copy);
  }

  // File attributes (stream 0).
  WORD attributeCount = 0;
  if (FAILED(lastResult = header->GetAttributeCount(0, &attributeCount))) return ReportError(ErrorCode::kFileFormat);
  for (WORD index = 0; index < attributeCount; ++index) {
    WORD stream = 0, nameLength = 0, valueLength = 0;
    WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
    lastResult = header->GetAttributeByIndex(index, &stream, nullptr, &nameLength, &type, nullptr, &valueLength);
    if (FAILED(lastResult)) return ReportError(ErrorCode::kFileFormat);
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
    if (FAILED(lastResult)) return ReportError(ErrorCode::kFileFormat);
    value.resize(std::min<size_t>(value.size(), valueLength));

    // The name as written, up to its terminating NUL.
    std::u16string_view key(name.data(), name.size());
    if (const size_t end = key.find(u'\0'); end != std::u16string_view::npos) key = key.substr(0, end);
    uint64_t qword = 0;
    uint32_t dword = 0;
    if (key == u"Duration" && type == WMT_TYPE_QWORD && AttributeValue(value, &qword)) {
      *duration = qword;
    } else if (key == u"HasAudio" && type == WMT_TYPE_BOOL && AttributeValue(value, &dword)) {
      file.fileHasAudio = AsVariantBool(dword != 0);
    } else if (key == u"HasVideo" && type == WMT_TYPE_BOOL && AttributeValue(value, &dword)) {
      file.fileHasVideo = AsVariantBool(dword != 0);
    } else if (key == u"Seekable" && type == WMT_TYPE_BOOL && AttributeValue(value, &dword)) {
      file.fileSeekable = AsVariantBool(dword != 0);
    } else if (key == u"WM/VideoFrameRate" && type == WMT_TYPE_DWORD && AttributeValue(value, &dword)) {
      file.sourceFrameRate = static_cast<double>(dword);
    }
  }
  return S_OK;
}

HRESULT CWMVFile::ReadStreamList() {
  ComPtr<IWMProfile> profile;
  lastResult = videoReader->QueryInterface(IID_IWMProfile, reinterpret_cast<void**>(profile.ReleaseAndGetAddressOf()));
  if (FAILED(lastResult) || !profile) return ReportError(ErrorCode::kFileFormat);
  DWORD streamCount = 0;
  if (FAILED(lastResult = profile->GetStreamCount(&streamCount))) return ReportError(ErrorCode::kFileFormat);
  bool audioSeen = false, videoSeen = false;
  for (DWORD index = 0; index < streamCount; ++index) {
    ComPtr<IWMStreamConfig> config;
    if (FAILED(lastResult = profile->GetStream(index, config.ReleaseAndGetAddressOf()))) return ReportError(ErrorCode::kFileFormat);
    WORD number = 0;
    GUID type{};
    if (FAILED(lastResult = config->GetStreamNumber(&number))) return ReportError(ErrorCode::kFileFormat);
    if (FAILED(lastResult = config->GetStreamType(&type))) return ReportError(ErrorCode::kFileFormat);
    const bool audio = type == WMMEDIATYPE_Audio || type == QOVMEDIATYPE_Mpeg1Audio;
    if (!audio && type != WMMEDIATYPE_Video) continue;
    DWORD bitrate = 0;
    if (FAILED(lastResult = config->GetBitrate(&bitrate))) return ReportError(ErrorCode::kFileFormat);
    file.streamBitrates.push_back({number, bitrate});
    // The first stream of each kind is the one delivered: it decides the kind of audio and
    // gives the bitrates until the outputs are chosen.
    if (audio && !audioSeen) {
      audioSeen = true;
      file.audioBitrate = static_cast<int32_t>(bitrate);
      file.isMpeg1Audio = type == QOVMEDIATYPE_Mpeg1Audio;
      // The header need not say that MPEG-1 audio is audio.
      if (file.isMpeg1Audio) file.fileHasAudio = VARIANT_TRUE;
    } else if (type == WMMEDIATYPE_Video && !videoSeen) {
      videoSeen = true;
      file.videoBitrate = static_cast<int32_t>(bitrate / 1000);
    }
  }
  return S_OK;
}

bool CWMVFile::StreamBitrate(uint16_t streamNumber, uint32_t* bitrate) const {
  for (const FileDescription::StreamBitrate& entry : file.streamBitrates) {
    if (entry.streamNumber != streamNumber) continue;
    *bitrate = entry.bitrate;
    return true;
  }
  return false;
}

HRESULT CWMVFile::OpenAudioStream(uint64_t duration) {
  if (!audioConverter) return ReportError(ErrorCode::kNotInstalled);
  const GUID& majorType = file.isMpeg1Audio ? QOVMEDIATYPE_Mpeg1Audio : WMMEDIATYPE_Audio;
  HRESULT selected = SelectReaderOutput(audioReader.Get(), majorType, &file.audioStreamNumber, &file.audioMediaType);
  // A reader may offer MPEG-1 audio as audio of its stored type.
  if (file.isMpeg1Audio && SUCCEEDED(selected) && !file.audioMediaType)
    selected = SelectReaderOutput(audioReader.Get(), WMMEDIATYPE_Audio, &file.audioStreamNumber, &file.audioMediaType);
  if (file.isMpeg1Audio) audioCodecName = NewName(u"MPEG1 audio");
  if (selected == E_OUTOFMEMORY) return ReportError(ErrorCode::kMemory);
  // No output of the type, or a format block too short for a wave format: nothing to read.
  uint8_t* format = file.audioMediaType.FormatBlock(sizeof(WAVEFORMATEX));
  if (FAILED(selected) || !format) return ReportError(ErrorCode::kFileFormat);

  WAVEFORMATEX wave;
  std::memcpy(&wave, format, sizeof wave);
  // A header without channels or rate describes no audio anything could read.
  if (wave.nChannels == 0 || wave.nSamplesPerSec == 0) return ReportError(ErrorCode::kFileFormat);
  if (wave.wBitsPerSample == 0) wave.wBitsPerSample = 16;
  if (wave.wFormatTag == 0) wave.wFormatTag = kUntaggedAudioFormatTag;
  std::memcpy(format, &wave, sizeof wave);
  file.sourceWaveFormat = wave;
  if (uint32_t bitrate = 0; StreamBitrate(file.audioStreamNumber, &bitrate)) file.audioBitrate = static_cast<int32_t>(bitrate);

  file.audioDurationMs = static_cast<int32_t>(RuntimeClock::ToMs(duration));
  file.audioSampleCount = MulDiv(static_cast<INT>(wave.nSamplesPerSec), file.audioDurationMs, 1000);
  arrays.audioFrequency = static_cast<int32_t>(wave.nSamplesPerSec);
  arrays.channelCode = wave.nChannels;

  lastResult = audioConverter->SetOutputFormat(static_cast<LONG>(wave.nSamplesPerSec), wave.nChannels, 16, 0);
  // A format the converter refuses as an argument is a header no reading can serve.
  if (lastResult == E_INVALIDARG) return ReportError(ErrorCode::kFileFormat);
  if (FAILED(lastResult)) return lastResult;
  lastResult = audioConverter->Reset(kAudioConverterResetAll);
  if (FAILED(lastResult)) return lastResult;
  return S_OK;
}

HRESULT CWMVFile::OpenVideoStream(uint64_t duration) {
  const HRESULT selected =
      SelectReaderOutput(videoReader.Get(), WMMEDIATYPE_Video, &file.videoStreamNumber, &file.videoMediaType);
  if (selected == E_OUTOFMEMORY) return ReportError(ErrorCode::kMemory);
  if (FAILED(selected) || !file.videoMediaType) return ReportError(ErrorCode::kFileFormat);
  if (uint32_t bitrate = 0; StreamBitrate(file.videoStreamNumber, &bitrate))
    file.videoBitrate = static_cast<int32_t>(bitrate / 1000);

  if (file.isMpeg2Video) {
    const uint8_t* format = file.videoMediaType.FormatBlock(sizeof(MPEG2VIDEOINFO));
    if (!format) return ReportError(ErrorCode::kFileFormat);
    if (!mpeg2Decoder) {
      lastResult = CoCreateInstance(CLSID_Mpeg2VideoDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IMpeg2VideoDecoder,
                                    reinterpret_cast<void**>(mpeg2Decoder.ReleaseAndGetAddressOf()));
      if (!mpeg2Decoder) return ReportError(ErrorCode::kNotInstalled);
      SetDecoderParam(mpeg2Decoder.Get(), u"CodecType", IntegerVariant(kMpeg2CodecType));
    }
    SetDecoderParam(mpeg2Decoder.Get(), u"ArrayColorSpace", IntegerVariant(kMpeg2ColorSpaceI420));
    mpeg2Decoder->Start();
    std::memcpy(file.mpeg2FormatHeader.data(), format, file.mpeg2FormatHeader.size());
    std::memcpy(&file.sourceVideoHeader, format + offsetof(VIDEOINFOHEADER2, bmiHeader), sizeof(BITMAPINFOHEADER));
    videoCodecName = NewName(u"MPEG2 video");
    PrimeMpeg2Decoder();
    lastResult = videoReader->SetRange(0, 0);
    SetDecoderParam(mpeg2Decoder.Get(), u"ResetCodec", TrueVariant());
  } else {
    const uint8_t* format = file.videoMediaType.FormatBlock(sizeof(VIDEOINFOHEADER));
    if (!format) return ReportError(ErrorCode::kFileFormat);
    std::memcpy(&file.sourceVideoHeader, format + offsetof(VIDEOINFOHEADER, bmiHeader), sizeof(BITMAPINFOHEADER));
  }

  // Both format blocks hold the frame time at the same place; both are long enough for it.
  REFERENCE_TIME frameTime = 0;
  std::memcpy(&frameTime, file.videoMediaType->pbFormat + offsetof(VIDEOINFOHEADER, AvgTimePerFrame), sizeof frameTime);
  if (frameTime == 0) return ReportError(ErrorCode::kFileFormat);
  file.sourceFrameRate = RuntimeClock::FrameRate(frameTime);
  file.videoDurationMs = static_cast<int32_t>(RuntimeClock::ToMs(duration));
  file.videoFrameCount = FrameCount(duration, static_cast<uint64_t>(frameTime));
  return S_OK;
}

void CWMVFile::SetUpReadingConverter() {
  frameconv::CFrameConverter& converter = *frameConverter;
  frameconv::FrameFormat& source = converter.sourceFormat;
  const int32_t width = file.sourceVideoHeader.biWidth;
  if (file.isMpeg2Video) {
    picture.colorSpace = kDecoderPictureSpace;
    source.stride[0] = width;
    source.stride[1] = width / 2;
    source.stride[2] = width / 2;
    picture.file.deinterlaceEnabled = VARIANT_TRUE;
  } else {
    picture.colorSpace = kReaderPictureSpace;
    // Rows of the reader's pictures are padded to 4 bytes; the size was checked to fit.
    source.stride[0] = static_cast<int32_t>(PaddedRgb24RowBytes(width));
  }
  source.colorSpace = picture.colorSpace;
  source.aspectX = picture.file.aspectRatioX;
  source.aspectY = picture.file.aspectRatioY;
  source.width = width;
  source.height = file.sourceVideoHeader.biHeight;
  converter.deinterlace = picture.file.deinterlaceEnabled != VARIANT_FALSE;
  converter.deinterlaceMethod = picture.deinterlaceMethod;

  frameconv::FrameFormat& target = converter.targetFormat;
  target.colorSpace = picture.arrayColorSpace;
  target.aspectX = picture.file.arrayAspectRatioX;
  target.aspectY = picture.file.arrayAspectRatioY;
  target.width = arrays.width;
  target.height = arrays.height;
  converter.borderGray = static_cast<uint8_t>(picture.borderGrayScale & 0xFF);
  SetDefaultStrides(target);

  converter.cropScale = picture.cropScale >= 0 && picture.cropScale <= 100 ? picture.cropScale : 0;
  converter.resizingMode = settings.resizingMode;
  converter.ApllySettings();
}

}  // namespace qovwmv
