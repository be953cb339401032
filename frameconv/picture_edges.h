// Edges of 4:2:0 pictures that a stage cannot write itself: the odd last luma column and row
// that the 2 x 2 kernels leave out, and the chroma samples at the rim of a scaled picture
// whose source chroma ends half a sample before its luma.
#pragma once

#include "frameconv/frame_format.h"

namespace frameconv {

// Repeats the luma column and row beside the odd last column and row of a planar picture
// into them (the chroma planes are whole). Used on work pictures only, so that a later stage
// scales or filters the picture's own edge rather than bytes no stage wrote.
void RepeatUnpairedLumaEdges(const FrameFormat& planar);

// After the three plane resizes of `in` into `out` with out's factors: every chroma sample
// whose luma pixels were written but which the chroma resize did not reach takes the value of
// the nearest chroma sample it wrote.
void FillChromaRim(const FrameFormat& in, const FrameFormat& out);

}  // namespace frameconv
