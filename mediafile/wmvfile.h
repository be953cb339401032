// CWMVFile: the object behind the WMVFile class. One object stands for at most one Windows
// Media file at a time, opened for reading or created for writing. It serves IWMVFile (dual:
// its IDispatch half answers from the module's type library), ISupportErrorInfo (yes for
// IWMVFile only) and IConnectionPointContainer with one connection point for _IWMVFileEvents,
// through which nothing is ever sent.
//
// Reference counting and identity come from qovcom::ComObject / ComAggregatedObject; this
// class supplies InterfaceFor, FinalConstruct and FinalRelease for them.
//
// Every IWMVFile method holds the object's re-entrant lock (ObjectLock) from entry to every
// exit, reports failures through ReportError and answers an exception with code 40. Methods
// that call other methods go through the object's own interface (Self()), taking the lock
// again on the same thread.
//
// The fields below are the object's whole state, grouped by area. They are public so that the
// files that implement the members (one per area) and the tests read them by name; clients
// only ever see IWMVFile.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "codec_catalog.h"
#include "connection_point.h"
#include "error_table.h"
#include "frame_converter.h"
#include "qovcom/com_ptr.h"
#include "qovcom/errorinfo.h"
#include "qovcom/win32.h"
#include "qovwmv/audio_converter.h"
#include "qovwmv/mpeg2_decoder.h"
#include "qovcom/dual_dispatch.h"
#include "qovwmv/qovwmvfile.h"
#include "wmf_profile_manager.h"
#include "wmf_sync_reader.h"
#include "wmf_writer.h"

namespace qovwmv {

// The value of CWMVFile::state.
enum FileState : int32_t {
  kFileClosed = 0,   // no file
  kFileReading = 1,  // opened for reading
  kFileWriting = 2,  // created for writing
};

// The sample behind the held picture of the video read, in 100-ns units.
struct HeldSample {
  int64_t time = 0;
  int64_t duration = 0;
};

// Converted audio read but not yet delivered: a process-heap block of interleaved 16-bit
// samples and its length in sample frames (arrayChannelCode values a frame). Null samples with
// length 0 when empty.
struct AudioLeftover {
  int16_t* samples = nullptr;
  int32_t length = 0;
};

// The values of the selected profile (writing) that the properties report outside state 1.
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

// Rows read from a profile list file, as parallel arrays: profile number n (1-based) is row n
// (row 0 unused). Rows past profileCount are not valid, whatever they still hold.
struct WMVProfileTable {
  static constexpr int32_t kRows = 1000;
  BSTR profileText[kRows] = {};  // XML text of the profile element; null until read
  VARIANT_BOOL hasAudio[kRows] = {};
  VARIANT_BOOL hasVideo[kRows] = {};
  double videoFrameRate[kRows] = {};
  int32_t videoWidth[kRows] = {};
  int32_t videoHeight[kRows] = {};
  int32_t videoBitrate[kRows] = {};
  int32_t audioFrequency[kRows] = {};
  int32_t audioChannels[kRows] = {};
  int32_t audioBitrate[kRows] = {};
};

// One decoded MPEG-2 picture waiting for its time; the entry owns the picture.
struct DecodedPicture {
  SAFEARRAY* picture = nullptr;  // three-dimensional byte array from the decoder
  int32_t timeMs = 0;            // start of the sample whose decoding gave it
};

// One converted picture waiting for the writer; the entry owns its buffer.
struct WriteQueueEntry {
  uint8_t* buffer = nullptr;  // process-heap block: bottom-up 24-bit BGR, padded rows
  int32_t timeMs = 0;         // presentation time
  uint32_t size = 0;          // bytes handed to the writer
};

// The values behind the named extra parameters (SetAdditionalParam / GetAdditionalParam), one
// member per stored key, named after the key. The initialisers are the values after creation.
struct ExtraParameters {
  // Picture keys.
  int32_t colorSpace = static_cast<int32_t>(0x80000040);       // "ColorSpace" (read only)
  int32_t arrayColorSpace = static_cast<int32_t>(0x80000040);  // "ArrayColorSpace"
  VARIANT_BOOL aspectRatioExist = VARIANT_FALSE;               // "AspectRatioExist" (read only)
  int32_t aspectRatioX = 0;                                    // "AspectRatioX"
  int32_t aspectRatioY = 1;                                    // "AspectRatioY"
  int32_t arrayAspectRatioX = 0;                               // "ArrayAspectRatioX"
  int32_t arrayAspectRatioY = 1;                               // "ArrayAspectRatioY"
  int32_t borderGrayScale = 0;                                 // "BorderGrayScale"
  int32_t cropScale = 0;                                       // "CropScale"
  VARIANT_BOOL deinterlaceEnabled = VARIANT_FALSE;             // "DeinterlaceEnabled"
  int32_t deinterlaceMethod = 0;                               // "DeinterlaceMethod"
  // Encoding keys of the custom profile.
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

// The IDispatch half comes from qovcom::DualObject, served from the module's type library.
class CWMVFile : public qovcom::DualObject<IWMVFile, &IID_IWMVFile>, public ISupportErrorInfo, public IConnectionPointContainer {
 public:
  // Cannot fail: no connections, nothing acquired yet, the profile texts null, the queues empty.
  CWMVFile();
  CWMVFile(const CWMVFile&) = delete;
  CWMVFile& operator=(const CWMVFile&) = delete;

