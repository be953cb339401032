// The converter's pipelines as data: for each pipeline and pair of layouts (a route), the
// short list of stages with the pictures each reads and writes. Both the run and the work
// pictures follow from the list: a work picture takes the size and code of what its stage
// writes (target size after a resize, else its input's size; the target's code after a stage
// that changes layout or orientation, else its input's code).
#pragma once

#include <array>
#include <cstdint>

namespace frameconv {

// Which pair of layouts is converted.
enum class Route {
  Unsupported,
  PlanarToPlanar,
  PackedToPlanar,  // YUY2, BGRA or BGR into I420 or YV12
  PlanarToPacked,  // I420 or YV12 into BGRA or BGR
  BgraToBgra,
  BgrToBgra,
  BgraToBgr,
  BgrToBgr,
};

Route ChooseRoute(int32_t sourceLayout, int32_t targetLayout);

enum class PipelineKind { Direct, Resize, Deinterlace, DeinterlaceResize };

enum class Stage {
  ToPlanar,       // the packed source's conversion into planar 4:2:0, with the flip
  FromPlanar,     // planar 4:2:0 into the packed target's layout, with the flip
  PlanarCopy,     // with the flip
  Resize,         // in the layout of its input: planar, BGRA or BGR
  BgrToBgra,      // with the flip
  BgraToBgr,      // with the flip
  CopyOrMirror,   // BGRA or BGR by its input, with the flip
  Deinterlace,    // in the layout of its input
};

enum class Picture { Source, Target, Work1, Work2 };

struct StageStep {
  Stage stage;
  Picture in;
  Picture out;
};

struct PipelinePlan {
  std::array<StageStep, 3> steps{};
  int count = 0;
};

// The stages of one pipeline for one route and flip; none for an unsupported route.
PipelinePlan PlanFor(PipelineKind kind, Route route, bool flip);

// True for the stages whose output has the target's layout and orientation.
bool StageTakesTargetCode(Stage stage);

}  // namespace frameconv
