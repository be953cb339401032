// The frame converter: one picture of the source format into one picture of the target
// format, with colour conversion, scaling about the centre with aspect fitting, a border,
// vertical mirroring and deinterlacing.
//
// The owner writes the two format records and the settings straight into the object, calls
// ApllySettings after every change (resizingMode and borderGray act without it), and then
// ConvertFrame once per picture with two buffers it owns.
#pragma once

#include <cstdint>

#include "frameconv/color_kernel_table.h"
#include "frameconv/frame_format.h"
#include "frameconv/pipeline_plans.h"

namespace frameconv {

class CFrameConverter : public CColorKernelTable {
 public:
  CFrameConverter();
  ~CFrameConverter() override;
  CFrameConverter(const CFrameConverter&) = delete;
  CFrameConverter& operator=(const CFrameConverter&) = delete;

  // Makes the written formats and settings effective: corrects settings out of range, works
  // out the fitting and scale factors, chooses the pipeline and makes its work pictures. When a
  // work picture cannot be allocated, later conversions leave the target untouched.
  void ApllySettings();

  // Binds the two records to the buffers and runs the pipeline. Before the first
  // ApllySettings it throws the string "Method 'ApllySettings' must be called\n" and writes
  // nothing. A pair of layouts that no pipeline converts leaves the target untouched.
  void ConvertFrame(uint8_t* source, uint8_t* target);

  // True when the applied pipeline converts each row on its own (one colour move or copy, the
  // same size, no flip, no deinterlacing): a picture then converts in bands of rows, which
  // ConvertRows takes, with the same result as ConvertFrame.
  bool ConvertsRowByRow() const;
  // Converts `rowCount` stored rows of the source picture from `firstRow`, given at `rows`
  // `rowStride` bytes apart, into the same rows of the target picture at `target`. Rows outside
  // the source picture convert nothing.
  void ConvertRows(const uint8_t* rows, int32_t rowStride, int32_t firstRow, int32_t rowCount, uint8_t* target);
  // True when the applied pipeline only widens each 24-bit BGR row to BGRA with a fourth byte of
  // 0, stored row r of the source into stored row r of the target (targetFormat.stride[0]
  // apart): a caller holding the picture in another form may write those rows itself.
  bool WidensBgrToBgraOnly() const;

  // Releases the work pictures (each only when it has a buffer). ApllySettings must run
  // again before the next picture: until then ConvertFrame throws as before the first one.
  void FreeBuffers();

  using Pipeline = void (CFrameConverter::*)();

  // Interpolation code handed to the resize for each resizing mode: nearest, linear, cubic, super.
  int32_t interpolationCodes[4];
  bool scaleNeeded;        // a scale factor of the target differs from 1.0
  bool fillBorder;         // fitting is on and cropScale is not 100: resizes pre-fill the border
  int32_t sourceSpace;     // source layout code, set by ApllySettings
  int32_t targetSpace;     // target layout code, set by ApllySettings
  bool verticalFlip;       // source and target differ in BottomUpFlag
  FrameFormat work1;       // work pictures; their buffers belong to the converter
  FrameFormat work2;
  Pipeline pipeline;       // ThrowNotApplied until the first ApllySettings
  bool autoStrides;        // ApllySettings resets both records' strides to their defaults
  int32_t cropScale;       // 0 shows the whole picture with a border, 100 fills and crops
  int32_t resizingMode;    // index into interpolationCodes; read at every picture
  FrameFormat sourceFormat;
  bool deinterlace;
  int32_t deinterlaceMethod;  // 0 blends rows, 1 rebuilds the odd rows
  FrameFormat targetFormat;
  uint8_t borderGray;      // every byte of a packed border, the luma of a planar border

 private:
  // The pipelines (pipelines.cpp): each runs the stage list chosen by ApllySettings, whose
  // work pictures AllocatePlanWork makes.
  void ThrowNotApplied();
  void ConvertNothing();
  void ConvertDirect();
  void ConvertResize();
  void ConvertDeinterlace();
  void ConvertDeinterlaceResize();
  void RunPlan();
  void RunStage(const StageStep& step);
  bool AllocatePlanWork();
  bool MakeWork(FrameFormat& work, bool targetSize, int32_t code);
  const FrameFormat& Record(Picture picture) const;

  // The stages (stages.cpp).
  void ToPlanar(const FrameFormat& in, const FrameFormat& out);
  void FromPlanar(const FrameFormat& in, const FrameFormat& out);
  void PlanarCopy(const FrameFormat& in, const FrameFormat& out);
  void ResizeBgra(const FrameFormat& in, const FrameFormat& out);
  void ResizeBgr(const FrameFormat& in, const FrameFormat& out);
  void ResizePlanar(const FrameFormat& in, const FrameFormat& out);
  void ResizePacked(const FrameFormat& in, const FrameFormat& out, bool fourChannel);
  void BgrToBgra(const FrameFormat& in, const FrameFormat& out);
  void BgraToBgr(const FrameFormat& in, const FrameFormat& out);
  void CopyOrMirrorBgra(const FrameFormat& in, const FrameFormat& out);
  void CopyOrMirrorBgr(const FrameFormat& in, const FrameFormat& out);
  void DeinterlaceBgra(const FrameFormat& in, const FrameFormat& out);
  void DeinterlaceBgr(const FrameFormat& in, const FrameFormat& out);
  void DeinterlacePlanar(const FrameFormat& in, const FrameFormat& out);
  int32_t InterpolationCode() const;

  PipelinePlan plan_;  // the stages of the chosen pipeline for the pair of layouts
};

}  // namespace frameconv
