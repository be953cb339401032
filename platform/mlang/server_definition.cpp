// What the MLang module serves: its one creatable class and its registration script.
#include <iterator>

#include "cmulti_language.h"
#include "qovcom_server/com_server.h"

namespace qovmlang {
// Embedded from multi_language.rgs when the module is built.
extern const char kMultiLanguageScript[];
}  // namespace qovmlang

namespace qovcom {

const ServerDefinition& ThisServerDefinition() {
  static constexpr ServerClass kClasses[] = {
      {&CLSID_CMultiLanguage, &CreateServerObject<qovmlang::CMultiLanguage>, qovmlang::kMultiLanguageScript},
  };
  static constexpr ServerDefinition kDefinition = {nullptr, kClasses, std::size(kClasses)};
  return kDefinition;
}

}  // namespace qovcom
