/*
 * Builds the StreamDescription the reader works from out of a parsed ASF stream. DescribeStream
 * settles the stream's kind, looks for a decoder and has one of the type builders lay out the
 * output type as a fixed structure, followed by codec bytes where there are some. TakeFrameGrid
 * can later put a derived frame duration into both the description and its type. AcceptOutputType
 * compares a client's proposal with the current type and takes over nothing but its frame
 * duration.
 */
#include "wmf_stream_formats.h"

#include <algorithm>
#include <cstring>

#include "wmf_codec_map.h"
#include "wmf_mpeg2_format.h"
#include "wmf_raw_video_decoder.h"
#include "wmf_results.h"

namespace wmf {
namespace {

GUID ToGuid(const asf::Guid& stored) {
  GUID guid;
  static_assert(sizeof guid == 16);
  std::memcpy(&guid, stored.bytes.data(), 16);  // the stored order is GUID's little-endian layout
  return guid;
}

// The format length and pointer stay zero here; the builders hand the format bytes to
// MediaTypeBlock beside this header.
WM_MEDIA_TYPE HeaderOf(const GUID& major, const GUID& subtype, const GUID& format, bool fixedSize, ULONG sampleSize,
                       bool temporal) {
  WM_MEDIA_TYPE header{};
  header.majortype = major;
  header.subtype = subtype;
  header.bFixedSizeSamples = fixedSize ? TRUE : FALSE;
  header.bTemporalCompression = temporal ? TRUE : FALSE;
  header.lSampleSize = sampleSize;
  header.formattype = format;
  return header;
}

RECT PictureRect(const asf::BitmapInfoHeader& bitmap) {
  const LONG height = bitmap.height < 0 ? -bitmap.height : bitmap.height;
  return RECT{0, 0, bitmap.width, height};
}

BITMAPINFOHEADER StoredBitmap(const asf::BitmapInfoHeader& b) {
  BITMAPINFOHEADER h{};
  // Counts the codec bytes that follow the structure, so 4 extra bytes give 44. A caller that does
  // not put those bytes right behind the bitmap header has to reset this, as Mpeg2Type does.
  h.biSize = static_cast<DWORD>(sizeof(BITMAPINFOHEADER) + b.extra.size());
  h.biWidth = b.width;
  h.biHeight = b.height;
  h.biPlanes = b.planes;
  h.biBitCount = b.bitCount;
  h.biCompression = b.compression;
  h.biSizeImage = b.imageSize;
  h.biXPelsPerMeter = b.xPelsPerMeter;
  h.biYPelsPerMeter = b.yPelsPerMeter;
  h.biClrUsed = b.colorsUsed;
  h.biClrImportant = b.colorsImportant;
  return h;
}

// The compressed type of a video stream: VIDEOINFOHEADER with the stored bitmap header and its
// codec data behind it.
MediaTypeBlock StoredVideoType(const asf::Stream& stream, int64_t frameDuration, DWORD bitrate) {
  const asf::BitmapInfoHeader& b = stream.video->bitmap;
  VIDEOINFOHEADER info{};
  info.rcSource = info.rcTarget = PictureRect(b);
  info.dwBitRate = bitrate;
  info.AvgTimePerFrame = frameDuration;
  info.bmiHeader = StoredBitmap(b);
  // The bitmap header is the last member of VIDEOINFOHEADER, so bytes copied to offset sizeof info
  // sit directly behind it, where biSize says they are.
  std::vector<uint8_t> format(sizeof info + b.extra.size());
  std::memcpy(format.data(), &info, sizeof info);
  if (!b.extra.empty()) std::memcpy(format.data() + sizeof info, b.extra.data(), b.extra.size());
  return MediaTypeBlock(HeaderOf(WMMEDIATYPE_Video, SubtypeFromCode(b.compression), WMFORMAT_VideoInfo, false, 0, true),
                        format.data(), format.size());
}

// Width and height must be positive and small enough for the size product; DescribeStream calls
// this only after IsDecodablePictureSize has agreed.
MediaTypeBlock Rgb24Type(int32_t width, int32_t height, int64_t frameDuration, DWORD bitrate) {
  // Rows of a BI_RGB picture end on a 4-byte boundary, so the size is worked out from the stride:
  // a row of 322 pixels takes 968 bytes, not 966.
  const DWORD imageSize = Rgb24Stride(static_cast<uint32_t>(width)) * static_cast<DWORD>(height);
  VIDEOINFOHEADER info{};
  info.rcSource = info.rcTarget = RECT{0, 0, width, height};
  info.dwBitRate = bitrate;
  info.AvgTimePerFrame = frameDuration;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = imageSize;
  return MediaTypeBlock(HeaderOf(WMMEDIATYPE_Video, WMMEDIASUBTYPE_RGB24, WMFORMAT_VideoInfo, true, imageSize, false),
                        &info, sizeof info);
}

// Uncompressed audio is marked as fixed-size samples of one block each; compressed audio gives no
// sample size. `major` is a parameter because MPEG-1 audio goes out under a major type of its own.
MediaTypeBlock WaveType(const GUID& major, const asf::WaveFormat& w, bool compressed) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = w.formatTag;
  wave.nChannels = w.channels;
  wave.nSamplesPerSec = w.samplesPerSec;
  wave.nAvgBytesPerSec = w.avgBytesPerSec;
  wave.nBlockAlign = w.blockAlign;
  wave.wBitsPerSample = w.bitsPerSample;
  wave.cbSize = static_cast<WORD>(w.extra.size());
  std::vector<uint8_t> format(sizeof wave + w.extra.size());
  std::memcpy(format.data(), &wave, sizeof wave);
  if (!w.extra.empty()) std::memcpy(format.data() + sizeof wave, w.extra.data(), w.extra.size());
  return MediaTypeBlock(HeaderOf(major, SubtypeFromCode(w.formatTag), WMFORMAT_WaveFormatEx, !compressed,
                                 compressed ? 0 : w.blockAlign, false),
                        format.data(), format.size());
}

// Describes 16-bit output whatever the stored depth: 44100 Hz stereo gives a block of 4 bytes and
// 176400 bytes per second.
MediaTypeBlock PcmType(uint32_t rate, uint16_t channels) {
  asf::WaveFormat pcm;
  pcm.formatTag = WAVE_FORMAT_PCM;
  pcm.channels = channels;
  pcm.samplesPerSec = rate;
  pcm.blockAlign = static_cast<uint16_t>(channels * 2);
  pcm.avgBytesPerSec = rate * pcm.blockAlign;
  pcm.bitsPerSample = 16;
  return WaveType(WMMEDIATYPE_Audio, pcm, false);
}

// The MPEG-2 type: an MPEG2VIDEOINFO whose picture header is the stored one and whose sequence
// header bytes follow at dwSequenceHeader.
MediaTypeBlock Mpeg2Type(const asf::Stream& stream, std::span<const uint8_t> firstObject, int64_t frameDuration,
                         DWORD bitrate) {
  const asf::BitmapInfoHeader& b = stream.video->bitmap;
  // A sequence header in the stream's codec data wins over one in the first object. With neither,
  // the type goes out with cbSequenceHeader 0.
  std::vector<uint8_t> sequence = FindSequenceHeader(b.extra);
  if (sequence.empty()) sequence = FindSequenceHeader(firstObject);
  const std::optional<SequenceFacts> facts = ParseSequenceHeader(sequence);
  // The size field is 32-bit; a sequence header is a few hundred bytes at most.
  if (sequence.size() > 0xFFFF) sequence.clear();

  MPEG2VIDEOINFO info{};
  VIDEOINFOHEADER2& hdr = info.hdr;
  hdr.rcSource = hdr.rcTarget = PictureRect(b);
  hdr.dwBitRate = bitrate;
  hdr.AvgTimePerFrame = frameDuration;
  // A declared duration has precedence over the sequence header's rate. At 30000/1001 frames per
  // second this gives 333666, the fraction cut off.
  if (frameDuration == 0 && facts && facts->frameRateNumerator > 0)
    hdr.AvgTimePerFrame = static_cast<int64_t>(10'000'000ull * facts->frameRateDenominator / facts->frameRateNumerator);
  // Each side of the aspect ratio falls back to the picture's own size when the sequence header
  // gives none or zero.
  hdr.dwPictAspectRatioX = facts && facts->aspectX ? facts->aspectX : static_cast<DWORD>(hdr.rcSource.right);
  hdr.dwPictAspectRatioY = facts && facts->aspectY ? facts->aspectY : static_cast<DWORD>(hdr.rcSource.bottom);
  hdr.bmiHeader = StoredBitmap(b);
  // Back to the bare structure size: in this layout the codec bytes do not follow the bitmap
  // header.
  hdr.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.cbSequenceHeader = static_cast<DWORD>(sequence.size());
  info.dwProfile = facts ? facts->profile : 0;
  info.dwLevel = facts ? facts->level : 0;

  // dwSequenceHeader is a one-element placeholder, so the structure is copied only up to it and
  // the real bytes start in its place. The block is never smaller than the whole structure: with
  // the placeholder at offset 132, an empty sequence gives 136 bytes and one of 140 bytes gives
  // 272.
  const size_t headerStart = offsetof(MPEG2VIDEOINFO, dwSequenceHeader);
  std::vector<uint8_t> format(std::max(sizeof info, headerStart + sequence.size()), 0);
  std::memcpy(format.data(), &info, headerStart);
  if (!sequence.empty()) std::memcpy(format.data() + headerStart, sequence.data(), sequence.size());
  return MediaTypeBlock(HeaderOf(WMMEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_MPEG2Video, false, 0, true),
                        format.data(), format.size());
}

// Takes the first source that is not zero. The audio byte rate comes last and is multiplied in 64
// bits and capped, since anything above 536870911 bytes per second would overflow a DWORD; 16000
// gives 128000.
DWORD BitrateOf(const asf::Stream& stream) {
  if (stream.averageBitrate) return stream.averageBitrate;
  if (stream.extended && stream.extended->dataBitrate) return stream.extended->dataBitrate;
  if (stream.audio) return static_cast<DWORD>(std::min<uint64_t>(uint64_t{stream.audio->avgBytesPerSec} * 8, UINT32_MAX));
  return 0;
}

}  // namespace

