// The synchronous reader of Windows Media files: opens a file, describes it (header attributes,
// codec list, streams, one output per stream with its media type) and hands out its samples one
// at a time, uncompressed (pictures as bottom-up 24-bit BGR, audio as 16-bit PCM) or as the media
// objects stored in the file, from the start or from a key frame found by SetRange.
// QueryInterface of a reader also answers IWMHeaderInfo3 and IWMProfile.
#pragma once

#include <cstdint>
#include <vector>

#include "qovcom/unknown.h"
#include "wmf_buffer.h"
#include "wmf_header_info.h"
#include "wmf_media_types.h"
#include "wmf_output_props.h"
#include "wmf_profile.h"

// {C7C8540F-5D8F-4DDB-920D-6E1AD4086325}
inline constexpr IID IID_IWMSyncReader = {0xC7C8540F, 0x5D8F, 0x4DDB, {0x92, 0x0D, 0x6E, 0x1A, 0xD4, 0x08, 0x63, 0x25}};

struct IWMSyncReader : IUnknown {
  // Opens the file at the UTF-16 path `url`, closing the file open before. Every stream is then
  // selected, delivers uncompressed samples and is read from the start. NS_E_FILE_NOT_FOUND,
  // NS_E_FILE_READ (cannot be read), NS_E_INVALID_DATA (empty, not a Windows Media file, or a
  // damaged header), E_INVALIDARG for a null or malformed path.
  virtual HRESULT Open(const OLECHAR* url) = 0;
  // Closes the file; NS_E_INVALID_REQUEST when none is open.
  virtual HRESULT Close() = 0;
  // Delivers from the key frame at or before `start` (100-ns units, preroll removed) of the
  // first selected video stream (else of the first selected stream), up to start + duration
  // (duration 0: to the end). A file whose "Seekable" attribute is false can only go back to
  // the start: any other start is NS_E_INVALID_REQUEST. E_INVALIDARG for a negative duration.
  virtual HRESULT SetRange(QWORD start, LONGLONG duration) = 0;
  // The next sample of stream `stream` (0: of any selected stream, in file order): its buffer,
  // presentation time and duration (100-ns units), WM_SF_ flags, output and stream number.
  // `sample`, `duration` and `flags` are all given or all null (null: the sample's time only,
  // and it stays next). NS_E_NO_MORE_SAMPLES at the end; NS_E_INVALID_REQUEST with no file or
  // for a stream not selected; E_INVALIDARG for an unknown stream, a null `time`, or stream 0
  // with both `output` and `streamNumber` null; NS_E_INVALID_OUTPUT_FORMAT for an uncompressed
  // sample of a stream the reader does not decode (MPEG-2 video, MPEG-1 audio, unknown codecs).
  virtual HRESULT GetNextSample(WORD stream, INSSBuffer** sample, QWORD* time, QWORD* duration, DWORD* flags,
                                DWORD* output, WORD* streamNumber) = 0;
  // Turns `count` streams on, off or to key frames only. Nothing changes when any number or
  // selection is invalid (E_INVALIDARG); NS_E_INVALID_REQUEST with no file.
  virtual HRESULT SetStreamsSelected(WORD count, WORD* streams, WMT_STREAM_SELECTION* selections) = 0;
  // TRUE: the stream's samples are its media objects as stored; FALSE: uncompressed.
  // E_INVALIDARG for an unknown stream; NS_E_INVALID_REQUEST with no file.
  virtual HRESULT SetReadStreamSamples(WORD stream, BOOL compressed) = 0;
  // One output per stream, numbered in header order; NS_E_INVALID_REQUEST with no file.
  virtual HRESULT GetOutputCount(DWORD* count) = 0;
  // New properties holding the output's uncompressed media type (the stored type for a stream
  // the reader does not decode). E_INVALIDARG for an output past the last.
  virtual HRESULT GetOutputProps(DWORD output, IWMOutputMediaProps** props) = 0;
  // Takes the media type of `props` for the output: only the output's own type is accepted,
  // and its AvgTimePerFrame kept; NS_E_INVALID_OUTPUT_FORMAT for any other type.
  virtual HRESULT SetOutputProps(DWORD output, IWMOutputMediaProps* props) = 0;
  // The stream number of an output; E_INVALIDARG for an output past the last.
  virtual HRESULT GetStreamNumberForOutput(DWORD output, WORD* stream) = 0;
};

// Creates a reader with no file open. `reserved` and `rights` are ignored. E_POINTER for a null
// `reader`, E_OUTOFMEMORY.
HRESULT WMCreateSyncReader(IUnknown* reserved, DWORD rights, IWMSyncReader** reader);

namespace wmf {

// Creates a reader and opens the file held in `bytes` (tests and fuzzing); the results of Open.
HRESULT CreateSyncReaderOnMemory(std::vector<uint8_t> bytes, IWMSyncReader** reader);

}  // namespace wmf
