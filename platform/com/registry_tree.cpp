#include "registry_tree.h"

#include <algorithm>

namespace qovcom::comreg {

namespace {

unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(static_cast<unsigned char>(a[i])) != AsciiLower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool NameLess::operator()(std::string_view a, std::string_view b) const {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = AsciiLower(static_cast<unsigned char>(a[i]));
    const unsigned char y = AsciiLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool SplitKeyPath(std::string_view path, std::vector<std::string>* names) {
  names->clear();
  if (path.empty()) return true;
  size_t start = 0;
  while (true) {
    const size_t end = path.find('\\', start);
    const std::string_view name = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (name.empty()) return false;
    names->emplace_back(name);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

RegistryKey* RegistryKey::FindSubkey(std::string_view name) const {
  const auto it = subkeys_.find(name);
  return it == subkeys_.end() ? nullptr : it->second.get();
}

RegistryKey& RegistryKey::CreateSubkey(std::string_view name, bool* created) {
  auto it = subkeys_.find(name);
  const bool is_new = it == subkeys_.end();
  if (is_new) it = subkeys_.emplace(std::string(name), std::make_unique<RegistryKey>(std::string(name))).first;
  if (created) *created = is_new;
  return *it->second;
}

bool RegistryKey::RemoveSubkey(std::string_view name) {
  const auto it = subkeys_.find(name);
  if (it == subkeys_.end()) return false;
  subkeys_.erase(it);
  return true;
}

bool RegistryKey::Clear() {
  const bool had_any = !subkeys_.empty() || !values_.empty();
  subkeys_.clear();
  values_.clear();
  return had_any;
}

const RegistryKey* RegistryKey::SubkeyAt(size_t index) const {
  if (index >= subkeys_.size()) return nullptr;
  auto it = subkeys_.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(index));
  return it->second.get();
}

const std::string* RegistryKey::FindValue(std::string_view name) const {
  for (const auto& [value_name, data] : values_) {
    if (NamesEqual(value_name, name)) return &data;
  }
  return nullptr;
}

bool RegistryKey::SetValue(std::string_view name, std::string_view data) {
  for (auto& [value_name, value_data] : values_) {
    if (NamesEqual(value_name, name)) {
      if (value_data == data) return false;
      value_data.assign(data);
      return true;
    }
  }
  values_.emplace_back(std::string(name), std::string(data));
  return true;
}

bool RegistryKey::RemoveValue(std::string_view name) {
  const auto it = std::find_if(values_.begin(), values_.end(),
                               [&](const auto& value) { return NamesEqual(value.first, name); });
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

std::unique_ptr<RegistryKey> RegistryKey::Clone() const {
  auto copy = std::make_unique<RegistryKey>(name_);
  copy->values_ = values_;
  for (const auto& [name, subkey] : subkeys_) copy->subkeys_.emplace(name, subkey->Clone());
  return copy;
}

RegistryKey* FindKey(const RegistryKey& root, const std::vector<std::string>& path) {
  RegistryKey* key = const_cast<RegistryKey*>(&root);
  for (const std::string& name : path) {
    key = key->FindSubkey(name);
    if (!key) return nullptr;
  }
  return key;
}

}  // namespace qovcom::comreg
