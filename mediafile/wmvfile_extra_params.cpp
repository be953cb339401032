// SetAdditionalParam and GetAdditionalParam: the extra parameters by name. Unknown names, keys
// a client may only read and values that cannot be converted to the key's type change nothing
// and return S_OK. A picture key set while a file is open reaches the converter at once.
#include "extra_params.h"
#include "qovcom/bstr_owner.h"
#include "wmvfile.h"

namespace qovwmv {

HRESULT CWMVFile::SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) {
  return Locked([&]() -> HRESULT {
    const qovcom::BstrOwner name = qovcom::BstrOwner::CopyOf(ParamName);
    if (ParamName && !name) return ReportError(ErrorCode::kUnexpected);
    const StoredParam* param = FindStoredParam(name.Get());
    if (!param || param->access != ParamAccess::kGetSet) return S_OK;
    ExtraParamFields fields{picture, encoding};
    if (!StoreParamValue(*param, fields, ParamValue)) return S_OK;
    return ApplyPictureSetting(param->effect);
  });
}

HRESULT CWMVFile::GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) {
  return Locked([&]() -> HRESULT {
    if (!ParamValue) return E_POINTER;
    const qovcom::BstrOwner name = qovcom::BstrOwner::CopyOf(ParamName);
    if (ParamName && !name) return ReportError(ErrorCode::kUnexpected);
    if (const StoredParam* param = FindStoredParam(name.Get())) {
      ExtraParamFields fields{picture, encoding};
      ReadParamValue(*param, fields, ParamValue);
    } else if (const ComputedParam* computed = FindComputedParam(name.Get())) {
      computed->read(CatalogView{codecCatalog.get(), encoding, lastResult}, ParamValue);
    }
    return S_OK;
  });
}

HRESULT CWMVFile::ApplyPictureSetting(PictureEffect effect) {
  frameconv::CFrameConverter& converter = *frameConverter;
  // The held picture keeps the bytes it was delivered with.
  if (Reading()) videoRead.KeepHeldPicture(converter);
  const bool fileOpen = state != kFileClosed;
  frameconv::FrameFormat& fileSide = state == kFileWriting ? converter.targetFormat : converter.sourceFormat;
  frameconv::FrameFormat& arraySide = state == kFileWriting ? converter.sourceFormat : converter.targetFormat;
  switch (effect) {
    case PictureEffect::kNone: return S_OK;
    case PictureEffect::kArrayColorSpace:
      // Closed, OpenFile and CreateFile hand the colour space over themselves.
      if (!fileOpen) return S_OK;
      arraySide.colorSpace = picture.arrayColorSpace;
      SetDefaultStrides(arraySide);
      converter.ApllySettings();
      // The array pictures change size with the bytes per pixel of the new layout.
      if (Reading() && !videoRead.CreateFrameArrays(converter)) return ReportError(ErrorCode::kMemory);
      return S_OK;
    case PictureEffect::kFileAspect:
      if (!fileOpen) return S_OK;
      fileSide.aspectX = picture.file.aspectRatioX;
      fileSide.aspectY = picture.file.aspectRatioY;
      break;
    case PictureEffect::kArrayAspect:
      if (!fileOpen) return S_OK;
      arraySide.aspectX = picture.file.arrayAspectRatioX;
      arraySide.aspectY = picture.file.arrayAspectRatioY;
      break;
    case PictureEffect::kBorderGray:
      if (picture.borderGrayScale < 0 || picture.borderGrayScale > 255) picture.borderGrayScale = 0;
      // Read at every picture: the next one has the new border without ApllySettings.
      converter.borderGray = static_cast<uint8_t>(picture.borderGrayScale);
      return S_OK;
    case PictureEffect::kCropScale:
      // The stored value stays as given; the converter takes only a percentage.
      converter.cropScale = picture.cropScale >= 0 && picture.cropScale <= 100 ? picture.cropScale : 0;
      break;
    case PictureEffect::kDeinterlace:
      converter.deinterlace = picture.file.deinterlaceEnabled == VARIANT_TRUE;
      break;
    case PictureEffect::kDeinterlaceMethod:
      converter.deinterlaceMethod = picture.deinterlaceMethod;
      break;
  }
  if (fileOpen) converter.ApllySettings();
  return S_OK;
}

}  // namespace qovwmv
