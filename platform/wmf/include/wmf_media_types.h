// The media-type records of the Windows Media reader with their published layouts: the media
// type header, the wave format, the bitmap and video info headers, the MPEG-2 video format, and
// the identifiers of major types, subtypes and format types. A media type travels as one block:
// the WM_MEDIA_TYPE followed by its format, with pbFormat pointing behind the header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qovcom/guid.h"
#include "qovcom/unknown.h"

using WCHAR = char16_t;
using REFERENCE_TIME = int64_t;  // 100-ns units

// A media type: major type, subtype, sample properties and a format block of cbFormat bytes
// (null pbFormat when cbFormat is 0). pUnk is always null in the types this reader hands out.
struct WM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;
};
static_assert(sizeof(void*) != 8 || sizeof(WM_MEDIA_TYPE) == 88, "WM_MEDIA_TYPE layout");
static_assert(offsetof(WM_MEDIA_TYPE, formattype) == 44, "WM_MEDIA_TYPE layout");

#pragma pack(push, 1)
// The audio format: 18 bytes without padding, followed by cbSize bytes of codec data.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 packed bytes");

// A picture header; a positive biHeight means a bottom-up picture.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;  // FourCC, first character in the low byte; 0 for uncompressed RGB
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER layout");

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// The format of a video stream (format type WMFORMAT_VideoInfo).
struct VIDEOINFOHEADER {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;  // 0 when not known
  BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER) == 88, "VIDEOINFOHEADER layout");
static_assert(offsetof(VIDEOINFOHEADER, AvgTimePerFrame) == 40, "VIDEOINFOHEADER layout");

// The extended video header used inside MPEG2VIDEOINFO.
struct VIDEOINFOHEADER2 {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  DWORD dwInterlaceFlags;
  DWORD dwCopyProtectFlags;
  DWORD dwPictAspectRatioX;
  DWORD dwPictAspectRatioY;
  DWORD dwControlFlags;  // also known as dwReserved1
  DWORD dwReserved2;
  BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER2) == 112, "VIDEOINFOHEADER2 layout");
static_assert(offsetof(VIDEOINFOHEADER2, AvgTimePerFrame) == 40, "VIDEOINFOHEADER2 layout");

// The format of an MPEG-2 video stream (format type FORMAT_MPEG2Video): cbSequenceHeader bytes
// of sequence header start at dwSequenceHeader, so the format block is
// offsetof(MPEG2VIDEOINFO, dwSequenceHeader) + cbSequenceHeader bytes (at least sizeof).
struct MPEG2VIDEOINFO {
  VIDEOINFOHEADER2 hdr;
  DWORD dwStartTimeCode;
  DWORD cbSequenceHeader;
  DWORD dwProfile;
  DWORD dwLevel;
  DWORD dwFlags;
  DWORD dwSequenceHeader[1];
};
static_assert(sizeof(MPEG2VIDEOINFO) == 136, "MPEG2VIDEOINFO layout");
static_assert(offsetof(MPEG2VIDEOINFO, dwSequenceHeader) == 132, "MPEG2VIDEOINFO layout");

// Value types of header attributes.
enum WMT_ATTR_DATATYPE : int32_t {
  WMT_TYPE_DWORD = 0,
  WMT_TYPE_STRING = 1,
  WMT_TYPE_BINARY = 2,
  WMT_TYPE_BOOL = 3,
  WMT_TYPE_QWORD = 4,
  WMT_TYPE_WORD = 5,
  WMT_TYPE_GUID = 6,
};

// Kind of an entry of the codec list.
enum WMT_CODEC_INFO_TYPE : uint32_t {
  WMT_CODECINFO_AUDIO = 0,
  WMT_CODECINFO_VIDEO = 1,
  WMT_CODECINFO_UNKNOWN = 0xFFFFFFFF,
};

// Selection state of a stream for reading.
enum WMT_STREAM_SELECTION : int32_t {
  WMT_OFF = 0,
  WMT_CLEANPOINT_ONLY = 1,
  WMT_ON = 2,
};

// Flags of a delivered sample.
constexpr DWORD WM_SF_CLEANPOINT = 0x1;     // decodable on its own (key frame, every audio sample)
constexpr DWORD WM_SF_DISCONTINUITY = 0x2;  // first sample after a gap, such as a seek
constexpr DWORD WM_SF_DATALOSS = 0x4;       // data was lost before this sample

