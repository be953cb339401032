// Reading a profile list file into the stored list, through the XML document object: every
// profile element below the PRX root becomes one slot, with the numbers of its audio and video
// stream configurations.
#pragma once

#include <cstdint>
#include <string_view>

#include "codec_choice.h"
#include "profile_values.h"
#include "qovcom/oleauto.h"
#include "xml_dom.h"
#include "xml_walk.h"

namespace qovwmv {

// Empties the list, then fills it from the file. S_OK when the whole file was read. S_FALSE
// when the document object cannot be made, the file does not load or has no PRX root (the list
// stays empty), when a stream configuration lacks a child element its kind needs (the list
// keeps the profiles before it), or when the file holds more than kMaxStoredProfiles profiles
// (the list keeps the first kMaxStoredProfiles).
HRESULT ReadProfileListFile(BSTR fileName, ProfileList* list);

// The same walk over a document already loaded (the list is emptied first); S_FALSE for a
// document without a PRX root and for the failures above.
HRESULT ReadProfileListDocument(IXMLDOMDocument* document, ProfileList* list);

// The numbers of the first stream configuration of a profile document (a probe profile of one
// audio stream): its bitrate and its wave format's channels and sample rate. False when the
// document has no stream configuration or it lacks wmmediatype or waveformatex.
bool ReadProbedAudioFormat(IXMLDOMDocument* document, ProbedAudioFormat* format);

}  // namespace qovwmv
