// CloseFile: ends reading or writing and puts the per-file state back.
#include "wmvfile.h"

namespace qovwmv {

HRESULT CWMVFile::CloseFile() {
  return Locked([&]() -> HRESULT {
    if (state == kFileClosed) return S_OK;
    if (state == kFileReading) {
      // A reader lost to an earlier failed replacement is not used.
      if (audioReader) lastResult = audioReader->Close();
      if (videoReader) lastResult = videoReader->Close();
      FreeAudioLeftover();
      FreeMediaType(audioMediaType);
      FreeMediaType(videoMediaType);
      DestroyFrameArrays();
      if (!fileSeekable) {
        // A file that cannot seek leaves its readers at its end: the next file gets new ones.
        if (FAILED(ReplaceReader(audioReader))) return ReportError(40);
        if (FAILED(ReplaceReader(videoReader))) return ReportError(40);
      }
    } else if (state == kFileWriting) {
      lastResult = writer->EndWriting();
      state = kFileClosed;
      if (FAILED(lastResult)) return ReportError(3);
    }
    if (isMpeg2Video && mpeg2Decoder) mpeg2Decoder->Stop();
    ResetFileState();
    frameConverter->FreeBuffers();
    extraParams.deinterlaceEnabled = VARIANT_FALSE;
    extraParams.aspectRatioExist = VARIANT_FALSE;
    extraParams.aspectRatioX = 0;
    extraParams.aspectRatioY = 1;
    extraParams.arrayAspectRatioX = 0;
    extraParams.arrayAspectRatioY = 1;
    state = kFileClosed;
    return S_OK;
  });
}

}  // namespace qovwmv
