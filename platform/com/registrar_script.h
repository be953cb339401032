// Parsing of registration scripts into a tree of script keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qovcom_server/registrar.h"

namespace qovcom::comreg {

// One key named by a script, with what the script says of it.
struct ScriptKey {
  enum class Removal { kNormal, kNoRemove, kForceRemove };
  std::string name;
  Removal removal = Removal::kNormal;
  bool has_default = false;
  std::string default_value;
  std::vector<std::pair<std::string, std::string>> values;  // val Name = s 'text'
  std::vector<ScriptKey> subkeys;
};

// The entries a script places at the root of the class registry (values at the root are in
// root.values, keys in root.subkeys).
struct ParsedScript {
  ScriptKey root;
};

// Parses a whole script with replacements applied; false with a message (naming the line) for
// any syntax error.
bool ParseRegistrarScript(const char* script, const RegistrarReplacements& replacements, ParsedScript* parsed,
                          std::string* error);

}  // namespace qovcom::comreg
