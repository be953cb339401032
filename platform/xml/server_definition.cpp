// What the XML document module serves: its one creatable class and its registration script.
// The server kit builds the four exports on it.
#include <iterator>

#include "cdom_document.h"
#include "qovcom_server/com_server.h"

namespace qovxml {
// Embedded from xml_dom.rgs when the module is built.
extern const char kDomDocumentScript[];
}  // namespace qovxml

namespace qovcom {

const ServerDefinition& ThisServerDefinition() {
  static constexpr ServerClass kClasses[] = {
      {&CLSID_DOMDocument, &CreateServerObject<qovxml::CDomDocument>, qovxml::kDomDocumentScript},
  };
  static constexpr ServerDefinition kDefinition = {nullptr, kClasses, std::size(kClasses)};
  return kDefinition;
}

}  // namespace qovcom