// A stream marked audio or video that lacks the matching properties drops through both branches
// and is described as kOther.
StreamDescription DescribeStream(const asf::Stream& stream, std::span<const uint8_t> firstObject) {
  StreamDescription d;
  d.number = stream.number;
  d.bitrate = BitrateOf(stream);
  // The stored time is unsigned; the cap keeps a huge value from turning negative in the signed
  // field.
  if (stream.extended)
    d.frameDuration = static_cast<int64_t>(std::min<uint64_t>(stream.extended->averageTimePerFrame, INT64_MAX));

  if (stream.type == asf::StreamType::kVideo && stream.video) {
    const asf::BitmapInfoHeader& b = stream.video->bitmap;
    d.streamType = WMMEDIATYPE_Video;
    // Leaves before the picture fields are filled: the stream has no decoder here and is delivered
    // compressed.
    if (IsMpeg2VideoFourCC(b.compression)) {
      d.kind = StreamKind::kMpeg2Video;
      d.outputType = Mpeg2Type(stream, firstObject, d.frameDuration, d.bitrate);
      return d;
    }
    d.kind = StreamKind::kVideo;
    d.video.fourcc = b.compression;
    d.video.width = b.width;
    // Widened before the sign change, as the lowest 32-bit height has no positive counterpart in
    // 32 bits; that one becomes 0.
    const int64_t height = b.height < 0 ? -static_cast<int64_t>(b.height) : b.height;  // top-down when negative
    d.video.height = height > INT32_MAX ? 0 : static_cast<int32_t>(height);
    d.video.bitCount = b.bitCount;
    d.video.extradata = b.extra;
    d.rawVideo = RawVideoFormatOfBitmap(b.compression, b.bitCount);
    if (d.rawVideo && IsDecodablePictureSize(d.video.width, d.video.height)) {
      d.decoder = AV_CODEC_ID_RAWVIDEO;
      d.outputType = RawVideoOutputType(*d.rawVideo, d.video.width, d.video.height, d.frameDuration, d.bitrate);
      return d;
    }
    // Reached also by an uncompressed format whose picture size was refused. Clearing it keeps the
    // rule that rawVideo is set only together with the RAWVIDEO decoder.
    d.rawVideo.reset();
    const AVCodecID codec = VideoDecoderFor(b.compression);
    // Both a known codec and an acceptable size are needed for RGB output; otherwise the decoder
    // stays unset, decoded() is false and the stored type is offered.
    if (codec != AV_CODEC_ID_NONE && IsDecodablePictureSize(d.video.width, d.video.height)) {
      d.decoder = codec;
      d.outputType = Rgb24Type(d.video.width, d.video.height, d.frameDuration, d.bitrate);
    } else {
      d.outputType = StoredVideoType(stream, d.frameDuration, d.bitrate);
    }
    return d;
  }
  if (stream.type == asf::StreamType::kAudio && stream.audio) {
    d.audio = *stream.audio;
    if (IsMpeg1AudioTag(d.audio.formatTag)) {
      d.kind = StreamKind::kMpeg1Audio;
      d.streamType = QOVMEDIATYPE_Mpeg1Audio;
      d.outputType = WaveType(QOVMEDIATYPE_Mpeg1Audio, d.audio, true);
      return d;
    }
    d.kind = StreamKind::kAudio;
    d.streamType = WMMEDIATYPE_Audio;
    const AVCodecID codec = AudioDecoderFor(d.audio.formatTag, d.audio.bitsPerSample);
    if (codec != AV_CODEC_ID_NONE && IsDecodableAudioFormat(d.audio.samplesPerSec, d.audio.channels)) {
      d.decoder = codec;
      d.outputType = PcmType(d.audio.samplesPerSec, d.audio.channels);
    } else {
      d.outputType = WaveType(WMMEDIATYPE_Audio, d.audio, true);
    }
    return d;
  }
  d.kind = StreamKind::kOther;
  d.streamType = ToGuid(stream.typeGuid);
  d.outputType = MediaTypeBlock(HeaderOf(d.streamType, GUID_NULL, GUID_NULL, false, 0, false), nullptr, 0);
  return d;
}

