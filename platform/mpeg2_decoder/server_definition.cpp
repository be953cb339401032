// What the Mpeg2VideoDecoder module serves: its one creatable class and its registration
// script. The server kit builds the four exports on it.
#include <iterator>

#include "cmpeg2_video_decoder.h"
#include "qovcom_server/com_server.h"

namespace qovmpeg2 {
// Embedded from mpeg2_decoder.rgs when the module is built.
extern const char kMpeg2VideoDecoderScript[];
}  // namespace qovmpeg2

namespace qovcom {

const ServerDefinition& ThisServerDefinition() {
  static constexpr ServerClass kClasses[] = {
      {&CLSID_Mpeg2VideoDecoder, &CreateServerObject<qovmpeg2::CMpeg2VideoDecoder>,
       qovmpeg2::kMpeg2VideoDecoderScript},
  };
  static constexpr ServerDefinition kDefinition = {nullptr, kClasses, std::size(kClasses)};
  return kDefinition;
}

}  // namespace qovcom
