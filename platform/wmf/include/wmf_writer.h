// The writer of new Windows Media files and the properties of its inputs. Its profile comes as an
// IWMProfile (SetProfile, read through wmf_writer_profile_from_profile.h) or directly as a
// wmf::WriterProfile (wmf_writer_profile.h); each profile stream is one input, which takes
// pictures (bottom-up RGB24 or the stream's uncompressed format) or PCM blocks. BeginWriting
// creates the file, WriteSample encodes and stores each sample, EndWriting completes the file.
// Pictures keep the times they are written with; sound is timed by itself: each block follows
// the one before it, from the first block's time (a trailing part of a sample frame is dropped).
// Results: NS_E_INVALID_REQUEST for a call in the wrong state (no profile, no file name, a
// sample before BeginWriting or after EndWriting), NS_E_INVALID_INPUT_FORMAT for an input type
// the stream cannot take, E_INVALIDARG for a sample whose size is not one picture of the input
// format (the sample is not taken, writing goes on), NS_E_FILE_OPEN_FAILED when the file cannot
// be created, NS_E_FILE_WRITE when it cannot be written (the file stays announced unfinished and
// later calls fail the same way).
#pragma once

#include "qovcom/unknown.h"
#include "wmf_buffer.h"
#include "wmf_media_props.h"
#include "wmf_media_types.h"
#include "wmf_profile.h"

// {83122DDB-4276-4354-AE64-89AE47F8B6B2}
inline constexpr IID IID_IWMWriter = {0x83122DDB, 0x4276, 0x4354, {0xAE, 0x64, 0x89, 0xAE, 0x47, 0xF8, 0xB6, 0xB2}};
// {F1F4DBCA-882E-4D43-B6F2-74741B3E91D3}
inline constexpr IID IID_IWMInputMediaProps = {0xF1F4DBCA, 0x882E, 0x4D43, {0xB6, 0xF2, 0x74, 0x74, 0x1B, 0x3E, 0x91, 0xD3}};

// The media type of one writer input: the three methods of IWMMediaProps.
struct IWMInputMediaProps : IWMMediaProps {};

struct IWMWriter : IUnknown {
  // Takes the profile of the file to write: its streams become the writer's inputs, in the
  // profile's order. The profile's values are copied; later changes to it do not reach the
  // writer. E_POINTER for null, E_INVALIDARG for a profile without streams, the results of
  // wmf::SetWriterProfile for streams the writer cannot take (nothing changes then).
  virtual HRESULT SetProfile(IWMProfile* profile) = 0;
  // The UTF-16 path of the file to write.
  virtual HRESULT SetOutputFilename(const WCHAR* fileName) = 0;
  // Inputs of the profile set.
  virtual HRESULT GetInputCount(DWORD* count) = 0;
  // New properties holding the media type of input `input`.
  virtual HRESULT GetInputProps(DWORD input, IWMInputMediaProps** props) = 0;
  // Takes the media type of `props` for input `input`.
  virtual HRESULT SetInputProps(DWORD input, IWMInputMediaProps* props) = 0;
  // Starts writing the file.
  virtual HRESULT BeginWriting() = 0;
  // Completes the file.
  virtual HRESULT EndWriting() = 0;
  // A new buffer of `size` bytes for one sample.
  virtual HRESULT AllocateSample(DWORD size, INSSBuffer** sample) = 0;
  // Writes one sample of input `input` at `time` (100-ns units).
  virtual HRESULT WriteSample(DWORD input, QWORD time, DWORD flags, INSSBuffer* sample) = 0;
};

// Creates a writer with no profile. `reserved` is ignored. E_POINTER for a null `writer`,
// E_OUTOFMEMORY.
HRESULT WMCreateWriter(IUnknown* reserved, IWMWriter** writer);