// The grid is kept even when it has no duration, but then the description and its type stay as
// they were. A caller holding its own copy of the output type has to copy it again afterwards.
void TakeFrameGrid(StreamDescription& stream, const FrameGrid& grid) {
  stream.grid = grid;
  if (grid.frameDuration <= 0) return;
  stream.frameDuration = grid.frameDuration;
  if (stream.outputType.formattype() == WMFORMAT_VideoInfo)
    if (auto* info = FormatAs<VIDEOINFOHEADER>(stream.outputType)) info->AvgTimePerFrame = grid.frameDuration;
}

int64_t FrameDurationOf(const MediaTypeBlock& type) {
  if (type.formattype() == WMFORMAT_VideoInfo)
    if (const auto* info = FormatAs<VIDEOINFOHEADER>(type)) return info->AvgTimePerFrame;
  if (type.formattype() == FORMAT_MPEG2Video)
    if (const auto* info = FormatAs<VIDEOINFOHEADER2>(type)) return info->AvgTimePerFrame;
  return 0;
}

// Everything is compared before anything is written, so a refused proposal leaves `current`
// unchanged. Bitrate and rectangles are not compared, and a frame duration of 0 is accepted.
HRESULT AcceptOutputType(const MediaTypeBlock& proposed, MediaTypeBlock& current) {
  if (proposed.empty() || proposed.majortype() != current.majortype() || proposed.subtype() != current.subtype() ||
      proposed.formattype() != current.formattype())
    return NS_E_INVALID_OUTPUT_FORMAT;
  const GUID& format = current.formattype();
  if (format == WMFORMAT_VideoInfo) {
    const auto* mine = FormatAs<VIDEOINFOHEADER>(current);
    const auto* theirs = FormatAs<VIDEOINFOHEADER>(proposed);
    // Heights are compared with their sign, so a top-down proposal of -240 is refused for a
    // bottom-up output of 240.
    if (!mine || !theirs || theirs->bmiHeader.biWidth != mine->bmiHeader.biWidth ||
        theirs->bmiHeader.biHeight != mine->bmiHeader.biHeight ||
        theirs->bmiHeader.biBitCount != mine->bmiHeader.biBitCount ||
        theirs->bmiHeader.biCompression != mine->bmiHeader.biCompression || theirs->AvgTimePerFrame < 0)
      return NS_E_INVALID_OUTPUT_FORMAT;
    FormatAs<VIDEOINFOHEADER>(current)->AvgTimePerFrame = theirs->AvgTimePerFrame;
  } else if (format == FORMAT_MPEG2Video) {
    const auto* mine = FormatAs<VIDEOINFOHEADER2>(current);
    const auto* theirs = FormatAs<VIDEOINFOHEADER2>(proposed);
    if (!mine || !theirs || theirs->bmiHeader.biWidth != mine->bmiHeader.biWidth ||
        theirs->bmiHeader.biHeight != mine->bmiHeader.biHeight || theirs->AvgTimePerFrame < 0)
      return NS_E_INVALID_OUTPUT_FORMAT;
    FormatAs<VIDEOINFOHEADER2>(current)->AvgTimePerFrame = theirs->AvgTimePerFrame;
  } else if (format == WMFORMAT_WaveFormatEx) {
    // For audio nothing is taken over: an accepted proposal leaves `current` as it is.
    const auto* mine = FormatAs<WAVEFORMATEX>(current);
    const auto* theirs = FormatAs<WAVEFORMATEX>(proposed);
    if (!mine || !theirs || theirs->wFormatTag != mine->wFormatTag || theirs->nChannels != mine->nChannels ||
        theirs->nSamplesPerSec != mine->nSamplesPerSec || theirs->wBitsPerSample != mine->wBitsPerSample)
      return NS_E_INVALID_OUTPUT_FORMAT;
  }
  // Other format types, such as the GUID_NULL of a kOther stream, pass on the three matching GUIDs
  // alone.
  return S_OK;
}

}  // namespace wmf
