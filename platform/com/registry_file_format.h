// The text form of the registry file.
//
//   QOVCOM-REGISTRY 1
//   v "name" "data"          a value of the key named last (first the root's own values)
//   k DEPTH "name"           a subkey of the last key at DEPTH - 1 (the root is depth 0)
//   checksum HHHHHHHHHHHHHHHH
//
// Strings are in double quotes; '"', '\' and every byte below 0x20 or equal to 0x7F are
// written as \" \\ and \xHH, other bytes as they are. The last line is the 64-bit FNV-1a hash
// of every byte before it, so truncation or damage anywhere is detected.
#pragma once

#include <string>
#include <string_view>

#include "registry_tree.h"

namespace qovcom::comreg {

// The deepest key path the registry holds; deeper keys are refused.
constexpr size_t kMaxKeyDepth = 512;

// The whole file text of a tree.
std::string SerializeRegistry(const RegistryKey& root);

// Rebuilds a tree from file text; false (with *root untouched) when the text is not one
// intact registry file of this version, and then *problem (when given) says what is wrong.
bool ParseRegistry(std::string_view text, RegistryKey* root, std::string* problem = nullptr);

}  // namespace qovcom::comreg
