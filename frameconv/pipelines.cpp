// The four pipelines and their allocation steps. A pipeline is a short fixed sequence of
// stages chosen by the pair of layouts; the work pictures it needs are made once, by
// ApllySettings, so that converting a picture never allocates.
//
// S is the source picture, T the target, W1 and W2 the work pictures. Deinterlacing always
// runs at source size before any scaling and never mirrors; mirroring is done by a
// conversion, a pixel move, the planar copy or a mirror stage, never by a resize.
#include <cstring>

#include "frame_converter.h"

bool CFrameConverter::MakeWork(FrameFormat& work, bool targetSize, bool targetCode) {
  const FrameFormat& pattern = targetSize ? targetFormat : sourceFormat;
  const int32_t code = targetCode ? targetFormat.colorSpace : sourceFormat.colorSpace;
  if (!AllocateWorkBuffer(work, pattern, code)) return false;
  // A resize may cover only part of its output (or, super-sampling upwards, none of it);
  // clearing now keeps what a later stage reads defined.
  std::memset(work.plane[0], 0, static_cast<size_t>(PictureBufferSize(work)));
  return true;
}

void CFrameConverter::ConvertNothing() {}

void CFrameConverter::ConvertDirect() {
  const FrameFormat& s = sourceFormat;
  const FrameFormat& t = targetFormat;
  switch (route_) {
    case Route::PlanarToPlanar: PlanarCopy(s, t); break;
    case Route::PackedToPlanar: ToPlanar(s, t); break;
    case Route::PlanarToPacked: FromPlanar(s, t); break;
    case Route::BgraToBgra: CopyOrMirrorBgra(s, t); break;
    case Route::BgrToBgra: BgrToBgra(s, t); break;
    case Route::BgraToBgr: BgraToBgr(s, t); break;
    case Route::BgrToBgr: CopyOrMirrorBgr(s, t); break;
    case Route::Unsupported: break;
  }
}

bool CFrameConverter::AllocResizeBuffers() {
  switch (route_) {
    case Route::PlanarToPlanar:
    case Route::BgraToBgra:
    case Route::BgrToBgr:
      return !verticalFlip || MakeWork(work1, false, true);
    case Route::PackedToPlanar:
    case Route::BgraToBgr:
      return MakeWork(work1, false, true);
    case Route::PlanarToPacked:
    case Route::BgrToBgra:
      return MakeWork(work1, true, false);
    case Route::Unsupported:
      return true;
  }
  return true;
}

void CFrameConverter::ConvertResize() {
  const FrameFormat& s = sourceFormat;
  const FrameFormat& t = targetFormat;
  switch (route_) {
    case Route::PlanarToPlanar:
      if (verticalFlip) {
        PlanarCopy(s, work1);
        ResizePlanar(work1, t);
      } else {
        ResizePlanar(s, t);
      }
      break;
    case Route::PackedToPlanar:
      ToPlanarWork(s, work1);
      ResizePlanar(work1, t);
      break;
    case Route::PlanarToPacked:
      ResizePlanar(s, work1);
      FromPlanar(work1, t);
      break;
    case Route::BgraToBgra:
      if (verticalFlip) {
        CopyOrMirrorBgra(s, work1);
        ResizeBgra(work1, t);
      } else {
        ResizeBgra(s, t);
      }
      break;
    case Route::BgrToBgra:
      ResizeBgr(s, work1);
      BgrToBgra(work1, t);
      break;
    case Route::BgraToBgr:
      BgraToBgr(s, work1);
      ResizeBgr(work1, t);
      break;
    case Route::BgrToBgr:
      if (verticalFlip) {
        CopyOrMirrorBgr(s, work1);
        ResizeBgr(work1, t);
      } else {
        ResizeBgr(s, t);
      }
      break;
    case Route::Unsupported:
      break;
  }
}

bool CFrameConverter::AllocDeinterlaceBuffers() {
  switch (route_) {
    case Route::PlanarToPlanar:
    case Route::BgraToBgra:
    case Route::BgrToBgr:
      return !verticalFlip || MakeWork(work1, false, false);
    case Route::PackedToPlanar:
      return MakeWork(work1, false, true);
    case Route::PlanarToPacked:
    case Route::BgrToBgra:
    case Route::BgraToBgr:
      return MakeWork(work1, false, false);
    case Route::Unsupported:
      return true;
  }
  return true;
}

