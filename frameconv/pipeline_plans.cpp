#include "frameconv/pipeline_plans.h"

#include <initializer_list>

#include "frameconv/frame_format.h"

namespace frameconv {

Route ChooseRoute(int32_t sourceLayout, int32_t targetLayout) {
  const bool sourcePlanar = IsPlanar420(sourceLayout);
  const bool targetPlanar = IsPlanar420(targetLayout);
  const bool sourcePacked = sourceLayout == ColorSpace::YUY2 || sourceLayout == ColorSpace::BGRA ||
                            sourceLayout == ColorSpace::BGR;
  if (sourcePlanar && targetPlanar) return Route::PlanarToPlanar;
  if (sourcePacked && targetPlanar) return Route::PackedToPlanar;
  if (sourcePlanar && (targetLayout == ColorSpace::BGRA || targetLayout == ColorSpace::BGR))
    return Route::PlanarToPacked;
  if (sourceLayout == ColorSpace::BGRA && targetLayout == ColorSpace::BGRA) return Route::BgraToBgra;
  if (sourceLayout == ColorSpace::BGR && targetLayout == ColorSpace::BGRA) return Route::BgrToBgra;
  if (sourceLayout == ColorSpace::BGRA && targetLayout == ColorSpace::BGR) return Route::BgraToBgr;
  if (sourceLayout == ColorSpace::BGR && targetLayout == ColorSpace::BGR) return Route::BgrToBgr;
  return Route::Unsupported;
}

bool StageTakesTargetCode(Stage stage) { return stage != Stage::Resize && stage != Stage::Deinterlace; }

namespace {

constexpr Picture S = Picture::Source, T = Picture::Target, W1 = Picture::Work1, W2 = Picture::Work2;

PipelinePlan Plan(std::initializer_list<StageStep> steps) {
  PipelinePlan plan;
  for (const StageStep& step : steps) plan.steps[plan.count++] = step;
  return plan;
}

// The stage that turns the route's source layout into its target's.
Stage ConversionOf(Route route) {
  switch (route) {
    case Route::PlanarToPlanar: return Stage::PlanarCopy;
    case Route::PackedToPlanar: return Stage::ToPlanar;
    case Route::PlanarToPacked: return Stage::FromPlanar;
    case Route::BgrToBgra: return Stage::BgrToBgra;
    case Route::BgraToBgr: return Stage::BgraToBgr;
    default: return Stage::CopyOrMirror;
  }
}

// Routes whose layouts are the same on both sides need a conversion only to flip.
bool SameLayout(Route route) {
  return route == Route::PlanarToPlanar || route == Route::BgraToBgra || route == Route::BgrToBgr;
}

}  // namespace

// Resizes run in planar whenever a side is planar, in BGRA only from BGRA to BGRA, else in
// BGR: so BGR to BGRA resizes before its move and BGRA to BGR after it. Deinterlacing runs
// first, on the source's layout; a flip is done by a conversion, never by a resize.
PipelinePlan PlanFor(PipelineKind kind, Route route, bool flip) {
  if (route == Route::Unsupported) return {};
  const Stage convert = ConversionOf(route);
  const bool resizeBeforeConversion = route == Route::PlanarToPacked || route == Route::BgrToBgra;
  switch (kind) {
    case PipelineKind::Direct:
      return Plan({{convert, S, T}});
    case PipelineKind::Resize:
      if (SameLayout(route) && !flip) return Plan({{Stage::Resize, S, T}});
      if (resizeBeforeConversion) return Plan({{Stage::Resize, S, W1}, {convert, W1, T}});
      return Plan({{convert, S, W1}, {Stage::Resize, W1, T}});
    case PipelineKind::Deinterlace:
      if (SameLayout(route) && !flip) return Plan({{Stage::Deinterlace, S, T}});
      if (route == Route::PackedToPlanar) return Plan({{convert, S, W1}, {Stage::Deinterlace, W1, T}});
      return Plan({{Stage::Deinterlace, S, W1}, {convert, W1, T}});
    case PipelineKind::DeinterlaceResize:
      if (route == Route::PackedToPlanar)
        return Plan({{convert, S, W1}, {Stage::Deinterlace, W1, W2}, {Stage::Resize, W2, T}});
      if (SameLayout(route) && !flip) return Plan({{Stage::Deinterlace, S, W1}, {Stage::Resize, W1, T}});
      if (resizeBeforeConversion)
        return Plan({{Stage::Deinterlace, S, W1}, {Stage::Resize, W1, W2}, {convert, W2, T}});
      return Plan({{Stage::Deinterlace, S, W1}, {convert, W1, W2}, {Stage::Resize, W2, T}});
  }
  return {};
}

}  // namespace frameconv