  // The interface pointer for iid without a reference, or null. IUnknown, IDispatch and
  // IWMVFile give the same pointer.
  void* InterfaceFor(REFIID iid);
  // Second phase of creation: the mutex, the AudioConverter, both readers, the writer, the
  // profile manager, the codec catalogue and the frame converter, then the defaults. Fails
  // with 0x80040300 "Unexpected error." when a component or runtime object cannot be created
  // or an exception arises; what was made is released by FinalRelease.
  HRESULT FinalConstruct();
  // Releases everything the object holds, in a fixed order, each item only if present; takes
  // no lock, reports nothing, neither closes the readers nor ends writing.
  void FinalRelease();

  // S_OK for IID_IWMVFile, S_FALSE for any other interface.
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // An enumerator over the one connection point; E_POINTER for a null out.
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  // The point of DIID__IWMVFileEvents; CONNECT_E_NOCONNECTION for another interface,
  // E_POINTER for a null out.
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

  // IWMVFile, in vtable order.
  // Needs state 0 (else error 7); a reader that cannot open the file is replaced (error 4);
  // a header, stream or format that cannot be read, or a stream of the kind the header
  // announces without an output, gives error 4; no AudioConverter for a file with audio, or no
  // MPEG-2 decoder, error 9; an AudioConverter failure is returned as is, without a record; a
  // buffer or frame array that cannot be allocated, error 2; a missing reader, error 40.
  HRESULT OpenFile(BSTR fileName) override;
  HRESULT CreateFile(BSTR fileName) override;
  // S_OK and nothing done in state 0; error 40 (state left at 1) when a replacement reader
  // cannot be made after an unseekable file; error 3 when ending the writing fails (state is
  // then 0).
  HRESULT CloseFile() override;
  HRESULT ReadAudio(LONG nSamples, SAFEARRAY** pAudio) override;
  HRESULT ReadVideo(SAFEARRAY** pVideo) override;
  HRESULT ReadVideoFast(BYTE* pVideo, VARIANT_BOOL* Result) override;
  HRESULT WriteAudio(SAFEARRAY** pAudio) override;
  HRESULT WriteVideo(SAFEARRAY** pVideo) override;
  HRESULT WriteVideoFast(BYTE* pVideo) override;
  HRESULT Seek(LONG timePos) override;
  HRESULT SeekToFrame(LONG framePos) override;
  HRESULT SeekToSample(LONG samplePos) override;
  HRESULT SetAudioArrayFormat(LONG Frequency, LONG Channels) override;
  HRESULT SetVideoArrayFormat(LONG Width, LONG Height, double frameRate) override;
  // Any state: true exactly when the file's first 16 bytes are the ASF header object
  // identifier, false for a shorter file; error 3 (Result untouched) when it cannot be opened
  // (a null name or a directory included); E_POINTER for a null Result.
  HRESULT IsWMVFile(BSTR fileName, VARIANT_BOOL* Result) override;
  HRESULT SkipVideo(LONG nFrames) override;
  HRESULT SkipAudio(LONG nSamples) override;
  // Properties: the file's values in state 1, the selected profile's otherwise; positions and
  // durations as they stand. E_POINTER for a null out pointer.
  HRESULT get_hasAudio(VARIANT_BOOL* pVal) override;
  // Accepted and ignored.
  HRESULT put_hasAudio(VARIANT_BOOL newVal) override;
  HRESULT get_audioFormatTag(LONG* pVal) override;
  HRESULT get_audioChannels(LONG* pVal) override;
  HRESULT get_audioFrequency(LONG* pVal) override;
  HRESULT get_audioBitrate(LONG* pVal) override;
  HRESULT get_audioCurrentTime(LONG* pVal) override;
  HRESULT get_audioCurrentSample(LONG* pVal) override;
  HRESULT get_audioDuration(LONG* pVal) override;
  HRESULT get_audioSamplesCount(LONG* pVal) override;
  // A new copy (null when the name is null); error 40 when the copy cannot be made.
  HRESULT get_audioCodecName(BSTR* pVal) override;
  HRESULT get_hasVideo(VARIANT_BOOL* pVal) override;
  // Accepted and ignored.
  HRESULT put_hasVideo(VARIANT_BOOL newVal) override;
  HRESULT get_videoDuration(LONG* pVal) override;
  HRESULT get_videoFramesCount(LONG* pVal) override;
  HRESULT get_videoFrameRate(double* pVal) override;
  HRESULT get_videoWidth(LONG* pVal) override;
  HRESULT get_videoHeight(LONG* pVal) override;
  HRESULT get_videoCurrentTime(LONG* pVal) override;
  HRESULT get_videoCurrentFrame(LONG* pVal) override;
  // kbit/s while reading, the profile's bit/s otherwise.
  HRESULT get_videoBitrate(LONG* pVal) override;
  // A new copy (null when the name is null); error 40 when the copy cannot be made.
  HRESULT get_videoCodecName(BSTR* pVal) override;
  HRESULT LoadWMVProfileFile(BSTR profileFileName) override;
  HRESULT SetWMVProfileNum(LONG nProfile) override;
  HRESULT GetWMVProfileNum(LONG* pVal) override;
  HRESULT GetWMVProfileCount(LONG* pVal) override;
  // A new copy; null when the name is null or cannot be copied.
  HRESULT GetWMVProfileName(BSTR* pVal) override;
  HRESULT IsWMVFileIndexed(VARIANT_BOOL* pVal) override;
  HRESULT get_InterleavingRate(LONG* pVal) override;
  // kArrayUnitsOn / kArrayUnitsOff switch array units; 0..76 is stored; anything else is
  // ignored. Always S_OK.
  HRESULT put_InterleavingRate(LONG newVal) override;
  HRESULT get_ResizingMode(LONG* pVal) override;
  // A value outside 0..3 becomes 0; reaches the converter at once. Always S_OK.
  HRESULT put_ResizingMode(LONG newVal) override;
  HRESULT GetKeyFrameCount(LONG* pVal) override;
  // Always -1.
  HRESULT GetKeyFrameNum(LONG keyFrameIndex, LONG* pVal) override;
  // Always true.
  HRESULT IsKeyFrame(LONG nFrame, VARIANT_BOOL* pVal) override;
  HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) override;
  HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) override;

