// CMpeg2VideoDecoder: the object behind the Mpeg2VideoDecoder class. It serves
// IMpeg2VideoDecoder (dual: its IDispatch half answers from the module's type library) over one
// Mpeg2PictureDecoder.
//
// Reference counting and identity come from qovcom::ComObject / ComAggregatedObject and the
// IDispatch half from qovcom::DualObject; this class supplies InterfaceFor, FinalConstruct and
// FinalRelease.
#pragma once

#include "mpeg2_picture_decoder.h"
#include "qovcom_server/dual_dispatch.h"
#include "qovwmv/mpeg2_decoder.h"

namespace qovmpeg2 {

class CMpeg2VideoDecoder : public qovcom::DualObject<IMpeg2VideoDecoder, &IID_IMpeg2VideoDecoder> {
 public:
  CMpeg2VideoDecoder() = default;
  CMpeg2VideoDecoder(const CMpeg2VideoDecoder&) = delete;
  CMpeg2VideoDecoder& operator=(const CMpeg2VideoDecoder&) = delete;

  // IUnknown, IDispatch and IMpeg2VideoDecoder give the same pointer; null for anything else.
  void* InterfaceFor(REFIID iid) { return DualInterfaceFor(iid); }
  // Nothing to acquire: Start opens the decoder.
  HRESULT FinalConstruct() { return S_OK; }
  // Closes the decoder and frees the pictures in flight.
  void FinalRelease();

  // IMpeg2VideoDecoder, in vtable order (edge behaviour: qovwmv/mpeg2_decoder.h).
  HRESULT GetWidth(LONG* width) override;
  HRESULT GetHeight(LONG* height) override;
  HRESULT GetColorSpace(LONG* code) override;
  HRESULT GetCodecType(LONG* type) override;
  HRESULT Start() override;
  HRESULT Decode(SAFEARRAY** input, SAFEARRAY** output) override;
  HRESULT Stop() override;
  HRESULT SetParam(BSTR name, VARIANT value) override;
  HRESULT GetParam(BSTR name, VARIANT* value) override;
  HRESULT GetProfile(LONG* profile) override;
  HRESULT GetLevel(LONG* level) override;
  HRESULT GetFrameRate(double* rate) override;
  HRESULT GetBitrate(LONG* kbitsPerSecond) override;
  HRESULT GetProgressive(VARIANT_BOOL* progressive) override;
  HRESULT GetPictureCount(LONG* count) override;
  HRESULT GetPictureType(LONG* type) override;

 protected:
  ~CMpeg2VideoDecoder() = default;

 private:
  // Hands the next picture to the client (includeHeld: see Mpeg2PictureDecoder::TakePicture).
  HRESULT HandOut(bool includeHeld, SAFEARRAY** output);
  // Forgets input and pictures, and the counts of pictures handed out.
  void ResetCodec();

  Mpeg2PictureDecoder decoder_;
  LONG pictureCount_ = 0;
  LONG lastPictureType_ = 0;
};

}  // namespace qovmpeg2