constexpr DWORD BI_RGB = 0;
constexpr WORD WAVE_FORMAT_PCM = 0x0001;
constexpr WORD WAVE_FORMAT_MPEG = 0x0050;
constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x0055;

// Major types.
// {73646976-0000-0010-8000-00AA00389B71}
inline constexpr GUID WMMEDIATYPE_Video = {0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// {73647561-0000-0010-8000-00AA00389B71}
inline constexpr GUID WMMEDIATYPE_Audio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// The stream type under which this reader announces MPEG-1 audio (format tags 0x50 and 0x55),
// which it delivers compressed for the audio converter to decode. Our own identifier.
// {C40CD68F-1171-4E72-BCE0-60ED218FCAAF}
inline constexpr GUID QOVMEDIATYPE_Mpeg1Audio = {0xC40CD68F, 0x1171, 0x4E72, {0xBC, 0xE0, 0x60, 0xED, 0x21, 0x8F, 0xCA, 0xAF}};

// Subtypes.
// {E436EB7D-524F-11CE-9F53-0020AF0BA770}
inline constexpr GUID WMMEDIASUBTYPE_RGB24 = {0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// {E436EB7C-524F-11CE-9F53-0020AF0BA770}
inline constexpr GUID WMMEDIASUBTYPE_RGB555 = {0xE436EB7C, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// {E436EB7E-524F-11CE-9F53-0020AF0BA770}
inline constexpr GUID WMMEDIASUBTYPE_RGB32 = {0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// {00000001-0000-0010-8000-00AA00389B71}
inline constexpr GUID WMMEDIASUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// {00000050-0000-0010-8000-00AA00389B71}
inline constexpr GUID MEDIASUBTYPE_MPEG1AudioPayload = {0x00000050, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// {00000055-0000-0010-8000-00AA00389B71}
inline constexpr GUID WMMEDIASUBTYPE_MP3 = {0x00000055, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// {E06D8026-DB46-11CF-B4D1-00805F6CBBEA}
inline constexpr GUID MEDIASUBTYPE_MPEG2_VIDEO = {0xE06D8026, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};

// Format types.
// {05589F80-C356-11CE-BF01-00AA0055595A}
inline constexpr GUID WMFORMAT_VideoInfo = {0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
// {05589F81-C356-11CE-BF01-00AA0055595A}
inline constexpr GUID WMFORMAT_WaveFormatEx = {0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
// {E06D80E3-DB46-11CF-B4D1-00805F6CBBEA}
inline constexpr GUID FORMAT_MPEG2Video = {0xE06D80E3, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};

// The subtype of a FourCC or a wave format tag: {XXXXXXXX-0000-0010-8000-00AA00389B71} with the
// code as the first field (WMMEDIASUBTYPE_PCM is tag 1, WMMEDIASUBTYPE_WMV2 FourCC 'WMV2').
constexpr GUID SubtypeFromCode(uint32_t code) {
  return GUID{code, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// The FourCC as a 32-bit value, first character in the low byte.
constexpr uint32_t FourCC(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) | static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
}

// Uncompressed video subtypes named by their FourCC.
inline constexpr GUID WMMEDIASUBTYPE_I420 = SubtypeFromCode(FourCC("I420"));
inline constexpr GUID WMMEDIASUBTYPE_IYUV = SubtypeFromCode(FourCC("IYUV"));
inline constexpr GUID WMMEDIASUBTYPE_YV12 = SubtypeFromCode(FourCC("YV12"));
inline constexpr GUID WMMEDIASUBTYPE_YUY2 = SubtypeFromCode(FourCC("YUY2"));
inline constexpr GUID WMMEDIASUBTYPE_UYVY = SubtypeFromCode(FourCC("UYVY"));
inline constexpr GUID WMMEDIASUBTYPE_YVYU = SubtypeFromCode(FourCC("YVYU"));
// Compressed subtypes of the codecs this runtime encodes, and the WMVP FourCC that codec lists
// leave out.
inline constexpr GUID WMMEDIASUBTYPE_WMV1 = SubtypeFromCode(FourCC("WMV1"));
inline constexpr GUID WMMEDIASUBTYPE_WMV2 = SubtypeFromCode(FourCC("WMV2"));
inline constexpr GUID WMMEDIASUBTYPE_WMVP = SubtypeFromCode(FourCC("WMVP"));
inline constexpr WORD WAVE_FORMAT_WMAUDIO2 = 0x0161;
inline constexpr GUID WMMEDIASUBTYPE_WMAudioV8 = SubtypeFromCode(WAVE_FORMAT_WMAUDIO2);
