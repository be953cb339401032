#include "typelib_text.h"

namespace qovcom::typelib {

namespace {

char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

std::u16string AsciiToU16(std::string_view ascii) {
  std::u16string out;
  out.reserve(ascii.size());
  for (char c : ascii) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

bool NamesEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool ClientNameMatches(const OLECHAR* client, std::u16string_view stored) {
  for (size_t i = 0; i < stored.size(); ++i) {
    if (client[i] == 0 || FoldAscii(client[i]) != FoldAscii(stored[i])) return false;
  }
  return client[stored.size()] == 0;
}

}  // namespace qovcom::typelib
