// What the reader makes of each stream of a file: its kind, the decoder that serves its
// uncompressed output, the media type of that output, and its stream type and bitrate.
//   Windows Media Video, MS-MPEG4    -> bottom-up 24-bit BGR (WMMEDIASUBTYPE_RGB24, VIDEOINFOHEADER)
//   uncompressed pictures            -> the same, or bottom-up 32-bit BGRA for RGB32 streams
//   Windows Media Audio, PCM         -> 16-bit PCM at the stream's rate and channel count
//   MPEG-2 video                     -> compressed, FORMAT_MPEG2Video with an MPEG2VIDEOINFO
//   MPEG-1 audio (tags 0x50, 0x55)   -> compressed, under QOVMEDIATYPE_Mpeg1Audio
//   anything else                    -> its stored type, delivered as stored
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "asf_header.h"
#include "wmf_audio_decoder.h"
#include "wmf_frame_grid.h"
#include "wmf_media_type_block.h"
#include "wmf_raw_video_format.h"
#include "wmf_video_decoder.h"

namespace wmf {

enum class StreamKind { kVideo, kAudio, kMpeg2Video, kMpeg1Audio, kOther };

struct StreamDescription {
  uint8_t number = 0;
  StreamKind kind = StreamKind::kOther;
  GUID streamType{};          // what IWMStreamConfig::GetStreamType answers
  DWORD bitrate = 0;          // bits per second
  int64_t frameDuration = 0;  // from the extended stream properties, else derived; 0 when unknown
  FrameGrid grid;             // a video stream's derived frame grid, when its file declares none
  AVCodecID decoder = AV_CODEC_ID_NONE;  // none: the uncompressed output is not available
  MediaTypeBlock outputType;  // the uncompressed output, or the stored type when not decoded
  VideoSourceFormat video;    // kVideo only
  std::optional<RawVideoFormat> rawVideo;  // kVideo stored as uncompressed pictures
  asf::WaveFormat audio;      // kAudio and kMpeg1Audio only

  // True when the stream's uncompressed output is produced by one of the decode paths.
  bool decoded() const { return decoder != AV_CODEC_ID_NONE; }
  // True for streams every one of whose samples is a clean point.
  bool audioLike() const { return kind == StreamKind::kAudio || kind == StreamKind::kMpeg1Audio; }
};

// Describes a stream. `firstObject` is the stream's first media object (may be empty); an
// MPEG-2 stream whose header carries no sequence header takes it from there.
StreamDescription DescribeStream(const asf::Stream& stream, std::span<const uint8_t> firstObject);

// Gives a video stream whose file declares no frame duration the one of its grid: in the
// description and in its output type's AvgTimePerFrame.
void TakeFrameGrid(StreamDescription& stream, const FrameGrid& grid);

// Checks a media type a client proposes for an output: it must be the output's own type (same
// major type, subtype and format type, and for pictures and PCM the same size, depth, rate and
// channels); its frame duration (AvgTimePerFrame of a video format) is then taken into `current`.
// NS_E_INVALID_OUTPUT_FORMAT otherwise.
HRESULT AcceptOutputType(const MediaTypeBlock& proposed, MediaTypeBlock& current);

// The time a video output gives as its frame duration: AvgTimePerFrame of its format, or 0.
int64_t FrameDurationOf(const MediaTypeBlock& type);

}  // namespace wmf
