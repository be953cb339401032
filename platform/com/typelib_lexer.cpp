/*
 * Turns description text into tokens, one per call. Next skips blanks and comments, then picks the
 * token kind from the first character and leaves numbers, strings and GUIDs to helpers that move
 * pos_ past what they read. The helpers share pos_ and line_ with Next and expect to be called at
 * the first character of their token. A token's text is a view into the source, so the caller's
 * buffer has to outlive the tokens. Bad input leaves through Fail, which throws with the current
 * line.
 */
#include "typelib_lexer.h"

#include "qovcom/utf_text.h"

namespace qovcom::typelib {

namespace {

constexpr size_t kMaxStringBytes = 4096;
constexpr size_t kMaxNameLength = 255;

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads count hex digits at text[0..count); false when one is not a hex digit.
bool ReadHex(std::string_view text, size_t count, uint64_t& value) {
  // There is no length check here: text must hold at least count characters. A count above 16
  // would shift the leading digits out of value.
  value = 0;
  for (size_t i = 0; i < count; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return false;
    value = (value << 4) | static_cast<uint64_t>(digit);
  }
  return true;
}

}  // namespace

void Lexer::Fail(const std::string& message) const { throw DescriptionError{line_, message}; }

void Lexer::SkipSpaceAndComments() {
  while (pos_ < source_.size()) {
    const char c = source_[pos_];
    // Lines are counted here alone. The comment branch below stops in front of its '\n' so that
    // the next pass counts it, and no token can contain a line break.
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
    } else if (c == '#' || (c == '/' && pos_ + 1 < source_.size() && source_[pos_ + 1] == '/')) {
      while (pos_ < source_.size() && source_[pos_] != '\n') ++pos_;
    } else {
      return;
    }
  }
}

Token Lexer::Next() {
  SkipSpaceAndComments();
  Token token;
  token.line = line_;
  if (pos_ >= source_.size()) return token;

  const char c = source_[pos_];
  if (IsNameStart(c)) {
    const size_t start = pos_;
    while (pos_ < source_.size() && IsNameChar(source_[pos_])) ++pos_;
    if (pos_ - start > kMaxNameLength) Fail("name too long");
    token.kind = TokenKind::Name;
    token.text = source_.substr(start, pos_ - start);
    return token;
  }
  // A '-' belongs to a number when a digit follows directly; "- 5" ends in "unexpected character".
  if (IsDigit(c) || (c == '-' && pos_ + 1 < source_.size() && IsDigit(source_[pos_ + 1]))) {
    return LexNumber();
  }
  if (c == '"') return LexString();
  // Tried before the switch because '{' is also block punctuation; a failed try leaves pos_ and
  // token as they were.
  if (c == '{' && TryLexGuid(token)) return token;
  switch (c) {
    case '{':
    case '}':
    case '(':
    case ')':
    case '[':
    case ']':
    case ';':
    case ',':
    case '*':
    case '.':
      token.kind = TokenKind::Punct;
      token.text = source_.substr(pos_, 1);
      ++pos_;
      return token;
    default:
      Fail("unexpected character");
  }
}

Token Lexer::LexNumber() {
  Token token;
  token.kind = TokenKind::Number;
  token.line = line_;
  const size_t start = pos_;
  if (source_[pos_] == '-') {
    token.negative = true;
    ++pos_;
  }
  uint64_t value = 0;
  const bool hex = pos_ + 1 < source_.size() && source_[pos_] == '0' &&
                   (source_[pos_ + 1] == 'x' || source_[pos_ + 1] == 'X');
  if (hex) {
    pos_ += 2;
    size_t digits = 0;
    while (pos_ < source_.size() && HexValue(source_[pos_]) >= 0) {
      value = (value << 4) | static_cast<uint64_t>(HexValue(source_[pos_]));
      // Testing after each digit keeps value below 2^36, so the 64-bit accumulator cannot wrap
      // however long the number is.
      if (value > 0xFFFFFFFFull) Fail("number out of range");
      ++pos_;
      ++digits;
    }
    if (digits == 0) Fail("hex number without digits");
  } else {
    while (pos_ < source_.size() && IsDigit(source_[pos_])) {
      value = value * 10 + static_cast<uint64_t>(source_[pos_] - '0');
      if (value > 0xFFFFFFFFull) Fail("number out of range");
      ++pos_;
    }
  }
  // Refuses a number that runs into a name, such as "12ab" or "0x1G", instead of splitting it into
  // two tokens. A '.' may follow: "1.0" becomes number, punctuation, number.
  if (pos_ < source_.size() && IsNameChar(source_[pos_])) Fail("malformed number");
  token.number = value;
  token.text = source_.substr(start, pos_ - start);
  return token;
}

Token Lexer::LexString() {
  Token token;
  token.kind = TokenKind::String;
  token.line = line_;
  ++pos_;  // opening quote
  std::string bytes;
  while (true) {
    if (pos_ >= source_.size()) Fail("unterminated string");
    const char c = source_[pos_++];
    if (c == '"') break;
    if (c == '\n' || c == '\r' || c == '\0') Fail("line break or NUL in a string");
    if (c == '\\') {
      if (pos_ >= source_.size()) Fail("unterminated string");
      const char escaped = source_[pos_++];
      switch (escaped) {
        case '\\':
          bytes.push_back('\\');
          break;
        case '"':
          bytes.push_back('"');
          break;
        case 'n':
          bytes.push_back('\n');
          break;
        case 't':
          bytes.push_back('\t');
          break;
        default:
          Fail("unknown escape in a string");
      }
    } else {
      bytes.push_back(c);
    }
    // The limit counts bytes after escapes are resolved and before the UTF-16 conversion: 4096
    // pass, the 4097th fails.
    if (bytes.size() > kMaxStringBytes) Fail("string too long");
  }
  auto decoded = qovcom::Utf8ToUtf16(bytes);
  if (!decoded) Fail("string is not UTF-8");
  token.string = std::move(*decoded);
  return token;
}

// A GUID is written {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}; a '{' not followed by exactly that
// is block punctuation.
bool Lexer::TryLexGuid(Token& token) {
  // Two braces, four dashes and 32 hex digits.
  constexpr size_t kLength = 38;
  if (source_.size() - pos_ < kLength) return false;
  const std::string_view text = source_.substr(pos_, kLength);
  if (text[37] != '}' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') {
    return false;
  }
  uint64_t data1 = 0, data2 = 0, data3 = 0, data4a = 0, data4b = 0;
  if (!ReadHex(text.substr(1), 8, data1) || !ReadHex(text.substr(10), 4, data2) ||
      !ReadHex(text.substr(15), 4, data3) || !ReadHex(text.substr(20), 4, data4a) ||
      !ReadHex(text.substr(25), 12, data4b)) {
    return false;
  }
  token.kind = TokenKind::Guid;
  token.text = text;
  token.guid.Data1 = static_cast<uint32_t>(data1);
  token.guid.Data2 = static_cast<uint16_t>(data2);
  token.guid.Data3 = static_cast<uint16_t>(data3);
  token.guid.Data4[0] = static_cast<uint8_t>(data4a >> 8);
  token.guid.Data4[1] = static_cast<uint8_t>(data4a);
  // data4b holds 12 digits, 48 bits: i = 0 shifts by 40 for the highest byte, i = 5 by 0 for the
  // lowest. A last group of 000000000046 thus ends in the byte 0x46, whatever the host byte order.
  for (int i = 0; i < 6; ++i) token.guid.Data4[2 + i] = static_cast<uint8_t>(data4b >> (40 - 8 * i));
  pos_ += kLength;
  return true;
}

}  // namespace qovcom::typelib
