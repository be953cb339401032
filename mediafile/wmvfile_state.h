// The value types that hold a WMVFile's state, each with its own defaults: a fresh value is the
// state after creation (or after closing, for the per-file types), so that a reset is one
// assignment.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "qovcom/bstr_owner.h"
#include "qovcom/heap_block.h"
#include "qovcom/media_type_copy.h"
#include "qovcom/oleauto.h"
#include "qovcom/safe_array_owner.h"
#include "wmf_media_types.h"

namespace qovwmv {

// The value of CWMVFile's state.
enum FileState : int32_t {
  kFileClosed = 0,   // no file
  kFileReading = 1,  // opened for reading
  kFileWriting = 2,  // created for writing
};

using MediaTypeCopy = qovcom::MediaTypeCopy<WM_MEDIA_TYPE>;

// What OpenFile learns of a file: its streams, formats, durations and counts. Closing and each
// opening start from a fresh one.
struct FileDescription {
  uint16_t audioStreamNumber = 0;
  uint16_t videoStreamNumber = 0;
  // Copies of the chosen outputs' media types; empty when none.
  MediaTypeCopy audioMediaType;
  MediaTypeCopy videoMediaType;
  bool isMpeg2Video = false;        // pictures come through the MPEG-2 decoder
  bool isMpeg1Audio = false;        // the audio stream carries the MPEG-1 audio stream type
  bool audioSamplesStored = false;  // the audio reader hands over stored samples (MPEG-1 audio,
                                    // extensible PCM), which the AudioConverter decodes
  bool sequenceHeaderSeen = false;  // the MPEG-2 seek has met a sequence header
  uint64_t firstPictureTime = 0;    // MPEG-2: presentation time of the stream's first picture (100 ns)
  BITMAPINFOHEADER sourceVideoHeader{};             // reading: the file's picture; writing: the writer's input
  std::array<uint8_t, 136> mpeg2FormatHeader{};     // first 136 bytes of an MPEG-2 video format block
  WAVEFORMATEX sourceWaveFormat{};                  // reading: the file's audio; writing: the writer's input
  VARIANT_BOOL fileHasAudio = VARIANT_FALSE;
  VARIANT_BOOL fileHasVideo = VARIANT_FALSE;
  VARIANT_BOOL fileSeekable = VARIANT_FALSE;
  int32_t audioDurationMs = 0;
  int32_t audioBitrate = 0;      // bit/s
  int32_t audioSampleCount = 0;  // at the file's sample rate
  double sourceFrameRate = 0.0;  // reading: the file's; writing: fixed by CreateFile
  int32_t videoDurationMs = 0;
  int32_t videoBitrate = 0;      // kbit/s
  int32_t videoFrameCount = 0;   // in the file (reading) or queued (writing)
  // Bitrates of the file's streams by number (bit/s), for the properties of those delivered.
  struct StreamBitrate {
    uint16_t streamNumber;
    uint32_t bitrate;
  };
  std::vector<StreamBitrate> streamBitrates;
};

// The formats of the client's arrays. Opening a file sets them to the file's; closing keeps them.
struct ArrayFormat {
  int32_t width = 320;
  int32_t height = 240;
  double frameRate = 30.0;
  int32_t audioFrequency = 0;  // Hz
  int32_t channelCode = 0;     // interleaved channels a sample frame
};

// Settings of the reads that survive closing and opening files.
struct ReadSettings {
  int32_t interleavingRate = 0;  // 0..76
  bool arrayUnits = false;       // positions and counts in array units
  int32_t resizingMode = 0;      // 0..3
};

// The picture keys of the extra parameters that closing a file puts back.
struct FilePictureSettings {
  VARIANT_BOOL aspectRatioExist = VARIANT_FALSE;    // "AspectRatioExist" (read only)
  int32_t aspectRatioX = 0;                         // "AspectRatioX"
  int32_t aspectRatioY = 1;                         // "AspectRatioY"
  int32_t arrayAspectRatioX = 0;                    // "ArrayAspectRatioX"
  int32_t arrayAspectRatioY = 1;                    // "ArrayAspectRatioY"
  VARIANT_BOOL deinterlaceEnabled = VARIANT_FALSE;  // "DeinterlaceEnabled"
};

// The picture keys of the extra parameters.
struct PictureSettings {
  static constexpr int32_t kDefaultColorSpace = static_cast<int32_t>(0x80000040);
  int32_t colorSpace = kDefaultColorSpace;       // "ColorSpace" (read only)
  int32_t arrayColorSpace = kDefaultColorSpace;  // "ArrayColorSpace"
  int32_t borderGrayScale = 0;                   // "BorderGrayScale"
  int32_t cropScale = 0;                         // "CropScale"
  int32_t deinterlaceMethod = 0;                 // "DeinterlaceMethod"
  FilePictureSettings file;
};

// The encoding keys of the extra parameters: the custom profile.
struct EncodingSettings {
  int32_t currentVideoCodec = -1;                // "CurrentVideoCodec"
  int32_t currentAudioCodec = -1;                // "CurrentAudioCodec"
  int32_t currentAudioFormat = -1;               // "CurrentAudioFormat"
  VARIANT_BOOL hasVideo = VARIANT_TRUE;          // "HasVideo"
  VARIANT_BOOL hasAudio = VARIANT_TRUE;          // "HasAudio"
  VARIANT_BOOL videoHasSMPTE = VARIANT_FALSE;    // "VideoHasSMPTE" (stored only)
  VARIANT_BOOL audioHasSMPTE = VARIANT_FALSE;    // "AudioHasSMPTE" (stored only)
  int32_t videoBufferWindow = 3000;              // "VideoBufferWindow", ms
  int32_t audioBufferWindow = 3000;              // "AudioBufferWindow", ms
  int32_t videoFormat = 0;                       // "VideoFormat"
  int32_t videoBitrate = 100000;                 // "VideoBitrate", bit/s
  int32_t videoQuality = 100;                    // "VideoQuality"
  VARIANT_BOOL videoIsVBR = VARIANT_FALSE;       // "VideoIsVBR"
  int32_t videoModeIndex = 0;                    // "VideoModeIndex"
  int32_t videoVBRQuality = 0;                   // "VideoVBRQuality"
  int32_t videoMaxBitrate = 1000000;             // "VideoMaxBitrate", bit/s
  int32_t videoMaxBuffer = 10000;                // "VideoMaxBuffer"
  int32_t videoWidth = 320;                      // "videoWidth"
  int32_t videoHeight = 240;                     // "videoHeight"
  double videoFrameRate = 30.0;                  // "videoFrameRate"
  int32_t videoKeyInterval = 8;                  // "VideoKeyInterval", s
  int32_t videoLanguage = 1033;                  // "VideoLanguage", locale identifier
  int32_t audioLanguage = 1033;                  // "AudioLanguage", locale identifier
};

// The values of the selected profile (writing) that the properties report outside reading.
struct CurrentProfile {
  VARIANT_BOOL hasAudio = VARIANT_FALSE;
  VARIANT_BOOL hasVideo = VARIANT_FALSE;
  double videoFrameRate = 0.0;
  int32_t videoWidth = 0;
  int32_t videoHeight = 0;
  int32_t videoBitrate = 0;    // bit/s
  int32_t audioFrequency = 0;  // Hz
  int32_t audioChannels = 0;
  int32_t audioBitrate = 0;    // bit/s
};

// One profile read from a profile list file.
struct ProfileRow {
  qovcom::BstrOwner profileText;  // XML text of the profile element
  CurrentProfile values;
};

// The profiles of the last profile list file, numbered from 1: profile n is rows[n - 1].
struct ProfileTable {
  static constexpr size_t kMaxRows = 999;
  std::vector<ProfileRow> rows;
  ProfileRow custom;  // the custom profile, built from the extra parameters; never counted
  int32_t count() const { return static_cast<int32_t>(rows.size()); }
};

// One decoded MPEG-2 picture waiting for its time.
struct DecodedPicture {
  qovcom::SafeArrayOwner picture;  // three-dimensional byte array from the decoder
  int32_t timeMs = 0;              // start of the sample whose decoding gave it
};

// One converted picture waiting for the writer.
struct WriteQueueEntry {
  qovcom::HeapBlock<uint8_t> buffer;  // bottom-up 24-bit BGR, padded rows
  int32_t timeMs = 0;                 // presentation time
  uint32_t size = 0;                  // bytes handed to the writer
};

// What writing a file keeps between calls.
struct WritingState {
  int32_t audioInputIndex = 0;  // writer input numbers
  int32_t videoInputIndex = 0;
  int32_t clientFrameCount = 0;  // pictures received from the client
  bool videoInputDeclared = false;  // CreateFile declared a video input and set the converter up for it
  std::deque<WriteQueueEntry> queue;
  WriteQueueEntry pendingFrame;
};

}  // namespace qovwmv
