// Converting a picture a band of rows at a time, for pipelines whose one stage treats each row
// on its own: the band is run through the same stage as a picture of its own.
#include <cstddef>
#include <utility>

#include "frameconv/frame_converter.h"

namespace frameconv {

bool CFrameConverter::ConvertsRowByRow() const {
  if (pipeline != &CFrameConverter::ConvertDirect || plan_.count != 1 || verticalFlip) return false;
  const StageStep& step = plan_.steps[0];
  if (step.in != Picture::Source || step.out != Picture::Target) return false;
  return step.stage == Stage::BgrToBgra || step.stage == Stage::BgraToBgr || step.stage == Stage::CopyOrMirror;
}

bool CFrameConverter::WidensBgrToBgraOnly() const {
  return ConvertsRowByRow() && plan_.steps[0].stage == Stage::BgrToBgra;
}

void CFrameConverter::ConvertRows(const uint8_t* rows, int32_t rowStride, int32_t firstRow, int32_t rowCount,
                                  uint8_t* target) {
  if (!ConvertsRowByRow() || firstRow < 0 || rowCount <= 0 || rowCount > sourceFormat.height - firstRow) return;
  FrameFormat band = sourceFormat;
  band.plane[0] = const_cast<uint8_t*>(rows);  // only read
  band.stride[0] = rowStride;
  band.height = rowCount;
  FrameFormat bandTarget = targetFormat;
  bandTarget.plane[0] = target + static_cast<std::ptrdiff_t>(firstRow) * targetFormat.stride[0];
  bandTarget.height = rowCount;
  std::swap(sourceFormat, band);
  std::swap(targetFormat, bandTarget);
  RunPlan();
  std::swap(sourceFormat, band);
  std::swap(targetFormat, bandTarget);
}

}  // namespace frameconv
