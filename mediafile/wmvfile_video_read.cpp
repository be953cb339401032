// ReadVideo, ReadVideoFast and SkipVideo: the arguments and states the reads need; the reading
// itself is VideoRead's.
#include <optional>

#include "picture_arrays.h"
#include "qovcom/safe_array_owner.h"
#include "wmvfile.h"

namespace qovwmv {

HRESULT CWMVFile::ReadVideoFast(BYTE* pVideo, VARIANT_BOOL* Result) {
  return Locked([&]() -> HRESULT {
    if (!Result) return ReportError(ErrorCode::kInvalidArgument);
    *Result = VARIANT_FALSE;
    if (!Reading() || !file.fileHasVideo || videoRead.position().sourceFrameIndex >= file.videoFrameCount) return S_OK;
    if (!videoReader || !frameConverter) return ReportError(ErrorCode::kUnexpected);
    // The caller passes its picture array's descriptor in place of the byte pointer; it must
    // be a byte array of at least one array picture, or nothing is written.
    SAFEARRAY* clientArray = reinterpret_cast<SAFEARRAY*>(pVideo);
    if (!CanHoldPicture(clientArray, ArrayPictureBytes(*frameConverter))) return ReportError(ErrorCode::kInvalidArgument);
    std::optional<Mpeg2Source> mpeg2;
    if (file.isMpeg2Video) {
      if (!mpeg2Decoder) return ReportError(ErrorCode::kUnexpected);
      mpeg2.emplace(Mpeg2Source{mpeg2Read, *mpeg2Decoder.Get()});
    }
    if (videoRead.ReadPicture(*videoReader.Get(), *frameConverter, clientArray, arrays.frameRate,
                              mpeg2 ? &*mpeg2 : nullptr))
      *Result = VARIANT_TRUE;
    return S_OK;
  });
}

HRESULT CWMVFile::ReadVideo(SAFEARRAY** pVideo) {
  return Locked([&]() -> HRESULT {
    if (!pVideo) return ReportError(ErrorCode::kInvalidArgument);
    *pVideo = nullptr;
    if (!Reading() || !file.fileHasVideo || videoRead.position().sourceFrameIndex >= file.videoFrameCount ||
        !frameConverter)
      return DeliverNothing(VT_UI1, pVideo);
    qovcom::SafeArrayOwner picture = NewPictureArray(*frameConverter);
    if (!picture) return ReportError(ErrorCode::kMemory);

    VARIANT_BOOL delivered = VARIANT_FALSE;
    const HRESULT hr = Self()->ReadVideoFast(reinterpret_cast<BYTE*>(picture.Get()), &delivered);
    if (FAILED(hr)) return hr;
    if (!delivered) return DeliverNothing(VT_UI1, pVideo);
    *pVideo = picture.Detach();
    return S_OK;
  });
}

HRESULT CWMVFile::SkipVideo(LONG nFrames) {
  return Locked([&]() -> HRESULT {
    if (nFrames < 0) return ReportError(ErrorCode::kInvalidOperation);
    // At least the file's last picture is left to read.
    const int64_t sourceFrameIndex = videoRead.position().sourceFrameIndex;
    int64_t count = nFrames;
    if (sourceFrameIndex + count >= file.videoFrameCount) count = int64_t{file.videoFrameCount} - sourceFrameIndex - 1;
    if (count == 0) return S_OK;

    qovcom::SafeArrayOwner picture;
    Self()->ReadVideo(picture.Out());
    // The first read delivered nothing (an empty array): nothing is left to skip.
    const bool gotPicture = picture && picture.Get()->cDims == 3;
    for (int64_t skipped = 1; gotPicture && skipped < count; ++skipped) {
      VARIANT_BOOL delivered = VARIANT_FALSE;
      Self()->ReadVideoFast(reinterpret_cast<BYTE*>(picture.Get()), &delivered);
    }
    return S_OK;
  });
}

}  // namespace qovwmv
