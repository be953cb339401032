// Client view of the Mpeg2VideoDecoder component (module libqovmpeg2decoder.so): its class,
// interface and type library identifiers, programmatic identifiers, and the dual interface in
// vtable order with its dispids.
//
// The decoder turns compressed MPEG-2 video, one sample at a time, into top-down I420 pictures
// in display order. Pictures come back as three-dimensional byte arrays {2, width, height}
// (the first dimension varies fastest): the luma plane (height rows of width bytes), then the
// U and the V plane (height / 2 rows of width / 2 bytes each), the last quarter unused.
#pragma once

#include "qovcom/dispatch.h"
#include "qovcom/guid.h"
#include "qovcom/oleauto.h"

// {73B2F936-362B-4DFA-9BDA-4F922EE668E6}: the Mpeg2VideoDecoder class.
inline constexpr CLSID CLSID_Mpeg2VideoDecoder = {
    0x73B2F936, 0x362B, 0x4DFA, {0x9B, 0xDA, 0x4F, 0x92, 0x2E, 0xE6, 0x68, 0xE6}};
// {6C312242-B371-4AF3-93F5-94ED0790C628}: IMpeg2VideoDecoder.
inline constexpr IID IID_IMpeg2VideoDecoder = {
    0x6C312242, 0xB371, 0x4AF3, {0x93, 0xF5, 0x94, 0xED, 0x07, 0x90, 0xC6, 0x28}};
// {04C639AC-2013-46E2-9735-F27DA014E9FB}: the type library QovMpeg2DecoderLib 1.0.
inline constexpr GUID LIBID_QovMpeg2DecoderLib = {
    0x04C639AC, 0x2013, 0x46E2, {0x97, 0x35, 0xF2, 0x7D, 0xA0, 0x14, 0xE9, 0xFB}};

// Programmatic identifiers the module registers (the version-independent one's CurVer names
// the versioned one).
inline constexpr const char* kProgIdMpeg2VideoDecoder = "QovWMVFile.Mpeg2VideoDecoder.1";
inline constexpr const char* kProgIdMpeg2VideoDecoderIndependent = "QovWMVFile.Mpeg2VideoDecoder";

// Values of the named parameters: "CodecType" MPEG-2 video, "ArrayColorSpace" I420.
inline constexpr LONG kMpeg2CodecType = 21;
inline constexpr LONG kMpeg2ColorSpaceI420 = 2;

// Picture types GetPictureType reports.
inline constexpr LONG kMpeg2PictureIntra = 1;
inline constexpr LONG kMpeg2PicturePredicted = 2;
inline constexpr LONG kMpeg2PictureBidirectional = 3;

// Dispids of IMpeg2VideoDecoder: each member's place behind IDispatch.
namespace Mpeg2VideoDecoderDispId {
inline constexpr DISPID GetWidth = 0x1;
inline constexpr DISPID GetHeight = 0x2;
inline constexpr DISPID GetColorSpace = 0x3;
inline constexpr DISPID GetCodecType = 0x4;
inline constexpr DISPID Start = 0x5;
inline constexpr DISPID Decode = 0x6;
inline constexpr DISPID Stop = 0x7;
inline constexpr DISPID SetParam = 0x8;
inline constexpr DISPID GetParam = 0x9;
inline constexpr DISPID GetProfile = 0xa;
inline constexpr DISPID GetLevel = 0xb;
inline constexpr DISPID GetFrameRate = 0xc;
inline constexpr DISPID GetBitrate = 0xd;
inline constexpr DISPID GetProgressive = 0xe;
inline constexpr DISPID GetPictureCount = 0xf;
inline constexpr DISPID GetPictureType = 0x10;
}  // namespace Mpeg2VideoDecoderDispId