  // The two put values of InterleavingRate that switch array units on and off; neither is
  // stored as the interleaving rate.
  static constexpr LONG kArrayUnitsOn = 1000;
  static constexpr LONG kArrayUnitsOff = 1001;
  // The largest interleaving rate that is stored.
  static constexpr LONG kMaxInterleavingRate = 76;

  // Channel code (interleaved channels) to the channel value clients see: 4 -> 6, 5 -> 7,
  // 6 -> 9, 7 -> 10, 8 -> 12; every other value maps to itself.
  static int32_t ChannelCodeToCount(int32_t code);
  // Channel value to channel code: 6 -> 4, 7 -> 5, 9 -> 6, 10 -> 7, 12 -> 8; every other value
  // maps to itself.
  static int32_t ChannelCountToCode(int32_t count);

  // ---- Lock and state ----
  HANDLE mutex = nullptr;      // the object's re-entrant lock; null when it cannot be made
  int32_t state = kFileClosed;  // FileState
  HRESULT lastResult = S_OK;   // last result of the runtime or the AudioConverter

  // ---- Windows Media objects and components (one reference each) ----
  ComPtr<IAudioConverter> audioConverter;
  ComPtr<IWMSyncReader> audioReader;  // delivers the audio; opens the same file as videoReader
  ComPtr<IWMSyncReader> videoReader;  // delivers the video; header, codecs and streams at opening
  ComPtr<IWMWriter> writer;
  ComPtr<IWMProfileManager> profileManager;
  ComPtr<IWMProfile> wmProfile;               // while a profile is selected or built
  ComPtr<IMpeg2VideoDecoder> mpeg2Decoder;    // from the first MPEG-2 video file on
  std::unique_ptr<CFrameConverter> frameConverter;  // automatic strides off
  std::unique_ptr<CodecCatalog> codecCatalog;

