// What the QovWMVFile module serves: its two creatable classes, their registration scripts
// and the application entries. The server kit builds the four exports on it.
#include <iterator>

#include "profile_manager_factory.h"
#include "qovcom_server/com_server.h"
#include "qovwmv/qovwmvfile.h"
#include "registration_scripts.h"
#include "wmvfile_factory.h"

namespace qovcom {

const ServerDefinition& ThisServerDefinition() {
  static constexpr ServerClass kClasses[] = {
      {&CLSID_WMVFile, &qovwmv::CreateWMVFileObject, qovwmv::kWMVFileScript},
      {&CLSID_QovProfileManager, &qovwmv::CreateQovProfileManagerObject, qovwmv::kQovProfileManagerScript},
  };
  static constexpr ServerDefinition kDefinition = {qovwmv::kApplicationScript, kClasses, std::size(kClasses)};
  return kDefinition;
}

}  // namespace qovcom
