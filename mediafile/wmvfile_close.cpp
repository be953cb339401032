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
      audioRead.DropLeftover();
      videoRead.Reset();
      if (!file.fileSeekable) {
        // A file that cannot seek leaves its readers at its end: the next file gets new ones.
        if (FAILED(ReplaceReader(audioReader))) return ReportError(ErrorCode::kUnexpected);
        if (FAILED(ReplaceReader(videoReader))) return ReportError(ErrorCode::kUnexpected);
      }
    } else if (state == kFileWriting) {
      // Pictures accepted while the writer gave no sample for them are tried once more, so
      // that what WriteVideo accepted is in the file.
      if (!writing.queue.empty()) WriteOutVideoQueue();
      lastResult = writer->EndWriting();
      state = kFileClosed;
      if (FAILED(lastResult)) return ReportError(ErrorCode::kFileAccess);
    }
    if (file.isMpeg2Video && mpeg2Decoder) mpeg2Decoder->Stop();
    ResetFileState();
    frameConverter->FreeBuffers();
    picture.file = FilePictureSettings{};
    state = kFileClosed;
    return S_OK;
  });
}

}  // namespace qovwmv