void CFrameConverter::ConvertDeinterlace() {
  const FrameFormat& s = sourceFormat;
  const FrameFormat& t = targetFormat;
  switch (route_) {
    case Route::PlanarToPlanar:
      if (verticalFlip) {
        DeinterlacePlanar(s, work1);
        PlanarCopy(work1, t);
      } else {
        DeinterlacePlanar(s, t);
      }
      break;
    case Route::PackedToPlanar:
      ToPlanarWork(s, work1);
      DeinterlacePlanar(work1, t);
      break;
    case Route::PlanarToPacked:
      DeinterlacePlanar(s, work1);
      FromPlanar(work1, t);
      break;
    case Route::BgraToBgra:
      if (verticalFlip) {
        DeinterlaceBgra(s, work1);
        CopyOrMirrorBgra(work1, t);
      } else {
        DeinterlaceBgra(s, t);
      }
      break;
    case Route::BgrToBgra:
      DeinterlaceBgr(s, work1);
      BgrToBgra(work1, t);
      break;
    case Route::BgraToBgr:
      DeinterlaceBgra(s, work1);
      BgraToBgr(work1, t);
      break;
    case Route::BgrToBgr:
      if (verticalFlip) {
        DeinterlaceBgr(s, work1);
        CopyOrMirrorBgr(work1, t);
      } else {
        DeinterlaceBgr(s, t);
      }
      break;
    case Route::Unsupported:
      break;
  }
}

bool CFrameConverter::AllocDeinterlaceResizeBuffers() {
  switch (route_) {
    case Route::PlanarToPlanar:
    case Route::BgraToBgra:
    case Route::BgrToBgr:
      return MakeWork(work1, false, false) && (!verticalFlip || MakeWork(work2, false, true));
    case Route::PackedToPlanar:
      return MakeWork(work1, false, true) && MakeWork(work2, false, true);
    case Route::PlanarToPacked:
    case Route::BgrToBgra:
      return MakeWork(work1, false, false) && MakeWork(work2, true, false);
    case Route::BgraToBgr:
      return MakeWork(work1, false, false) && MakeWork(work2, false, true);
    case Route::Unsupported:
      return true;
  }
  return true;
}

void CFrameConverter::ConvertDeinterlaceResize() {
  const FrameFormat& s = sourceFormat;
  const FrameFormat& t = targetFormat;
  switch (route_) {
    case Route::PlanarToPlanar:
      DeinterlacePlanar(s, work1);
      if (verticalFlip) {
        PlanarCopy(work1, work2);
        ResizePlanar(work2, t);
      } else {
        ResizePlanar(work1, t);
      }
      break;
    case Route::PackedToPlanar:
      ToPlanarWork(s, work1);
      DeinterlacePlanar(work1, work2);
      ResizePlanar(work2, t);
      break;
    case Route::PlanarToPacked:
      DeinterlacePlanar(s, work1);
      ResizePlanar(work1, work2);
      FromPlanar(work2, t);
      break;
    case Route::BgraToBgra:
      DeinterlaceBgra(s, work1);
      if (verticalFlip) {
        CopyOrMirrorBgra(work1, work2);
        ResizeBgra(work2, t);
      } else {
        ResizeBgra(work1, t);
      }
      break;
    case Route::BgrToBgra:
      DeinterlaceBgr(s, work1);
      ResizeBgr(work1, work2);
      BgrToBgra(work2, t);
      break;
    case Route::BgraToBgr:
      DeinterlaceBgra(s, work1);
      BgraToBgr(work1, work2);
      ResizeBgr(work2, t);
      break;
    case Route::BgrToBgr:
      DeinterlaceBgr(s, work1);
      if (verticalFlip) {
        CopyOrMirrorBgr(work1, work2);
        ResizeBgr(work2, t);
      } else {
        ResizeBgr(work1, t);
      }
      break;
    case Route::Unsupported:
      break;
  }
}
