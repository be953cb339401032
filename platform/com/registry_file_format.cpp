#include "registry_file_format.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace qovcom::comreg {

namespace {

constexpr std::string_view kHeaderLine = "QOVCOM-REGISTRY 1";
constexpr std::string_view kChecksumPrefix = "checksum ";
constexpr size_t kChecksumDigits = 16;

uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '"' || c == '\\'; }

void AppendQuoted(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!NeedsEscape(c)) {
      out += ch;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += '"';
}

void AppendValues(std::string& out, const RegistryKey& key) {
  for (const auto& [name, data] : key.Values()) {
    out += "v ";
    AppendQuoted(out, name);
    out += ' ';
    AppendQuoted(out, data);
    out += '\n';
  }
}

void AppendSubkeys(std::string& out, const RegistryKey& key, size_t depth) {
  for (const auto& [unused, subkey] : key.Subkeys()) {
    out += "k ";
    out += std::to_string(depth);
    out += ' ';
    AppendQuoted(out, subkey->Name());
    out += '\n';
    AppendValues(out, *subkey);
    AppendSubkeys(out, *subkey, depth + 1);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one quoted string at line[*pos], leaving *pos after the closing quote.
bool ReadQuoted(std::string_view line, size_t* pos, std::string* text) {
  size_t i = *pos;
  if (i >= line.size() || line[i] != '"') return false;
  ++i;
  text->clear();
  while (i < line.size()) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= line.size()) return false;
      const char kind = line[i + 1];
      if (kind == '"' || kind == '\\') {
        *text += kind;
        i += 2;
      } else if (kind == 'x') {
        if (i + 3 >= line.size()) return false;
        const int high = HexDigit(line[i + 2]);
        const int low = HexDigit(line[i + 3]);
        if (high < 0 || low < 0) return false;
        *text += static_cast<char>(high * 16 + low);
        i += 4;
      } else {
        return false;
      }
      continue;
    }
    if (NeedsEscape(c)) return false;
    *text += static_cast<char>(c);
    ++i;
  }
  return false;
}

bool ReadDepth(std::string_view line, size_t* pos, size_t* depth) {
  size_t i = *pos;
  size_t value = 0;
  const size_t start = i;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    if (i - start >= 6) return false;
    value = value * 10 + static_cast<size_t>(line[i] - '0');
    ++i;
  }
  if (i == start || (line[start] == '0' && i - start > 1)) return false;
  *pos = i;
  *depth = value;
  return true;
}

// Parses the lines after the header; on failure *problem says which line (numbered in the
// file) and what is wrong with it.
bool ParseBody(std::string_view body, RegistryKey* root, std::string* problem) {
  std::vector<RegistryKey*> chain{root};  // chain[d] is the last key seen at depth d
  size_t line_start = 0;
  size_t line_number = 1;  // the header is line 1
  std::string name;
  std::string data;
  auto fail = [&](const char* what) {
    *problem = "line " + std::to_string(line_number) + ": " + what;
    return false;
  };
  while (line_start < body.size()) {
    ++line_number;
    const size_t line_end = body.find('\n', line_start);
    if (line_end == std::string_view::npos) return fail("the line has no end");
    const std::string_view line = body.substr(line_start, line_end - line_start);
    line_start = line_end + 1;
    size_t pos = 2;
    if (line.size() < 2 || line[1] != ' ' || (line[0] != 'v' && line[0] != 'k'))
      return fail("neither a value line nor a key line");
    if (line[0] == 'v') {
      if (!ReadQuoted(line, &pos, &name)) return fail("the value's name is not a well-formed quoted string");
      if (pos >= line.size() || line[pos] != ' ') return fail("no data follows the value's name");
      ++pos;
      if (!ReadQuoted(line, &pos, &data) || pos != line.size())
        return fail("the value's data is not a well-formed quoted string");
      RegistryKey* key = chain.back();
      if (key->FindValue(name)) return fail("a value appears twice in its key");
      key->SetValue(name, data);
    } else {
      size_t depth = 0;
      if (!ReadDepth(line, &pos, &depth) || depth == 0 || depth > chain.size() || depth > kMaxKeyDepth)
        return fail("the key's depth is missing or does not follow the key before it");
      if (pos >= line.size() || line[pos] != ' ') return fail("no name follows the key's depth");
      ++pos;
      if (!ReadQuoted(line, &pos, &name) || pos != line.size())
        return fail("the key's name is not a well-formed quoted string");
      if (name.empty() || name.find('\\') != std::string::npos) return fail("the key's name is empty or holds a backslash");
      chain.resize(depth);
      RegistryKey* parent = chain.back();
      bool created = false;
      RegistryKey& key = parent->CreateSubkey(name, &created);
      if (!created) return fail("a key appears twice under its parent");
      chain.push_back(&key);
    }
  }
  return true;
}

}  // namespace

std::string SerializeRegistry(const RegistryKey& root) {
  std::string out;
  out += kHeaderLine;
  out += '\n';
  AppendValues(out, root);
  AppendSubkeys(out, root, 1);
  char trailer[64];
  std::snprintf(trailer, sizeof trailer, "%.*s%016llx\n", static_cast<int>(kChecksumPrefix.size()),
                kChecksumPrefix.data(), static_cast<unsigned long long>(Fnv1a64(out)));
  out += trailer;
  return out;
}

bool ParseRegistry(std::string_view text, RegistryKey* root, std::string* problem) {
  std::string ignored;
  if (!problem) problem = &ignored;
  auto fail = [&](const char* what) {
    *problem = what;
    return false;
  };
  // The file ends with exactly one checksum line.
  const size_t trailer_size = kChecksumPrefix.size() + kChecksumDigits + 1;
  if (text.size() < kHeaderLine.size() + 1 + trailer_size) return fail("the file is too short to be a registry file");
  const std::string_view covered = text.substr(0, text.size() - trailer_size);
  const std::string_view trailer = text.substr(covered.size());
  if (covered.back() != '\n' || trailer.substr(0, kChecksumPrefix.size()) != kChecksumPrefix ||
      trailer.back() != '\n')
    return fail("the file does not end with its checksum line (it may have been cut short)");
  uint64_t stored = 0;
  for (size_t i = 0; i < kChecksumDigits; ++i) {
    const char c = trailer[kChecksumPrefix.size() + i];
    const int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (digit < 0) return fail("the checksum line is malformed");
    stored = stored * 16 + static_cast<uint64_t>(digit);
  }
  if (stored != Fnv1a64(covered)) return fail("the checksum does not match the contents (the file was changed or damaged)");
  if (covered.substr(0, kHeaderLine.size()) != kHeaderLine || covered[kHeaderLine.size()] != '\n')
    return fail("the first line is not \"QOVCOM-REGISTRY 1\" (another format or version)");

  RegistryKey parsed(root->Name());
  if (!ParseBody(covered.substr(kHeaderLine.size() + 1), &parsed, problem)) return false;
  *root = std::move(parsed);
  return true;
}

}  // namespace qovcom::comreg