  // ---- Streams and formats of the file ----
  uint16_t audioStreamNumber = 0;
  uint16_t videoStreamNumber = 0;
  // Copies of the chosen outputs' media types: one process-heap block each, the structure
  // followed by its format block; null when none.
  WM_MEDIA_TYPE* audioMediaType = nullptr;
  WM_MEDIA_TYPE* videoMediaType = nullptr;
  bool isMpeg2Video = false;        // pictures come through the MPEG-2 decoder
  bool isMpeg1Audio = false;        // audio samples go compressed to the AudioConverter
  bool sequenceHeaderSeen = false;  // the MPEG-2 seek has met a sequence header
  BITMAPINFOHEADER sourceVideoHeader{};  // reading: the file's picture; writing: the writer's input
  uint8_t mpeg2FormatHeader[136] = {};   // first 136 bytes of an MPEG-2 video format block
  WAVEFORMATEX sourceWaveFormat{};       // reading: the file's audio; writing: the writer's input
  VARIANT_BOOL fileHasAudio = VARIANT_FALSE;
  VARIANT_BOOL fileHasVideo = VARIANT_FALSE;
  VARIANT_BOOL fileSeekable = VARIANT_FALSE;
  int32_t audioInputIndex = 0;  // writer input numbers
  int32_t videoInputIndex = 0;

  // ---- Positions, durations and counts (ms; audio positions in sample frames) ----
  int32_t audioDurationMs = 0;
  int32_t audioBitrate = 0;      // bit/s
  int32_t audioSampleCount = 0;  // at the file's sample rate
  int32_t audioTimeMs = 0;
  int32_t audioSamplePos = 0;
  bool audioAfterSeek = true;    // the next audio block gets silence up to its time
  AudioLeftover audioLeftover;
  double sourceFrameRate = 0.0;  // reading: the file's; writing: fixed by CreateFile
  int32_t videoDurationMs = 0;
  int32_t videoBitrate = 0;      // kbit/s
  int32_t videoFrameCount = 0;   // in the file (reading) or queued (writing)
  int32_t videoTimeMs = 0;
  int32_t sourceFrameIndex = 0;  // taken from the file (reading) or queued (writing)
  int32_t arrayFrameIndex = 0;   // array pictures delivered (reading)
  int32_t clientFrameCount = 0;  // pictures received from the client (writing)
  HeldSample heldSample;
  int32_t heldEndMs = 0;         // until when the held picture stands
  bool repeatDelivered = false;  // the held picture went out during this ReadVideoFast call
  bool fetchNeeded = true;       // false while decodedFrame holds a picture converted ahead

  // ---- Array formats (what the client sees) ----
  int32_t arrayWidth = 320;
  int32_t arrayHeight = 240;
  double arrayFrameRate = 30.0;
  int32_t arrayAudioFrequency = 0;
  int32_t arrayChannelCode = 0;
  int32_t interleavingRate = 0;  // 0..76
  bool arrayUnits = false;
  int32_t resizingMode = 0;      // 0..3

  // ---- Profile table and current profile ----
  int32_t profileCount = 0;
  WMVProfileTable profileTable;
  int32_t profileNumber = 1;   // 1-based; 0 for the custom profile
  BSTR profileName = nullptr;  // of the profile last given to the writer
  CurrentProfile currentProfile;

  // ---- Frame arrays and queues ----
  // Pictures of the video read, three-dimensional byte arrays {bytes per pixel, array width,
  // array height}: made by OpenFile, destroyed by CloseFile.
  SAFEARRAY* lastFrame = nullptr;
  SAFEARRAY* decodedFrame = nullptr;
  SAFEARRAY* repeatCache = nullptr;
  std::deque<DecodedPicture> decodedQueue;
  std::deque<WriteQueueEntry> writeQueue;
  WriteQueueEntry pendingWriteFrame;

  // ---- Codec names ----
  BSTR videoCodecName = nullptr;
  BSTR audioCodecName = nullptr;

  // ---- Extra-parameter values ----
  ExtraParameters extraParams;

 protected:
  // Empties both queues, frees profileName and the profile texts.
  ~CWMVFile();

 private:
  // Holds the object's mutex for its scope; the same thread may take it again. The result of
  // the wait is not examined (without a mutex the methods run unlocked).
  class ObjectLock {
   public:
    explicit ObjectLock(HANDLE mutex);
    ~ObjectLock();
    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;

   private:
    HANDLE mutex_;
  };

  // Runs body under the object's lock; an exception escaping it is answered with code 40.
  template <class Body>
  HRESULT Locked(Body&& body) {
    ObjectLock lock(mutex);
    try {
      return body();
    } catch (...) {
      return ReportError(40);
    }
  }

