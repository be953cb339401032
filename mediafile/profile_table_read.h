// How a WMVFile reads a profile list file into its profile table: every profile element below
// the PRX root becomes one row, holding the element's text and the numbers of its audio and
// video stream configurations (a stream counts as audio or video when its input name begins
// with "Audio" or "Video").
#pragma once

#include "error_table.h"
#include "wmvfile_state.h"
#include "xml_dom.h"

namespace qovwmv {

// Empties the table, then fills it from a loaded document. kNone when every profile was read.
// kUnexpected when the document has no PRX root (the table stays empty), when a stream
// configuration lacks an element or attribute its kind needs or memory runs out (the table
// keeps the profiles before the faulty one), or when the list holds more than
// ProfileTable::kMaxRows profiles (the table keeps the first kMaxRows). `lastResult` receives
// the result of reading each profile's text.
ErrorCode ReadProfileTable(IXMLDOMDocument* document, ProfileTable* table, HRESULT* lastResult);

// The frame rate of a frame duration in 100-ns units; 0 (no rate known) for a duration of 0.
double FrameRateOfDuration(int32_t frameDuration);

}  // namespace qovwmv
