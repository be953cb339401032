// The four pipelines run the stage list that ApllySettings chose for the pair of layouts
// (pipeline_plans.cpp), and their work pictures are made from the same list, so that the
// run and the allocation cannot disagree. Converting a picture never allocates.
#include <cstring>

#include "frameconv/frame_converter.h"
#include "picture_edges.h"

namespace frameconv {

namespace {

// What a picture of a plan is: its size (the target's or the source's) and its code.
struct PictureShape {
  bool targetSize;
  int32_t code;
};

}  // namespace

bool CFrameConverter::MakeWork(FrameFormat& work, bool targetSize, int32_t code) {
  const FrameFormat& pattern = targetSize ? targetFormat : sourceFormat;
  if (!AllocateWorkBuffer(work, pattern, code)) return false;
  // A resize may cover only part of its output (or, super-sampling upwards, none of it);
  // clearing now keeps what a later stage reads defined.
  std::memset(work.plane[0], 0, static_cast<size_t>(PictureBufferSize(work)));
  return true;
}

bool CFrameConverter::AllocatePlanWork() {
  PictureShape shapes[4] = {{false, sourceFormat.colorSpace}, {true, targetFormat.colorSpace}, {}, {}};
  for (int i = 0; i < plan_.count; ++i) {
    const StageStep& step = plan_.steps[i];
    if (step.out != Picture::Work1 && step.out != Picture::Work2) continue;
    const PictureShape& input = shapes[static_cast<int>(step.in)];
    const PictureShape made{step.stage == Stage::Resize || input.targetSize,
                            StageTakesTargetCode(step.stage) ? targetFormat.colorSpace : input.code};
    shapes[static_cast<int>(step.out)] = made;
    if (!MakeWork(step.out == Picture::Work1 ? work1 : work2, made.targetSize, made.code)) return false;
  }
  return true;
}

const FrameFormat& CFrameConverter::Record(Picture picture) const {
  switch (picture) {
    case Picture::Source: return sourceFormat;
    case Picture::Target: return targetFormat;
    case Picture::Work1: return work1;
    case Picture::Work2: return work2;
  }
  return targetFormat;
}

void CFrameConverter::RunStage(const StageStep& step) {
  const FrameFormat& in = Record(step.in);
  const FrameFormat& out = Record(step.out);
  const int32_t layout = LayoutCode(in.colorSpace);
  switch (step.stage) {
    case Stage::ToPlanar:
      ToPlanar(in, out);
      // The kernels leave an odd edge out; in a work picture it takes its neighbour's luma,
      // so that later stages never see bytes no stage wrote.
      if (step.out != Picture::Target) RepeatUnpairedLumaEdges(out);
      break;
    case Stage::FromPlanar: FromPlanar(in, out); break;
    case Stage::PlanarCopy: PlanarCopy(in, out); break;
    case Stage::Resize:
      if (IsPlanar420(layout)) ResizePlanar(in, out);
      else if (layout == ColorSpace::BGRA) ResizeBgra(in, out);
      else ResizeBgr(in, out);
      break;
    case Stage::BgrToBgra: BgrToBgra(in, out); break;
    case Stage::BgraToBgr: BgraToBgr(in, out); break;
    case Stage::CopyOrMirror:
      if (layout == ColorSpace::BGRA) CopyOrMirrorBgra(in, out);
      else CopyOrMirrorBgr(in, out);
      break;
    case Stage::Deinterlace:
      if (IsPlanar420(layout)) DeinterlacePlanar(in, out);
      else if (layout == ColorSpace::BGRA) DeinterlaceBgra(in, out);
      else DeinterlaceBgr(in, out);
      break;
  }
}

void CFrameConverter::RunPlan() {
  for (int i = 0; i < plan_.count; ++i) RunStage(plan_.steps[i]);
}

void CFrameConverter::ConvertNothing() {}
void CFrameConverter::ConvertDirect() { RunPlan(); }
void CFrameConverter::ConvertResize() { RunPlan(); }
void CFrameConverter::ConvertDeinterlace() { RunPlan(); }
void CFrameConverter::ConvertDeinterlaceResize() { RunPlan(); }

}  // namespace frameconv
