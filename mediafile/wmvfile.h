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
// The object's state lives in value types (wmvfile_state.h) and in the two reads (VideoRead,
// AudioRead), each reset by assigning a fresh value; it is private. Tests reach it through one
// accessor of their own, WMVFileTestAccess.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "audio_read.h"
#include "codec_catalog.h"
#include "connection_point.h"
#include "error_table.h"
#include "frameconv/frame_converter.h"
#include "qovcom/bstr_owner.h"
#include "qovcom/com_ptr.h"
#include "qovcom/errorinfo.h"
#include "qovcom/heap_block.h"
#include "qovcom/out_pointer.h"
#include "qovcom/win32.h"
#include "qovwmv/audio_converter.h"
#include "qovwmv/mpeg2_decoder.h"
#include "qovcom_server/dual_dispatch.h"
#include "qovwmv/qovwmvfile.h"
#include "video_read.h"
#include "wmf_profile_manager.h"
#include "wmf_sync_reader.h"
#include "wmf_writer.h"
#include "wmvfile_state.h"

namespace qovwmv {

enum class PictureEffect;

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
  // with 0x80040300 "Unexpected error." when the mutex, a component or a runtime object cannot
  // be created or an exception arises; what was made is released by FinalRelease.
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
  // a header, stream or format that cannot be read, a stream of the kind the header announces
  // without an output, an audio format without channels or rate or that the AudioConverter
  // refuses as an argument, or a picture too large for any buffer gives error 4; no
  // AudioConverter for a file with audio, or no MPEG-2 decoder, error 9; any other
  // AudioConverter failure is returned as is, without a record; a buffer or frame array that
  // cannot be allocated, error 2; a missing reader, error 40.
  HRESULT OpenFile(BSTR fileName) override;
  // Needs state 0 (else error 7): the file frame rate := the array frame rate, the writer's
  // inputs declared (PCM in the audio input format, bottom-up 24-bit BGR of the profile's size
  // at that rate), the converter set up, writing begun. Error 8 for a frame rate that cannot
  // time pictures, error 6 for an audio input format without channels, error 3 when a writer
  // call fails; the state stays 0 and no file is begun on any failure.
  HRESULT CreateFile(BSTR fileName) override;
  // S_OK and nothing done in state 0; error 40 (state left at 1) when a replacement reader
  // cannot be made after an unseekable file; when writing, the pictures still queued are tried
  // once more before the file is ended; error 3 when ending the writing fails (state is then 0).
  HRESULT CloseFile() override;
  HRESULT ReadAudio(LONG nSamples, SAFEARRAY** pAudio) override;
  HRESULT ReadVideo(SAFEARRAY** pVideo) override;
  HRESULT ReadVideoFast(BYTE* pVideo, VARIANT_BOOL* Result) override;
  // Need state 2 (else error 7); S_OK and nothing done without such a stream. WriteAudio: one
  // block of 16-bit PCM stamped at the audio time reached; WriteVideo: one picture in
  // "ArrayColorSpace", converted and adapted to the file frame rate. Error 8 for an array that is
  // not of the kind or holds less than its bounds say, error 2 when memory runs out, error 3 when
  // the writer refuses sound or an exception arises while pictures are written out.
  HRESULT WriteAudio(SAFEARRAY** pAudio) override;
  HRESULT WriteVideo(SAFEARRAY** pVideo) override;
  // WriteVideo with the array descriptor itself in place of the byte pointer.
  HRESULT WriteVideoFast(BYTE* pVideo) override;
  // Seeks go to a picture (by milliseconds or audio sample through its picture; in array units
  // with arrayUnits): the next ReadVideo delivers that picture, the audio resumes at its time.
  // Error 7 outside reading, without video (SeekToSample: without audio), and on a file that
  // cannot seek for any target but the first picture; error 4 when a reader cannot be placed or
  // an MPEG-2 stream has no start before the target.
  HRESULT Seek(LONG timePos) override;
  HRESULT SeekToFrame(LONG framePos) override;
  HRESULT SeekToSample(LONG samplePos) override;
  // Error 7 while writing or after the first picture of a read; error 9 without an
  // AudioConverter; error 8, nothing changed, for a rate outside 1,000..384,000 Hz or a channel
  // value whose code is not 1..8; a failing AudioConverter result as it came.
  HRESULT SetAudioArrayFormat(LONG Frequency, LONG Channels) override;
  // Error 7 after the first picture of a read; error 8, nothing changed, for a size that is not
  // positive or that no array can hold, or a rate that is not positive and finite; error 2 when
  // the new frame arrays cannot be made (the old format stays).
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
  // Any state: replaces the profile table with the profiles of a profile list file (a null or
  // empty name: WMSysPr9.prx in the Windows directory). Error 40 when the XML document object
  // cannot be made, the file does not load or has no PRX root (table empty), or a profile
  // lacks a part it needs or the list is longer than the table (the rows before it stay).
  HRESULT LoadWMVProfileFile(BSTR profileFileName) override;
  // Selects profile nProfile, clamped into 1..count (kCustomProfileNumber: the custom profile),
  // hands it to the writer and takes the writer's input formats. Error 40 for an empty table
  // (before the state test), error 7 outside state 0, BuildCustomProfile's code, error 40 when
  // the profile does not load or the writer refuses it or its inputs cannot be read; nothing
  // is rolled back.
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
  // The profile number that selects the custom profile built from the extra parameters.
  static constexpr LONG kCustomProfileNumber = 1001;
  // The largest interleaving rate that is stored.
  static constexpr LONG kMaxInterleavingRate = 76;