  // The body of a getter: E_POINTER for a null out, else *out := value() under the lock.
  template <class T, class Value>
  HRESULT LockedGet(T* out, Value&& value) {
    return Locked([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = static_cast<T>(value());
      return S_OK;
    });
  }

  // The object's own interface, for the methods that call one another.
  IWMVFile* Self() { return static_cast<IWMVFile*>(this); }

  // Puts the per-file fields back (takes the lock itself); cannot fail.
  void ResetFileState();
  // The encoding keys of the extra parameters take their values after creation.
  void SetEncodingDefaults();

  // A one-dimensional array of `length` elements of type vt, lower bound 0; null when it
  // cannot be made. Length 0 gives the empty array that means "nothing to deliver".
  static SAFEARRAY* CreateVectorArray(ULONG length, VARTYPE vt);

  // Chooses the first output of `reader` of major type `majorType`: its stream number, a
  // process-heap copy of its media type, the stream selected and read from the start,
  // compressed for MPEG-2 video and MPEG-1 audio. S_OK with nothing set (mediaType left null)
  // when there is no such output; the failing runtime call's result otherwise.
  HRESULT SelectReaderOutput(IWMSyncReader* reader, const GUID& majorType, uint16_t* streamNumber,
                             WM_MEDIA_TYPE** mediaType);

  // Releases `reader` and puts a new one in its place (null when creation fails); the result
  // of WMCreateSyncReader.
  HRESULT ReplaceReader(ComPtr<IWMSyncReader>& reader);
  // True when both readers exist; a method that needs them fails with code 40 otherwise.
  bool ReadersPresent() const { return audioReader && videoReader; }

  // The parts of OpenFile, in order; each returns S_OK or the method's failing result, already
  // reported (a component's own result is passed on unchanged, without a record). `duration`
  // is the file's "Duration" attribute, 100-ns units.
  HRESULT OpenReaders(BSTR fileName);
  HRESULT ReadHeaderInfo(uint64_t* duration);
  HRESULT ReadStreamList();
  HRESULT OpenAudioStream(uint64_t duration);
  HRESULT OpenVideoStream(uint64_t duration);
  void SetUpReadingConverter();
  // Forgets what an earlier opening (also a failed one) or the writing formats left in the
  // fields that describe an opened file, so that each opening starts from a closed object's
  // values.
  void ForgetFileDescription();

  // lastFrame, decodedFrame and repeatCache anew, {BytesPerPixel of the converter's target,
  // target width, target height} with lower bounds 0 (a negative size counts as 0); false, the
  // three left null, when one cannot be made.
  bool CreateFrameArrays();
  // Destroys the three frame arrays, leaving them null.
  void DestroyFrameArrays();
  // Frees audioLeftover, leaving it empty.
  void FreeAudioLeftover();
  // Frees a media-type copy, leaving it null.
  static void FreeMediaType(WM_MEDIA_TYPE*& mediaType);

  // ---- Video reading (wmvfile_video_read.cpp) ----
  // Takes the next due picture into the client's picture array with sample-and-hold: true when
  // a picture stands in it or the held picture was already delivered in this call, false when
  // no sample could be had.
  bool ReadNextFrame(SAFEARRAY* clientArray);

  // ---- MPEG-2 video path ----
  // Decodes from the start until the first picture to learn the size, aspect, bitrate and
  // frame duration; quiet on failure.
  void PrimeMpeg2Decoder();
  // The MPEG-2 part of SeekToFrame: the time reached, or -1.
  int32_t SeekMpeg2(int32_t targetMs);
  // The MPEG-2 form of ReadNextFrame, with the same contract; until the MPEG-2 read is written,
  // false (no picture).
  bool ReadNextMpeg2Frame(SAFEARRAY* clientArray);
  // Destroys every picture of decodedQueue and empties it.
  void ClearDecodedFrames();
  // Destroys the first picture of decodedQueue and removes its entry.
  void DropFirstDecodedFrame();

  // ---- Audio reading (wmvfile_audio_read.cpp) ----
  // One sample of the audio reader converted to array-format PCM, with silence in front after
  // opening and after each seek; an empty array when nothing was read.
  HRESULT ReadAudioBlock(SAFEARRAY** block);
  // The 16-bit samples behind the wave-format header of a converter output (null input: an
  // empty array); null when the array cannot be made.
  static SAFEARRAY* StripWaveHeader(SAFEARRAY* converted);

  ConnectionPoint events_;
};

}  // namespace qovwmv
