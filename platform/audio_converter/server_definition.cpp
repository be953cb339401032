// What the AudioConverter module serves: its one creatable class and its registration script.
// The server kit builds the four exports on it.
#include <iterator>

#include "caudio_converter.h"
#include "qovcom_server/com_server.h"

namespace qovaudio {
// Embedded from audio_converter.rgs when the module is built.
extern const char kAudioConverterScript[];
}  // namespace qovaudio

namespace qovcom {

const ServerDefinition& ThisServerDefinition() {
  static constexpr ServerClass kClasses[] = {
      {&CLSID_AudioConverter, &CreateServerObject<qovaudio::CAudioConverter>, qovaudio::kAudioConverterScript},
  };
  static constexpr ServerDefinition kDefinition = {nullptr, kClasses, std::size(kClasses)};
  return kDefinition;
}

}  // namespace qovcom
