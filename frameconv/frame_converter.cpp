#include "frameconv/frame_converter.h"

namespace frameconv {

CFrameConverter::CFrameConverter()
    : interpolationCodes{1, 2, 4, 8},
      scaleNeeded(false),
      fillBorder(false),
      sourceSpace(0),
      targetSpace(0),
      verticalFlip(false),
      work1{},
      work2{},
      pipeline(&CFrameConverter::ThrowNotApplied),
      autoStrides(true),
      cropScale(0),
      resizingMode(0),
      sourceFormat(DefaultFrameFormat()),
      deinterlace(false),
      deinterlaceMethod(0),
      targetFormat(DefaultFrameFormat()),
      borderGray(0) {}

CFrameConverter::~CFrameConverter() { FreeBuffers(); }

void CFrameConverter::FreeBuffers() {
  if (work1.plane[0] != nullptr) FreeWorkBuffer(work1);
  if (work2.plane[0] != nullptr) FreeWorkBuffer(work2);
  // A pipeline must not run on released work pictures: until the next ApllySettings a
  // picture is refused as before the first one.
  pipeline = &CFrameConverter::ThrowNotApplied;
}

void CFrameConverter::ApllySettings() {
  const double ws = sourceFormat.width, hs = sourceFormat.height;
  const double wd = targetFormat.width, hd = targetFormat.height;
  const int32_t ax = sourceFormat.aspectX, ay = sourceFormat.aspectY;
  const int32_t bx = targetFormat.aspectX, by = targetFormat.aspectY;

  // Aspect fitting: between letterbox (cropScale 0) and crop (100), the picture keeps the
  // source's display aspect on the target's.
  double wNew = wd, hNew = hd;
  fillBorder = false;
  if (ax != 0 && ay != 0 && bx != 0 && by != 0) {
    const double rs = static_cast<double>(ax) / ay;
    const double rd = static_cast<double>(bx) / by;
    const double hFit = hd * rd / rs;  // target rows covered when the width fills the target
    const double wFit = wd * rs / rd;  // target columns covered when the height fills it
    if (cropScale < 0 || cropScale > 100) cropScale = 0;
    const double p = cropScale;
    fillBorder = cropScale != 100;
    if (hFit > hd) {
      wNew = wFit + (wd - wFit) * p * 0.01;
      hNew = wNew * hd / wFit;
    } else {
      hNew = hFit + (hd - hFit) * p * 0.01;
      wNew = hNew * wd / hFit;
    }
  }
  if (resizingMode < 0 || resizingMode > 3) resizingMode = 1;
  if (deinterlaceMethod < 0 || deinterlaceMethod > 1) deinterlaceMethod = 0;

  targetFormat.xFactor = wNew / ws;
  targetFormat.yFactor = hNew / hs;
  scaleNeeded = targetFormat.xFactor != 1.0 || targetFormat.yFactor != 1.0;

  if (autoStrides) {
    SetDefaultStrides(sourceFormat);
    SetDefaultStrides(targetFormat);
  }
  const bool resize = sourceFormat.width != targetFormat.width ||
                      sourceFormat.height != targetFormat.height || scaleNeeded;
  sourceSpace = LayoutCode(sourceFormat.colorSpace);
  targetSpace = LayoutCode(targetFormat.colorSpace);
  verticalFlip = (sourceFormat.colorSpace & BottomUpFlag) != (targetFormat.colorSpace & BottomUpFlag);
  const Route route = sourceFormat.width > 0 && sourceFormat.height > 0 && targetFormat.width > 0 &&
                              targetFormat.height > 0
                          ? ChooseRoute(sourceSpace, targetSpace)
                          : Route::Unsupported;  // pictures without rows or columns: nothing

  FreeBuffers();

  PipelineKind kind = PipelineKind::Direct;
  pipeline = &CFrameConverter::ConvertDirect;
  if (deinterlace && resize) {
    kind = PipelineKind::DeinterlaceResize;
    pipeline = &CFrameConverter::ConvertDeinterlaceResize;
  } else if (deinterlace) {
    kind = PipelineKind::Deinterlace;
    pipeline = &CFrameConverter::ConvertDeinterlace;
  } else if (resize) {
    kind = PipelineKind::Resize;
    pipeline = &CFrameConverter::ConvertResize;
  }
  plan_ = PlanFor(kind, route, verticalFlip);
  // Without its work pictures a pipeline would write through null planes: convert nothing.
  if (!AllocatePlanWork()) {
    FreeBuffers();
    plan_ = {};
    pipeline = &CFrameConverter::ConvertNothing;
  }
}

void CFrameConverter::ConvertFrame(uint8_t* source, uint8_t* target) {
  AttachBuffer(sourceFormat, source);
  AttachBuffer(targetFormat, target);
  (this->*pipeline)();
}

void CFrameConverter::ThrowNotApplied() { throw "Method 'ApllySettings' must be called\n"; }

}  // namespace frameconv
