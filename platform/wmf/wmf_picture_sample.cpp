/*
 * Puts off converting a decoded picture until a caller wants its bytes. Convert fills bytes_ once
 * and drops picture_, so whether picture_ is still set tells every method which state the sample
 * is in. ReadBands and ReadAsBgra work straight from the decoded picture while it is held;
 * afterwards ReadBands serves the stored bytes and ReadAsBgra answers S_FALSE.
 */
#include "wmf_picture_sample.h"

#include <utility>
#include <vector>

#include "qovcom_server/com_object.h"
#include "wmf_object_counts.h"

namespace wmf {
namespace {

class PictureSample : public INSSBuffer, public IPictureBands {
 public:
  PictureSample(std::shared_ptr<DecodedPicture> picture, std::shared_ptr<BufferPool> pool)
      : picture_(std::move(picture)), pool_(std::move(pool)), length_(picture_->scaler->PictureBytes()) {}

  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_INSSBuffer) return static_cast<INSSBuffer*>(this);
    if (iid == IID_IPictureBands) return static_cast<IPictureBands*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {
    // A sample that was never converted has no bytes and gives nothing back.
    if (pool_ && !bytes_.empty()) pool_->Give(std::move(bytes_));
  }

  // The length comes from the scaler's picture size, so asking for it does not start a conversion.
  HRESULT GetLength(DWORD* length) override {
    if (!length) return E_INVALIDARG;
    *length = static_cast<DWORD>(length_);
    return S_OK;
  }
  HRESULT GetBuffer(BYTE** buffer) override {
    if (!buffer) return E_INVALIDARG;
    *buffer = nullptr;
    if (!Convert()) return E_OUTOFMEMORY;
    *buffer = bytes_.empty() ? nullptr : bytes_.data();
    return S_OK;
  }
  HRESULT GetBufferAndLength(BYTE** buffer, DWORD* length) override {
    if (!length) return E_INVALIDARG;
    const HRESULT hr = GetBuffer(buffer);
    if (SUCCEEDED(hr)) *length = static_cast<DWORD>(bytes_.size());
    return hr;
  }

  HRESULT GetPictureSize(int32_t* width, int32_t* height) override {
    if (!width || !height) return E_INVALIDARG;
    *width = scaler_->width();
    *height = scaler_->height();
    return S_OK;
  }
  HRESULT ReadBands(PictureBandReader& reader) override {
    // A false result means the reader has received nothing, so falling back to the whole picture
    // cannot hand it the same rows twice.
    if (picture_ && picture_->scaler->ConvertInBands(*picture_->frame, reader)) return S_OK;
    if (!Convert()) return E_OUTOFMEMORY;
    reader.Read(bytes_.data(), Rgb24Stride(static_cast<uint32_t>(scaler_->width())), 0, scaler_->height());
    return S_OK;
  }
  HRESULT ReadAsBgra(uint8_t* target, ptrdiff_t stride) override {
    if (!scaler_->TakesBgraRows(target, stride)) return E_INVALIDARG;
    // S_FALSE leaves the target unwritten and tells the caller to fetch the picture another way.
    if (!picture_ || !picture_->scaler->ConvertToBgra(*picture_->frame, target, stride)) return S_FALSE;
    return S_OK;
  }

 private:
  // Makes the bytes once; the decoded picture goes back to the decoder then.
  bool Convert() {
    if (!picture_) return true;
    // On failure picture_ is kept, so a later call can try again.
    if (!picture_->scaler->Convert(*picture_->frame, bytes_)) return false;
    picture_.reset();
    return true;
  }

  std::shared_ptr<DecodedPicture> picture_;  // until converted
  // Initialised from picture_, which must therefore stay declared above it. It keeps the
  // dimensions available after Convert has dropped the picture.
  const std::shared_ptr<PictureScaler> scaler_ = picture_->scaler;
  std::shared_ptr<BufferPool> pool_;
  const size_t length_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

HRESULT CreatePictureSample(std::shared_ptr<DecodedPicture> picture, std::shared_ptr<BufferPool> pool,
                            INSSBuffer** out) {
  // The constructor reads through picture->scaler, so these checks have to come before the object
  // is made.
  if (!picture || !picture->frame || !picture->scaler) return E_INVALIDARG;
  return qovcom::CreateComInstance<PictureSample>(ObjectCounts(), nullptr, IID_INSSBuffer,
                                                  reinterpret_cast<void**>(out), std::move(picture), std::move(pool));
}

}  // namespace wmf
