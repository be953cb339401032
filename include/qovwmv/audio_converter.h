// Client view of the AudioConverter component (module libqovaudioconverter.so): its class,
// interface and type library identifiers, programmatic identifiers, and the dual interface in
// vtable order with its dispids.
//
// The converter turns a stream of wave-format-tagged byte blocks — PCM, IEEE float, or
// compressed MPEG-1 audio layers I to III — into 16-bit signed interleaved PCM at a chosen rate
// and channel count, keeping its state between calls so that the joined outputs are the
// converted stream. Every block it returns starts with an 18-byte WAVEFORMATEX (cbSize 0)
// describing the output.
#pragma once

#include "qovcom/dispatch.h"
#include "qovcom/guid.h"
#include "qovcom/oleauto.h"

// {BF86613F-8399-4AF4-93DB-4E03BFA4385B}: the AudioConverter class.
inline constexpr CLSID CLSID_AudioConverter = {
    0xBF86613F, 0x8399, 0x4AF4, {0x93, 0xDB, 0x4E, 0x03, 0xBF, 0xA4, 0x38, 0x5B}};
// {D3BC6A06-602D-4F2B-A7C3-C464487DDBAA}: IAudioConverter.
inline constexpr IID IID_IAudioConverter = {
    0xD3BC6A06, 0x602D, 0x4F2B, {0xA7, 0xC3, 0xC4, 0x64, 0x48, 0x7D, 0xDB, 0xAA}};
// {F749BEF1-6986-4506-9439-706F4F7C35AA}: the type library QovAudioConverterLib 1.0.
inline constexpr GUID LIBID_QovAudioConverterLib = {
    0xF749BEF1, 0x6986, 0x4506, {0x94, 0x39, 0x70, 0x6F, 0x4F, 0x7C, 0x35, 0xAA}};

// Programmatic identifiers the module registers (the version-independent one's CurVer names
// the versioned one).
inline constexpr const char* kProgIdAudioConverter = "QovWMVFile.AudioConverter.1";
inline constexpr const char* kProgIdAudioConverterIndependent = "QovWMVFile.AudioConverter";

// The argument of IAudioConverter::Reset that the media file engine passes.
inline constexpr LONG kAudioConverterResetAll = 20;

// Wave format tags Convert takes; 0xFFFE (extensible) carries PCM or IEEE float.
inline constexpr WORD kWaveFormatPcm = 0x0001;
inline constexpr WORD kWaveFormatIeeeFloat = 0x0003;
inline constexpr WORD kWaveFormatMpeg = 0x0050;
inline constexpr WORD kWaveFormatMpegLayer3 = 0x0055;
inline constexpr WORD kWaveFormatExtensible = 0xFFFE;

// Dispids of IAudioConverter.
namespace AudioConverterDispId {
inline constexpr DISPID Flush = 0x1;
inline constexpr DISPID Reset = 0x2;
inline constexpr DISPID Convert = 0x3;
inline constexpr DISPID GetOutputFormat = 0x4;
inline constexpr DISPID GetPendingFrames = 0x5;
inline constexpr DISPID SetOutputFormat = 0x6;
}  // namespace AudioConverterDispId

struct IAudioConverter : IDispatch {
  // Ends the stream: a new block holding what the resampler still holds back (its filter
  // delay), padded as the stream's end; the converter then starts afresh as after Reset.
  // E_POINTER for a null output; E_OUTOFMEMORY (*output null).
  virtual HRESULT Flush(SAFEARRAY** output) = 0;
  // Forgets all earlier input: decoder and resampler state and partial frames. Any reason value
  // does it (kAudioConverterResetAll is the engine's); the output format stays. Always S_OK.
  virtual HRESULT Reset(LONG reason) = 0;
  // Converts one block: a WAVEFORMATEX (18 bytes and cbSize extension bytes) followed by the
  // sample's bytes, in a one-dimensional byte array. *output is a new byte array: the output
  // header and every sample frame that can be produced so far (a block of only the header when
  // none can be yet, e.g. while a compressed frame is still incomplete). E_POINTER for a null
  // output; E_INVALIDARG for a malformed array or header (sizes, cbSize beyond the array,
  // channels or rate out of range, block alignment that does not match) — the state is then
  // untouched; E_NOTIMPL for a well-formed header of a format not taken; E_OUTOFMEMORY; E_FAIL
  // when the decoder or resampler cannot be set up. *output is null on every failure.
  virtual HRESULT Convert(SAFEARRAY* input, SAFEARRAY** output) = 0;
  // The output format set by SetOutputFormat; rate and channels are 0 until then (the output
  // then follows each input's own rate and channel count). E_POINTER for a null argument.
  virtual HRESULT GetOutputFormat(LONG* rate, LONG* channels, LONG* bits) = 0;
  // Output sample frames the resampler holds back at the moment (Flush would add about this
  // many). E_POINTER for a null argument.
  virtual HRESULT GetPendingFrames(LONG* frames) = 0;
  // Fixes the output: rate 1000..384000 Hz, channels 1..8 (default layouts for the count),
  // bits 16, flags 0; anything else gives E_INVALIDARG and changes nothing. The resampler's
  // state is dropped; decoder state stays.
  virtual HRESULT SetOutputFormat(LONG rate, LONG channels, LONG bits, LONG flags) = 0;
};
