// Profile documents: the XML text of one profile as the profile manager saves and loads it.
//
//   <profile version="589824" storageformat="1" name=".." description="..">
//     <streamconfig majortype streamnumber streamname inputname bitrate bufferwindow
//                   reliabletransport decodercomplexity rfc1766langid
//                   [vbrenabled vbrquality bitratemax bufferwindowmax]>
//       <videomediaprops maxkeyframespacing quality/>            (video streams)
//       <wmmediatype subtype bfixedsizesamples btemporalcompression lsamplesize>
//         <waveformatex wFormatTag nChannels nSamplesPerSec nAvgBytesPerSec nBlockAlign
//                       wBitsPerSample codecdata/>               (audio streams)
//         <videoinfoheader dwbitrate dwbiterrorrate avgtimeperframe>   (video streams)
//           <rcsource left top right bottom/> <rctarget left top right bottom/>
//           <bitmapinfoheader biwidth biheight biplanes bibitcount bicompression bisizeimage
//                             bixpelspermeter biypelspermeter biclrused biclrimportant/>
//         </videoinfoheader>
//       </wmmediatype>
//     </streamconfig>
//   </profile>
//
// Reading takes what other writers of the format emit: any attribute order and letter case,
// white space around numbers, an XML declaration or comments, elements it does not know, and
// optional attributes missing (names, descriptions, bitrates, flags: "" or 0). GUIDs come
// with or without braces; bicompression as a FourCC or a number; numbers in decimal or 0x hex.
#pragma once

#include <string>
#include <string_view>

#include "wmf_stream_settings.h"

namespace wmf {

// The document of `profile`.
std::u16string WriteProfileDocument(const ProfileSettings& profile);

// Reads a document into `profile`, each stream added as AddStream adds it. NS_E_INVALID_DATA
// for text that is not a profile document (malformed XML, no profile element, a missing
// required element or attribute, a number that is not one or out of its range, an unknown
// version or major type); the results of AddStreamTo for a stream it refuses (a codec or format
// the layer lacks: NS_E_INVALID_INPUT_FORMAT). E_INVALIDARG for text over kMaxDocumentLength.
HRESULT ReadProfileDocument(std::u16string_view text, ProfileSettings& profile);

inline constexpr size_t kMaxDocumentLength = 1u << 22;

}  // namespace wmf