// Stream values (size, rates, profile, aspect) come from the last sequence header decoded and
// read 0 before the first one; they survive "ResetCodec", Stop and Start. Every getter gives
// E_POINTER for a null argument.
struct IMpeg2VideoDecoder : IDispatch {
  // The picture size of the sequence header (with its extension's high bits).
  virtual HRESULT GetWidth(LONG* width) = 0;
  virtual HRESULT GetHeight(LONG* height) = 0;
  // The "ArrayColorSpace" in use (always kMpeg2ColorSpaceI420).
  virtual HRESULT GetColorSpace(LONG* code) = 0;
  // The "CodecType" in use (always kMpeg2CodecType).
  virtual HRESULT GetCodecType(LONG* type) = 0;
  // Opens the decoder; S_OK also when it is already started. E_OUTOFMEMORY, E_FAIL when the
  // decoding library cannot be set up.
  virtual HRESULT Start() = 0;
  // Decodes one sample: *input a one-dimensional byte array of whole pictures (and the headers
  // before them), split and decoded picture by picture. *output is the oldest picture not yet
  // handed out, in display order, or null with S_FALSE when there is none yet. A null input
  // (or *input null) asks for a picture still held: first any decoded but not yet handed out,
  // then a copy of the picture held back for reordering (once until the next input; the
  // picture itself still comes out in its place when decoding goes on), then null with
  // S_FALSE — so null inputs between samples lose nothing, and repeated null inputs at the end
  // give the last pictures and then none. E_POINTER for a null output; E_UNEXPECTED before
  // Start; E_INVALIDARG for an input that is not a byte vector; E_OUTOFMEMORY; E_NOTIMPL for a
  // picture that is not 4:2:0 (it is dropped). Damaged pictures are decoded as well as they
  // can be, never refused.
  virtual HRESULT Decode(SAFEARRAY** input, SAFEARRAY** output) = 0;
  // Closes the decoder and drops every picture in flight; S_OK also when not started.
  virtual HRESULT Stop() = 0;
  // Named parameters (case-sensitive): "CodecType" kMpeg2CodecType, "ArrayColorSpace"
  // kMpeg2ColorSpaceI420 (values converted from any numeric VARIANT), "ResetCodec" true
  // (converted to VARIANT_BOOL): forget all input and pictures in flight, false: nothing.
  // E_INVALIDARG for another name or value, or a null name.
  virtual HRESULT SetParam(BSTR name, VARIANT value) = 0;
  // "AspectX", "AspectY": the display aspect of the sequence header (4:3, 16:9, 221:100; for
  // square pixels, an unknown code or an MPEG-1 stream, width:height) as VT_I4; "CodecType",
  // "ArrayColorSpace" as VT_I4. E_INVALIDARG (VT_EMPTY) for another name; E_POINTER for a null
  // value.
  virtual HRESULT GetParam(BSTR name, VARIANT* value) = 0;
  // Profile (1 high .. 5 simple) and level (4 high .. 10 low) of the sequence extension; 0 for
  // MPEG-1.
  virtual HRESULT GetProfile(LONG* profile) = 0;
  virtual HRESULT GetLevel(LONG* level) = 0;
  // Frames per second of the sequence header and extension (e.g. 25, 30000/1001); 0 before
  // the first header.
  virtual HRESULT GetFrameRate(double* rate) = 0;
  // The sequence header's bit rate in kbit/s (truncated); 0 when the header marks it unknown
  // (all ones).
  virtual HRESULT GetBitrate(LONG* kbitsPerSecond) = 0;
  // The sequence extension's progressive_sequence flag (true for MPEG-1).
  virtual HRESULT GetProgressive(VARIANT_BOOL* progressive) = 0;
  // Pictures handed out by Decode since Start or the last "ResetCodec".
  virtual HRESULT GetPictureCount(LONG* count) = 0;
  // Type of the last picture handed out: 1 intra, 2 predicted, 3 bidirectional; 0 before any
  // since Start or the last "ResetCodec".
  virtual HRESULT GetPictureType(LONG* type) = 0;
};
