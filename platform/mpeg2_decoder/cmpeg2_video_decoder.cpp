/*
 * Serves the COM interface over one Mpeg2PictureDecoder: Start opens it, Decode feeds it bytes and
 * returns at most one picture as a SAFEARRAY, and Stop closes it. Stream properties are read from
 * the decoder's current sequence at each call. The picture count and last type cover only pictures
 * handed out, and both Stop and ResetCodec zero them.
 */
#include "cmpeg2_video_decoder.h"

#include <string_view>

extern "C" {
#include <libavutil/frame.h>
}

#include "i420_picture_array.h"
#include "qovcom_server/byte_vector.h"

namespace qovmpeg2 {

namespace {

// Whether a BSTR holds exactly the name (case matters).
bool NameIs(BSTR name, std::u16string_view expected) {
  return std::u16string_view(name, SysStringLen(name)) == expected;
}

// The value converted to type vt into *converted; false when it does not convert.
bool ConvertValue(const VARIANT& value, VARTYPE vt, VARIANT* converted) {
  // VariantChangeType clears its destination first, so that must already be a valid VARIANT. The
  // types requested here, VT_I4 and VT_BOOL, own no memory, so callers need no VariantClear.
  VariantInit(converted);
  return SUCCEEDED(VariantChangeType(converted, &value, 0, vt));
}

HRESULT PutLong(LONG* out, LONG value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

void CMpeg2VideoDecoder::FinalRelease() { decoder_.Close(); }

HRESULT CMpeg2VideoDecoder::GetWidth(LONG* width) { return PutLong(width, decoder_.sequence().width); }

HRESULT CMpeg2VideoDecoder::GetHeight(LONG* height) { return PutLong(height, decoder_.sequence().height); }

HRESULT CMpeg2VideoDecoder::GetColorSpace(LONG* code) { return PutLong(code, kMpeg2ColorSpaceI420); }

HRESULT CMpeg2VideoDecoder::GetCodecType(LONG* type) { return PutLong(type, kMpeg2CodecType); }

HRESULT CMpeg2VideoDecoder::Start() { return decoder_.Open(); }

HRESULT CMpeg2VideoDecoder::Stop() {
  decoder_.Close();
  pictureCount_ = 0;
  lastPictureType_ = 0;
  return S_OK;
}

void CMpeg2VideoDecoder::ResetCodec() {
  decoder_.Flush();
  pictureCount_ = 0;
  lastPictureType_ = 0;
}

HRESULT CMpeg2VideoDecoder::HandOut(bool includeHeld, SAFEARRAY** output) {
  AVFrame* picture = decoder_.TakePicture(includeHeld);
  // S_FALSE passes SUCCEEDED, so a client tells "no picture yet" from a picture by the exact code
  // or by the null output.
  if (!picture) return S_FALSE;
  const HRESULT hr = MakeI420PictureArray(*picture, output);
  // A picture counts only once its array exists; on failure it is still freed below and cannot be
  // fetched again.
  if (SUCCEEDED(hr)) {
    ++pictureCount_;
    lastPictureType_ = picture->pict_type;
  }
  // The frame belongs to this method once taken. Freeing also nulls the pointer, so the picture
  // type has to be read before this.
  av_frame_free(&picture);
  return hr;
}

HRESULT CMpeg2VideoDecoder::Decode(SAFEARRAY** input, SAFEARRAY** output) {
  if (!output) return E_POINTER;
  *output = nullptr;
  if (!decoder_.isOpen()) return E_UNEXPECTED;
  // A call without input feeds nothing and also releases held pictures, one per call, so a client
  // drains the stream by repeating it until S_FALSE.
  if (!input || !*input) return HandOut(true, output);
  qovcom::ByteVectorView bytes;
  if (FAILED(bytes.Open(*input))) return E_INVALIDARG;
  const HRESULT hr = decoder_.Decode(bytes.data(), bytes.size());
  // A decoding error returns before any picture is taken, leaving the output null.
  if (FAILED(hr)) return hr;
  return HandOut(false, output);
}

HRESULT CMpeg2VideoDecoder::SetParam(BSTR name, VARIANT value) {
  if (!name) return E_INVALIDARG;
  VARIANT converted;
  // These two are fixed: setting one succeeds only for the value GetParam reports, and changes
  // nothing.
  if (NameIs(name, u"CodecType") || NameIs(name, u"ArrayColorSpace")) {
    const LONG wanted = NameIs(name, u"CodecType") ? kMpeg2CodecType : kMpeg2ColorSpaceI420;
    if (!ConvertValue(value, VT_I4, &converted) || converted.lVal != wanted) return E_INVALIDARG;
    return S_OK;
  }
  if (NameIs(name, u"ResetCodec")) {
    if (!ConvertValue(value, VT_BOOL, &converted)) return E_INVALIDARG;
    // Any nonzero number converts to VARIANT_TRUE, so 1 resets as well; false is accepted and does
    // nothing.
    if (converted.boolVal != VARIANT_FALSE) ResetCodec();
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT CMpeg2VideoDecoder::GetParam(BSTR name, VARIANT* value) {
  if (!value) return E_POINTER;
  // Initialised before the name is checked, so a refused name leaves VT_EMPTY. Earlier contents
  // are overwritten, not released.
  VariantInit(value);
  if (!name) return E_INVALIDARG;
  int aspectX = 0;
  int aspectY = 0;
  DisplayAspect(decoder_.sequence(), &aspectX, &aspectY);
  LONG result = 0;
  if (NameIs(name, u"AspectX"))
    result = aspectX;
  else if (NameIs(name, u"AspectY"))
    result = aspectY;
  else if (NameIs(name, u"CodecType"))
    result = kMpeg2CodecType;
  else if (NameIs(name, u"ArrayColorSpace"))
    result = kMpeg2ColorSpaceI420;
  else
    return E_INVALIDARG;
  value->vt = VT_I4;
  value->lVal = result;
  return S_OK;
}

HRESULT CMpeg2VideoDecoder::GetProfile(LONG* profile) {
  // The profile is bits 4 to 6 and the level the low four bits: 0x48 gives profile 4 and level 8.
  // The mask drops bit 7.
  return PutLong(profile, (decoder_.sequence().profileAndLevel >> 4) & 7);
}

HRESULT CMpeg2VideoDecoder::GetLevel(LONG* level) { return PutLong(level, decoder_.sequence().profileAndLevel & 15); }

HRESULT CMpeg2VideoDecoder::GetFrameRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = FrameRate(decoder_.sequence());
  return S_OK;
}

HRESULT CMpeg2VideoDecoder::GetBitrate(LONG* kbitsPerSecond) {
  return PutLong(kbitsPerSecond, BitrateKbps(decoder_.sequence()));
}

HRESULT CMpeg2VideoDecoder::GetProgressive(VARIANT_BOOL* progressive) {
  if (!progressive) return E_POINTER;
  *progressive = decoder_.sequence().progressive ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CMpeg2VideoDecoder::GetPictureCount(LONG* count) { return PutLong(count, pictureCount_); }

// Holds FFmpeg's pict_type value, or 0 before the first picture is handed out.
HRESULT CMpeg2VideoDecoder::GetPictureType(LONG* type) { return PutLong(type, lastPictureType_); }

}  // namespace qovmpeg2
