// The registry held in memory: a tree of keys, each with string values and named subkeys.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qovcom::comreg {

// True when two names are equal ignoring ASCII case (other bytes compare exactly).
bool NamesEqual(std::string_view a, std::string_view b);

// Orders names ignoring ASCII case, so that names differing only in case are one key.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// Splits "A\B\C" into its names; false when a name is empty ("" gives no names and true).
bool SplitKeyPath(std::string_view path, std::vector<std::string>* names);

// One key: its name as first created, its values in the order first set ("" is the default
// value), and its subkeys ordered by NameLess.
class RegistryKey {
 public:
  explicit RegistryKey(std::string name = {}) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // The subkey of that name, null when missing.
  RegistryKey* FindSubkey(std::string_view name) const;
  // The subkey of that name, created when missing (*created tells which; may be null).
  RegistryKey& CreateSubkey(std::string_view name, bool* created);
  // Removes a subkey with its whole tree; false when it was missing.
  bool RemoveSubkey(std::string_view name);
  // Removes every subkey and value; false when there was nothing.
  bool Clear();
  size_t SubkeyCount() const { return subkeys_.size(); }
  // The subkey at an index of the NameLess order; null past the end.
  const RegistryKey* SubkeyAt(size_t index) const;
  const std::map<std::string, std::unique_ptr<RegistryKey>, NameLess>& Subkeys() const { return subkeys_; }

  // The data of a value, null when missing.
  const std::string* FindValue(std::string_view name) const;
  // Sets a value; false when it already held that data.
  bool SetValue(std::string_view name, std::string_view data);
  // Removes a value; false when it was missing.
  bool RemoveValue(std::string_view name);
  const std::vector<std::pair<std::string, std::string>>& Values() const { return values_; }

  // A deep copy of this key and its tree.
  std::unique_ptr<RegistryKey> Clone() const;

 private:
  std::string name_;
  std::vector<std::pair<std::string, std::string>> values_;
  std::map<std::string, std::unique_ptr<RegistryKey>, NameLess> subkeys_;
};

// The key at a path below root, null when any name on the way is missing.
RegistryKey* FindKey(const RegistryKey& root, const std::vector<std::string>& path);

}  // namespace qovcom::comreg
