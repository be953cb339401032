// What the QovWMVFile module serves: its two creatable classes, their registration scripts
// and the application entries. The server kit builds the four exports on it.
#include <iterator>

#include "qov_profile_manager.h"
#include "qovcom/com_server.h"
#include "qovwmv/qovwmvfile.h"
#include "registration_scripts.h"
#include "wmvfile.h"

namespace qovcom {

const ServerDefinition& ThisServerDefinition() {
  static constexpr ServerClass kClasses[] = {
      {&CLSID_WMVFile, &CreateServerObject<qovwmv::CWMVFile>, qovwmv::kWMVFileScript},
      {&CLSID_QovProfileManager, &CreateServerObject<qovwmv::CQovProfileManager>,
       qovwmv::kQovProfileManagerScript},
  };
  static constexpr ServerDefinition kDefinition = {qovwmv::kApplicationScript, kClasses, std::size(kClasses)};
  return kDefinition;
}

}  // namespace qovcom
