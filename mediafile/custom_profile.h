// The custom profile: a Windows Media profile built from the encoding keys of the extra
// parameters, with at most one video stream and at most one audio stream, each uncompressed or
// encoded by a codec of the catalogue, and the numbers a WMVFile reports for it read back from
// the profile's own document.
#pragma once

#include <cstdint>

#include "codec_catalog.h"
#include "error_table.h"
#include "qovcom/com_ptr.h"
#include "wmf_profile.h"
#include "wmvfile_state.h"

namespace qovwmv {

// Fixed names and numbers of the custom profile.
inline constexpr const char16_t* kCustomProfileName = u"WMV profile";
inline constexpr const char16_t* kCustomProfileDescription = u"None";
inline constexpr const char16_t* kCustomVideoStreamName = u"WMV Video";
inline constexpr const char16_t* kCustomAudioStreamName = u"WMV Audio";
inline constexpr WORD kCustomVideoStreamNumber = 1;

// The code of the failures of building: a catalogue position, format index or VBR mode out of
// range, a stream builder or AddStream failing.
inline constexpr ErrorCode kCustomProfileRefused = static_cast<ErrorCode>(28);

// The picture sizes the runtime's video codecs encode (each side); uncompressed pictures take
// any size whose data rate fits a stream's 32-bit bitrate, up to kMaxRawVideoSide a side.
inline constexpr int32_t kMinCodecVideoSide = 16;
inline constexpr int32_t kMaxCodecVideoSide = 4096;
inline constexpr int32_t kMaxRawVideoSide = 65536;

// What a successful build hands over.
struct CustomProfile {
  ComPtr<IWMProfile> profile;
  ProfileRow row;  // the profile element's text and the numbers read back from it
};

// Builds the profile the settings ask for from the catalogue's codecs. kNone and *out filled;
// otherwise *out is left empty and the code says why: kMemory (2) when the profile manager, the
// profile, a stream's number or name, the profile's name or its text cannot be made;
// kInvalidArgument (8) for a video stream whose size or frame rate no stream can carry (a side
// of 0 or less, beyond what the codec takes, a frame rate that is not finite or whose frame
// duration is not 1 to 2^31 - 1 units of 100 ns, uncompressed data beyond 2^32 - 1 bit/s);
// kCustomProfileRefused (28) for the failures named there; kUnexpected (40) when the text
// cannot be read back.
ErrorCode BuildCustomProfileFrom(const EncodingSettings& settings, const CodecCatalog& catalog, CustomProfile* out);

// Reads the XML text of a profile document through the XML document object into *row: the
// profile element's text, and the numbers of the streams named "WMV Audio" and "WMV Video" (by
// their first five characters). kUnexpected when the document object cannot be made, the text
// does not load or an element or attribute is missing; *row is then unspecified.
ErrorCode ReadCustomProfileText(const OLECHAR* text, ProfileRow* row);

}  // namespace qovwmv