  // Channel code (interleaved channels) to the channel value clients see: 4 -> 6, 5 -> 7,
  // 6 -> 9, 7 -> 10, 8 -> 12; every other value maps to itself.
  static int32_t ChannelCodeToCount(int32_t code);
  // Channel value to channel code: 6 -> 4, 7 -> 5, 9 -> 6, 10 -> 7, 12 -> 8; every other value
  // maps to itself.
  static int32_t ChannelCountToCode(int32_t count);


 protected:
  // The queues, the profile texts and the names free themselves.
  ~CWMVFile() = default;

 private:
  friend class WMVFileTestAccess;

  // Holds the object's mutex for its scope; the same thread may take it again. The result of
  // the wait is not examined: the mutex exists whenever a method runs.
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
      return ReportError(ErrorCode::kUnexpected);
    }
  }

  // The body of a getter: E_POINTER for a null out, else *out := value() under the lock.
  template <class T, class Value>
  HRESULT LockedGet(T* out, Value&& value) {
    return Locked([&]() -> HRESULT {
      if (const HRESULT hr = qovcom::ClearOut(out); FAILED(hr)) return hr;
      *out = static_cast<T>(value());
      return S_OK;
    });
  }

  // The object's own interface, for the methods that call one another.
  IWMVFile* Self() { return static_cast<IWMVFile*>(this); }

  // Puts the per-file positions and values back (takes the lock itself); cannot fail.
  void ResetFileState();
  bool Reading() const { return state == kFileReading; }

  // A one-dimensional array of `length` elements of type vt, lower bound 0; null when it
  // cannot be made. Length 0 gives the empty array that means "nothing to deliver".
  static SAFEARRAY* CreateVectorArray(ULONG length, VARTYPE vt);
  // *out := an empty array of type vt: S_OK, or error 2 when it cannot be made.
  static HRESULT DeliverNothing(VARTYPE vt, SAFEARRAY** out);

  // Chooses the first output of `reader` of major type `majorType`: its stream number, a copy
  // of its media type, the stream selected and read from the start, compressed for MPEG-2
  // video and MPEG-1 audio. S_OK with nothing set (mediaType left empty) when there is no such
  // output; the failing runtime call's result otherwise.
  HRESULT SelectReaderOutput(IWMSyncReader* reader, const GUID& majorType, uint16_t* streamNumber,
                             MediaTypeCopy* mediaType);

  // Releases `reader` and puts a new one in its place (null when creation fails); the result
  // of WMCreateSyncReader.
  HRESULT ReplaceReader(ComPtr<IWMSyncReader>& reader);
  // True when both readers exist; a method that needs them fails with code 40 otherwise.
  bool ReadersPresent() const { return audioReader && videoReader; }

  // The parts of OpenFile, in order; each returns S_OK or the method's failing result, already
  // reported (a component's own result is passed on unchanged, without a record). `duration`
  // is the file's "Duration" attribute, in the runtime's 100-ns units.
  HRESULT OpenReaders(BSTR fileName);
  HRESULT ReadHeaderInfo(uint64_t* duration);
  HRESULT ReadStreamList();
  HRESULT OpenAudioStream(uint64_t duration);
  HRESULT OpenVideoStream(uint64_t duration);
  void SetUpReadingConverter();
  // The bitrate (bit/s) the stream list gave the stream `streamNumber`; false when it gave none.
  bool StreamBitrate(uint16_t streamNumber, uint32_t* bitrate) const;

  // ---- MPEG-2 video path ----
  // Decodes from the start until the first picture to learn the size, aspect, bitrate and
  // frame duration; quiet on failure.
  void PrimeMpeg2Decoder();
  // The MPEG-2 part of a seek: the video reader moved to a start code before `targetMs`, the
  // decoder reset and run forward to the first picture decoding can start from, held in
  // lastFrame. The time reached (ms), or -1 when no start is found or a reader call fails.
  int32_t SeekMpeg2(int32_t targetMs);

  // ---- Extra parameters ----
  // Hands a picture key just stored to the converter on its side (the file side is the source
  // when reading, the target when writing); in state 0 only what OpenFile and CreateFile do not
  // hand over themselves. Error 2 when the frame arrays cannot be made anew.
  HRESULT ApplyPictureSetting(PictureEffect effect);

  // ---- Profile table and selection ----
  // Builds the custom profile from the extra parameters into wmProfile and the table's custom
  // row, and empties the table; kNone, or the code to report. On a failure wmProfile is left
  // empty and the table untouched.
  ErrorCode BuildCustomProfile();
  // Hands wmProfile to the writer, takes its name into profileName and lets it go; clears the
  // input flags of currentProfile. kNone or kUnexpected.
  ErrorCode HandProfileToWriter();
  // The writer's first audio and first video input formats into sourceWaveFormat and
  // sourceVideoHeader, with currentProfile's input flags; kNone or kUnexpected.
  ErrorCode TakeWriterInputFormats();

  // ---- Writing ----
  // The converter for the direction array picture to writer picture: the client's pictures in
  // "ArrayColorSpace" into bottom-up 24-bit BGR of the profile's size; then ApllySettings.
  void SetUpWritingConverter();
  // Queues one converted picture (Hp rows of `frameSize` / Hp bytes) by the frame-rate rule,
  // writing out as it goes; error 2 when a repeat copy cannot be made, error 3 when an
  // exception arises while the queue is written out.
  HRESULT QueueByFrameRate(qovcom::HeapBlock<uint8_t> picture, uint32_t frameSize);
  // Writes out the queue until it is empty or the writer refuses; error 3 on an exception.
  HRESULT WriteOutVideoQueue();

  // ---- Lock and state ----
  HANDLE mutex = nullptr;       // the object's re-entrant lock
  int32_t state = kFileClosed;  // FileState
  HRESULT lastResult = S_OK;    // last result of the runtime or the AudioConverter

  // ---- Windows Media objects and components (one reference each) ----
  ComPtr<IAudioConverter> audioConverter;
  ComPtr<IWMSyncReader> audioReader;  // delivers the audio; opens the same file as videoReader
  ComPtr<IWMSyncReader> videoReader;  // delivers the video; header, codecs and streams at opening
  ComPtr<IWMWriter> writer;
  ComPtr<IWMProfileManager> profileManager;
  ComPtr<IWMProfile> wmProfile;               // while a profile is selected or built
  ComPtr<IMpeg2VideoDecoder> mpeg2Decoder;    // from the first MPEG-2 video file on
  std::unique_ptr<frameconv::CFrameConverter> frameConverter;  // automatic strides off
  std::unique_ptr<CodecCatalog> codecCatalog;

  // ---- The file, the client's formats and the settings ----
  FileDescription file;
  ArrayFormat arrays;
  ReadSettings settings;
  PictureSettings picture;
  EncodingSettings encoding;

  // ---- The reads ----
  VideoRead videoRead{file, lastResult};
  AudioRead audioRead{file, arrays, lastResult};
  std::deque<DecodedPicture> decodedQueue;  // MPEG-2 pictures waiting for their time
  Mpeg2Read mpeg2Read{file, lastResult, decodedQueue};

  // ---- Profiles and writing ----
  ProfileTable profileTable;
  int32_t profileNumber = 1;     // 1-based; 0 for the custom profile
  qovcom::BstrOwner profileName;  // of the profile last given to the writer
  CurrentProfile currentProfile;
  WritingState writing;

  // ---- Codec names ----
  qovcom::BstrOwner videoCodecName;
  qovcom::BstrOwner audioCodecName;

  ConnectionPoint events_;
};

}  // namespace qovwmv
