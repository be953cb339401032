// The stream-configuration helpers: free functions, each returning an HRESULT, that build the
// pieces of a Windows Media profile — media type blocks, the codec enumeration settings, codec
// formats, a stream's language, and uncompressed and codec-based audio and video streams. They
// keep no state. A stream builder creates its stream in the given profile and returns it
// configured but not added: the caller numbers, names and adds it.
//
// Results: S_OK; E_POINTER for a missing output (E_INVALIDARG for FetchCodecFormatType and
// FetchCodecFormat); E_INVALIDARG for a missing profile or codec information where one is
// needed; E_NOTIMPL, E_OUTOFMEMORY and E_FAIL where said; otherwise the failing result of the
// runtime, MLang or COM call, unchanged. An output is written only on success and then carries
// one reference (interfaces) or is owned by the caller (media type blocks). Every codec
// information argument may be null: a temporary one is then made and released again.
#pragma once

#include "qovcom/task_memory_owner.h"
#include "wmf_codec_info.h"
#include "wmf_media_props.h"
#include "wmf_profile.h"

namespace qovwmv {

// Media type blocks: one CoTaskMemAlloc block holding the WM_MEDIA_TYPE and, directly behind
// it, its format; pbFormat points there. Freed as a whole by its owner.
using MediaTypeBlockPtr = qovcom::TaskMemoryOwner<WM_MEDIA_TYPE>;

// A new block copying `source` and its cbFormat bytes. E_POINTER for no output, E_NOTIMPL for
// no source, E_OUTOFMEMORY.
HRESULT DuplicateMediaType(WM_MEDIA_TYPE** out, const WM_MEDIA_TYPE* source);

// `*codecInfo` with one more reference, or when it is null a new profile manager's codec
// information.
HRESULT AcquireCodecInfo(IWMCodecInfo3** codecInfo);

// Sets "_VBRENABLED" to `vbr` and, with `vbr` true, "_PASSESUSED" to `passes`. A codec without
// the VBR setting keeps its constant-bitrate list: NS_E_UNSUPPORTED_PROPERTY with `vbr` false
// gives S_OK. E_INVALIDARG without codec information.
HRESULT ConfigureCodecEnumeration(IWMCodecInfo3* codecInfo, REFGUID majorType, DWORD codecIndex, BOOL vbr, DWORD passes);

// Sets the RFC 1766 name of `lcid`, found by MLang's CMultiLanguage, as the language of the
// stream configuration `config` (any of its interfaces).
HRESULT ApplyStreamLanguage(IUnknown* config, LCID lcid);

// PCM: block align (channels × bits) / 8, format size 18, cbSize 0.
HRESULT BuildPcmAudioType(WM_MEDIA_TYPE** out, DWORD samplesPerSecond, WORD channels, WORD bitsPerSample);

// Uncompressed video with a VIDEOINFOHEADER and `extraLength` bytes behind it: 12 colour masks
// for compression 3 (BI_BITFIELDS), 4 × 2^bits palette bytes for 8 bits or fewer, else none
// (the extra arguments are then ignored). E_INVALIDARG for rows that are not whole bytes, a
// width or height of 0, a frame rate of 0.0, or extra bytes missing or of the wrong length.
HRESULT BuildRawVideoType(WM_MEDIA_TYPE** out, REFGUID subtype, DWORD compression, WORD bitCount, const BYTE* extra,
                          DWORD extraLength, double frameRate, LONG width, LONG height);

// The uncompressed audio table: 36 entries, rates 8000 to 48000 Hz, each mono 8-bit, stereo
// 8-bit, mono 16-bit, stereo 16-bit. The uncompressed video table: 9 layouts (RGB555, RGB24,
// RGB32, I420, IYUV, YV12, YUY2, UYVY, YVYU). E_POINTER for a missing out, E_INVALIDARG for an
// index past the table.
HRESULT RawAudioFormatCount(DWORD* count);
HRESULT RawAudioFormatAt(DWORD index, DWORD* samplesPerSecond, WORD* channels, WORD* bitsPerSample);
HRESULT RawVideoFormatAt(DWORD index, GUID* subtype, DWORD* compression, WORD* bitCount);

// A stream configuration in `profile` carrying PCM audio: bitrate channels × bits × rate,
// buffer window 0, "_VBRENABLED" false, the language of `lcid`.
HRESULT NewRawAudioStream(IWMStreamConfig** out, IWMProfile* profile, DWORD samplesPerSecond, WORD channels,
                          WORD bitsPerSample, LCID lcid);
// The same for uncompressed video (BuildRawVideoType's type; bitrate bits × width × height ×
// frame rate).
HRESULT NewRawVideoStream(IWMStreamConfig** out, IWMProfile* profile, REFGUID subtype, DWORD compression,
                          WORD bitCount, const BYTE* extra, DWORD extraLength, LONG width, LONG height,
                          double frameRate, LCID lcid);

// The media type block of a codec format under the enumeration settings in force, and when
// `formatConfig` is given, the format's stream configuration.
HRESULT FetchCodecFormatType(WM_MEDIA_TYPE** out, IWMCodecInfo3* codecInfo, IWMStreamConfig** formatConfig,
                             REFGUID majorType, DWORD codecIndex, DWORD formatIndex);
// The same after ConfigureCodecEnumeration(vbr, passes).
HRESULT FetchCodecFormat(WM_MEDIA_TYPE** out, IWMCodecInfo3* codecInfo, IWMStreamConfig** formatConfig,
                         REFGUID majorType, DWORD codecIndex, DWORD formatIndex, BOOL vbr, DWORD passes);
// Format 0 of a video codec fitted to a picture: bitrate, source and target rectangles,
// picture size and frame duration.
HRESULT FetchVideoCodecFormat(WM_MEDIA_TYPE** out, IWMCodecInfo3* codecInfo, DWORD codecIndex, double frameRate,
                              LONG width, LONG height, DWORD bitrate, BOOL vbr, DWORD passes);

// A stream configuration in `profile` with a codec's audio format: its bitrate and media type,
// the buffer window, "_VBRENABLED" := `vbr`, the language of `lcid`.
HRESULT NewCodecAudioStream(IWMStreamConfig** out, IWMCodecInfo3* codecInfo, IWMProfile* profile, DWORD bufferWindow,
                            DWORD codecIndex, DWORD formatIndex, BOOL vbr, DWORD passes, LCID lcid);

// Video VBR modes of NewCodecVideoStream: 0 constant bitrate; 1 one pass with "_VBRQUALITY";
// 2 two passes with "_RMAX" and, when not 0, "_BMAX"; 3 two passes. Above 3: E_FAIL.
HRESULT NewCodecVideoStream(IWMStreamConfig** out, IWMCodecInfo3* codecInfo, IWMProfile* profile, DWORD codecIndex,
                            DWORD bitrate, DWORD bufferWindow, LONG width, LONG height, double frameRate,
                            DWORD quality, DWORD keyFrameSeconds, BOOL vbr, DWORD mode, DWORD vbrQuality,
                            DWORD maxBitrate, DWORD maxBuffer, LCID lcid);

}  // namespace qovwmv
